// Widgets whose shown text comes from the simulation: the text is painted
// as it stands and the widget is named by a fixed id, so "##" or "%" in a
// page, a mail or a file name neither hides nor merges anything.
#include <imgui.h>

#include <string>

#include "gui/desktop/desktop_apps.h"
#include "gui/device_tabs/form_widgets.h"
#include "gui/theme/theme.h"

namespace qmx {

namespace {

void paint_text(ImVec2 at, std::string_view text) {
  want_glyphs(text);
  ImGui::GetWindowDrawList()->AddText(at, ImGui::GetColorU32(ImGuiCol_Text), text.data(),
                                      text.data() + text.size());
}

std::string hidden_label(const char* id) {
  std::string s = "##";
  s += id;
  return s;
}

}  // namespace

bool text_button(std::string_view text, const char* id, bool small) {
  const ImVec2 ts = ImGui::CalcTextSize(text.data(), text.data() + text.size(), false);
  const ImGuiStyle& st = ImGui::GetStyle();
  // A small button is a button without vertical padding, as ImGui draws one.
  const ImVec2 pad = small ? ImVec2(st.FramePadding.x, 0.0f) : st.FramePadding;
  const ImVec2 size(ts.x + pad.x * 2.0f, ts.y + pad.y * 2.0f);
  const bool clicked = ImGui::Button(hidden_label(id).c_str(), size);
  const ImVec2 min = ImGui::GetItemRectMin();
  paint_text(ImVec2(min.x + pad.x, min.y + pad.y), text);
  return clicked;
}

bool text_selectable(std::string_view text, const char* id, bool selected, float width) {
  const ImVec2 ts = ImGui::CalcTextSize(text.data(), text.data() + text.size(), false);
  const std::string label = hidden_label(id);
  // The selectable's frame reaches half an item spacing beyond where it was
  // placed on every side; its text stands where it was placed, as ImGui's own
  // label would, and is cut at the frame's right edge.
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const bool clicked = ImGui::Selectable(label.c_str(), selected, 0, ImVec2(width, ts.y));
  const ImVec4 clip(at.x, ImGui::GetItemRectMin().y, ImGui::GetItemRectMax().x, ImGui::GetItemRectMax().y);
  want_glyphs(text);
  ImGui::GetWindowDrawList()->AddText(nullptr, 0.0f, at, ImGui::GetColorU32(ImGuiCol_Text), text.data(),
                                      text.data() + text.size(), 0.0f, &clip);
  return clicked;
}

Rgb muted_color() { return theme_colors().text_weak; }
Rgb error_color() { return theme_colors().red; }

}  // namespace qmx
