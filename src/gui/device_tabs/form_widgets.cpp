#include "gui/device_tabs/form_widgets.h"

#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include "gui/theme/theme.h"

namespace qmx {

namespace {

void with_font(ImFont* font, std::string_view text) {
  if (font) ImGui::PushFont(font);
  ImGui::TextUnformatted(text.data(), text.data() + text.size());
  if (font) ImGui::PopFont();
}

}  // namespace

ImU32 to_imcolor(Rgb c) { return IM_COL32(c.r, c.g, c.b, 255); }

void heading_text(std::string_view text) { with_font(text_styles().heading, text); }
// The baked set has no bold body face: strong labels take the body face in
// the full text colour, where plain labels around them are often muted.
void strong_text(std::string_view text) { with_font(text_styles().body, text); }
void mono_text(std::string_view text) { with_font(text_styles().mono, text); }

void colored_text(Rgb color, std::string_view text) {
  ImGui::PushStyleColor(ImGuiCol_Text, to_imcolor(color));
  ImGui::TextUnformatted(text.data(), text.data() + text.size());
  ImGui::PopStyleColor();
}

void section_heading(std::string_view text, const ThemeColors& c) {
  ImGui::PushStyleColor(ImGuiCol_Text, to_imcolor(c.text_weak));
  with_font(text_styles().small, text);
  ImGui::PopStyleColor();
}

bool synced_field(const char* label, std::string& buffer, const std::string& current, float width,
                  const char* hint) {
  // The frame after the field lost the keyboard (Tab, a click elsewhere)
  // still holds what was typed: that is the frame that reports the edit.
  const ImGuiID id = ImGui::GetID(label);
  if (ImGui::GetActiveID() != id && GImGui->ActiveIdPreviousFrame != id) buffer = current;
  if (width > 0.0f) ImGui::SetNextItemWidth(width);
  if (hint)
    ImGui::InputTextWithHint(label, hint, &buffer);
  else
    ImGui::InputText(label, &buffer);
  return ImGui::IsItemDeactivatedAfterEdit();
}

}  // namespace qmx

namespace qmx {

bool begin_grid(const char* id, float across, float down) {
  ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(across / 2, down / 2));
  const bool open = ImGui::BeginTable(id, 2, ImGuiTableFlags_SizingFixedFit);
  ImGui::PopStyleVar();
  return open;
}

void end_grid() { ImGui::EndTable(); }

}  // namespace qmx
