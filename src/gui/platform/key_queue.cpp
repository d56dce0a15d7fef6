#include "gui/platform/key_queue.h"

#include <GLFW/glfw3.h>

#include <algorithm>

namespace qmx {

namespace {

bool is_modifier(int key) {
  switch (key) {
    case GLFW_KEY_LEFT_CONTROL:
    case GLFW_KEY_RIGHT_CONTROL:
    case GLFW_KEY_LEFT_SHIFT:
    case GLFW_KEY_RIGHT_SHIFT:
    case GLFW_KEY_LEFT_ALT:
    case GLFW_KEY_RIGHT_ALT:
    case GLFW_KEY_LEFT_SUPER:
    case GLFW_KEY_RIGHT_SUPER:
      return true;
    default:
      return false;
  }
}

constexpr int kShortcutMods = GLFW_MOD_CONTROL | GLFW_MOD_ALT | GLFW_MOD_SUPER;

}  // namespace

std::vector<InputEvent> KeyQueue::take_frame() {
  std::vector<InputEvent> taken;
  std::vector<int> changed;  // keys that act, pressed or released in this frame
  bool acted = false;        // a key that acts went down in this frame
  bool typed = false;        // a character was taken for this frame
  while (!events_.empty()) {
    const InputEvent& e = events_.front();
    if (const auto* k = std::get_if<KeyEvent>(&e); k && k->action != KeyAction::Repeat && k->key >= 0) {
      const bool modifier = is_modifier(k->key);
      const bool press = k->action == KeyAction::Press;
      const auto typing = std::find(typing_down_.begin(), typing_down_.end(), k->key);
      // X reports a typing key's character right after its press.
      const bool types = press && !modifier && events_.size() > 1 &&
                         std::holds_alternative<CharEvent>(events_[1]) && (k->mods & kShortcutMods) == 0;
      if (types || (!press && typing != typing_down_.end())) {
        // What a typing key means is its character: its own state matters
        // to nobody, so its press and release need no frame of their own.
        if (press && acted) break;
        if (types && typing == typing_down_.end()) typing_down_.push_back(k->key);
        if (!press) typing_down_.erase(typing);
      } else {
        const bool seen = std::find(changed.begin(), changed.end(), k->key) != changed.end();
        if (seen || (modifier && acted) || (press && !modifier && (acted || typed))) break;
        if (typing != typing_down_.end()) typing_down_.erase(typing);
        changed.push_back(k->key);
        if (press && !modifier) acted = true;
      }
    } else if (std::holds_alternative<CharEvent>(e)) {
      if (acted) break;
      typed = true;
    }
    taken.push_back(e);
    events_.pop_front();
  }
  return taken;
}

}  // namespace qmx
