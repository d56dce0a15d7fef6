// Drives the real window through the X server as a person does: the pointer
// moved and its buttons pressed, keys held down across frames, text typed
// (all through xdotool), and the window manager's close request. The steps
// run one after another from the window's after-frame hook; every wait is
// bounded in frames, so a script that does not get what it waits for fails
// instead of hanging.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qmx::test {

struct XPoint {
  float x = 0, y = 0;
};

// The frames a key is held down: ImGui samples keys once a frame, so a press
// and release inside one frame can go unseen.
inline constexpr int kKeyHoldFrames = 3;

class XScript {
 public:
  using Where = std::function<std::optional<XPoint>()>;
  using Check = std::function<bool()>;

  // Waits until the window exists, then gives it the keyboard.
  XScript& wait_for_window();
  XScript& frames(int n);
  XScript& until(std::string what, Check check, int max_frames = 150);
  // A check that must hold at once.
  XScript& expect(std::string what, Check check) { return until(std::move(what), std::move(check), 1); }
  // Pointer to a point of the window (in ImGui's points), waiting until
  // `where` knows it.
  XScript& move(std::string what, Where where);
  XScript& click(std::string what, Where where, int button = 1);
  // Presses at `from`, moves in steps to `to` and releases there.
  XScript& drag(std::string what, Where from, Where to, int button = 1);
  // Presses at `from` and moves to `to` in one go, before the window's next
  // frame, as a quick hand does; the button stays down.
  XScript& press_and_move(std::string what, Where from, Where to, int button = 1);
  XScript& release(int button = 1);
  // Pointer buttons: 4 and 5 are the wheel's steps up and down.
  XScript& wheel(std::string what, Where where, int button, int steps);
  // xdotool key names, "+" between keys held together ("ctrl+a", "Return").
  XScript& key(const std::string& combo, int hold_frames = kKeyHoldFrames);
  XScript& type(const std::string& text);
  // Keys tapped as quickly as xdotool can: each held about 1 ms, so its
  // press and release reach the window between two frames.
  XScript& tap(const std::string& combo);
  // One xdotool run of chained commands ("type", "--delay", "1", "R1",
  // "key", ...): everything it sends arrives before the next frame.
  XScript& xdo(std::string what, std::vector<std::string> args);
  XScript& resize(int width, int height);
  XScript& close_request();
  // Plain code between two steps (a check of the state, a change of it).
  XScript& run(std::function<void()> f);

  // The window's hooks.
  void after_frame();
  bool finished() const { return next_ >= steps_.size() || !failure_.empty(); }
  // Empty when every step ran.
  const std::string& failure() const { return failure_; }
  // The step the script waits in (empty once all ran): a window that closed
  // leaves its script there.
  // The window's X id, once the first step found it.
  const std::string& window_id() const { return window_; }
  std::string waiting_in() const { return next_ < steps_.size() ? steps_[next_].what : std::string(); }

 private:
  struct Step {
    std::string what;
    // One call per frame; true when the step is done.
    std::function<bool()> act;
    int max_frames = 150;
  };
  XScript& add(std::string what, std::function<bool()> act, int max_frames = 150);
  bool xdotool(const std::vector<std::string>& args);

  std::vector<Step> steps_;
  std::size_t next_ = 0;
  int step_frames_ = 0;
  std::string window_;  // the X window id, once found
  std::string failure_;
};

// Whether xdotool can be run at all.
bool have_xdotool();
// The X windows shown now whose name matches `name_regex`.
std::vector<std::string> shown_windows_named(const std::string& name_regex);
// Runs xdotool once with `args`, as a script step does; its output goes
// to `out` when given.
bool run_xdotool_once(const std::vector<std::string>& args, std::string* out = nullptr);

}  // namespace qmx::test
