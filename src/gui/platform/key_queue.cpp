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
  std::vector<int> changed;  // keys pressed or released in this frame
  bool key_pressed = false;  // a key other than a modifier went down
  bool acted = false;        // ... and it was not typing
  while (!events_.empty()) {
    const InputEvent& e = events_.front();
    if (const auto* k = std::get_if<KeyEvent>(&e); k && k->action != KeyAction::Repeat && k->key >= 0) {
      const bool modifier = is_modifier(k->key);
      const bool seen = std::find(changed.begin(), changed.end(), k->key) != changed.end();
      const bool press = k->action == KeyAction::Press;
      if (seen || (modifier && key_pressed) || (press && !modifier && acted)) break;
      changed.push_back(k->key);
      if (press && !modifier) {
        key_pressed = true;
        // X reports a typing key's character right after its press.
        const bool types = events_.size() > 1 && std::holds_alternative<CharEvent>(events_[1]) &&
                           (k->mods & kShortcutMods) == 0;
        if (!types) acted = true;
      }
    } else if (std::holds_alternative<CharEvent>(e) && acted) {
      break;
    }
    taken.push_back(e);
    events_.pop_front();
  }
  return taken;
}

}  // namespace qmx
