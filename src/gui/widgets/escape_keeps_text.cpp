#include "gui/widgets/escape_keeps_text.h"

#include <imgui.h>

namespace qmx {

// ImGui 1.86 tells a press by a key's time held being zero in this frame.
EscapeKeepsText::EscapeKeepsText() : key_(ImGui::GetKeyIndex(ImGuiKey_Escape)) {
  if (key_ < 0) return;
  float& held = ImGui::GetIO().KeysDownDuration[key_];
  down_for_ = held;
  if (held == 0.0f) held = -1.0f;
}

EscapeKeepsText::~EscapeKeepsText() {
  if (key_ >= 0) ImGui::GetIO().KeysDownDuration[key_] = down_for_;
}

}  // namespace qmx
