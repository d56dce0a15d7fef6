// The toolkit's side of the edit shortcuts.
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <iterator>
#include <string_view>

#include "gui/canvas/edit_keys.h"

namespace qmx {

namespace {
// ImGui 1.86 indexes keys by the back end's codes: GLFW's letters are their
// upper-case ASCII codes.
bool pressed(int key) {
  ImGuiIO& io = ImGui::GetIO();
  return key >= 0 && key < IM_ARRAYSIZE(io.KeysDown) && ImGui::IsKeyPressed(key, false);
}
// The canvas has the focus while no window is focused or the focused one is
// a panel of the main window (the canvas itself, the bars and strips round
// it, the menu bar).
bool canvas_has_focus() {
  const ImGuiWindow* w = GImGui->NavWindow;
  if (w == nullptr) return true;
  const std::string_view name = w->RootWindow ? w->RootWindow->Name : w->Name;
  static constexpr std::string_view kPanels[] = {"##central", "toolbar",  "palette",       "tools",
                                                 "simpanel",  "activity", "##MainMenuBar"};
  return std::find(std::begin(kPanels), std::end(kPanels), name) != std::end(kPanels);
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
  // keeps the keys: Backspace there edits the text, not the network. So
  // does a focused window of its own (a device window, the Workspace List):
  // Delete there must not delete the device behind it.
  const bool focus = io.WantTextInput || ImGui::IsAnyItemActive() || !canvas_has_focus();
  if (auto text = run_edit_keys(app, read_edit_keys(in), focus)) ImGui::SetClipboardText(text->c_str());
}

}  // namespace qmx
