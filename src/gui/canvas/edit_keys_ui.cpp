// The toolkit's side of the edit shortcuts.
#include <imgui.h>

#include "gui/canvas/edit_keys.h"

namespace qmx {

namespace {
// ImGui 1.86 indexes keys by the back end's codes: GLFW's letters are their
// upper-case ASCII codes.
bool pressed(int key) {
  ImGuiIO& io = ImGui::GetIO();
  return key >= 0 && key < IM_ARRAYSIZE(io.KeysDown) && ImGui::IsKeyPressed(key, false);
}
}  // namespace

void edit_shortcuts(App& app) {
  const ImGuiIO& io = ImGui::GetIO();
  KeyInput in;
  in.ctrl = io.KeyCtrl;
  in.shift = io.KeyShift;
  in.c = pressed('C');
  in.x = pressed('X');
  in.v = pressed('V');
  in.z = pressed('Z');
  in.y = pressed('Y');
  in.a = pressed('A');
  in.del = pressed(ImGui::GetKeyIndex(ImGuiKey_Delete));
  in.backspace = pressed(ImGui::GetKeyIndex(ImGuiKey_Backspace));
  // A text field, a terminal or any other widget being typed into or held
  // keeps the keys: Backspace there edits the text, not the network.
  const bool focus = io.WantTextInput || ImGui::IsAnyItemActive();
  if (auto text = run_edit_keys(app, read_edit_keys(in), focus)) ImGui::SetClipboardText(text->c_str());
}

}  // namespace qmx
