// The window system's key presses, releases and typed characters, queued
// as they arrive and handed to ImGui a frame's worth at a time. ImGui 1.86
// samples each key's state once a frame, so a press and its release inside
// one frame would be lost, and a key pressed between two typed characters
// would act after both of them: a frame takes events only as far as ImGui
// can still tell them apart and keep their order.
#pragma once

#include <cstddef>
#include <deque>
#include <variant>
#include <vector>

namespace qmx {

enum class KeyAction { Press, Release, Repeat };

struct KeyEvent {
  int key = -1;  // GLFW's key code; negative for keys it does not know
  int scancode = 0;
  KeyAction action = KeyAction::Press;
  int mods = 0;  // GLFW's modifier bits at the event
};

struct CharEvent {
  unsigned int codepoint = 0;
};

using InputEvent = std::variant<KeyEvent, CharEvent>;

class KeyQueue {
 public:
  void push(InputEvent e) { events_.push_back(e); }
  bool empty() const { return events_.empty(); }
  std::size_t size() const { return events_.size(); }
  void clear() {
    events_.clear();
    typing_down_.clear();
  }

  // Takes the events of the next frame, oldest first; what is left waits
  // for the frame after. A frame holds:
  // - typed text, or else one press of a key that acts (Return, Backspace,
  //   an arrow, a shortcut: anything but a press that types a character),
  //   never both: a text field takes the frame's characters before its
  //   keys, a terminal its Return before the characters;
  // - no acting key that changes twice (its press and release go to two
  //   frames) and no change of Ctrl, Shift, Alt or Super after an acting
  //   press, so that a shortcut sees the modifiers it was pressed with.
  // Typed text, whose meaning is its characters, goes in one frame.
  // The first event always fits, so the queue drains.
  std::vector<InputEvent> take_frame();

 private:
  std::deque<InputEvent> events_;
  std::vector<int> typing_down_;  // keys held down since they typed
};

}  // namespace qmx
