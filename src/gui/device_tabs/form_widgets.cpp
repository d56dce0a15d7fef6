/*
 * Draws the text styles, input fields, tables and cut texts of the device pages as thin layers
 * over ImGui. An input field runs through two stages: synced_field first brings the caller's
 * buffer up to date, then followed_text_field draws it and tells follow_text whether to swap the
 * text ImGui is editing. What the field last held is kept as a hash in the window's ImGui storage,
 * so callers hold no state but the buffer. A table that opens must be ended by the caller.
 */
#include "gui/device_tabs/form_widgets.h"

#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>

#include "gui/theme/theme.h"

namespace qmx {

namespace {

void with_font(ImFont* font, std::string_view text) {
  if (font) ImGui::PushFont(font);
  ImGui::TextUnformatted(text.data(), text.data() + text.size());
  if (font) ImGui::PopFont();
}

// Handed to the input callback as user data for the length of one call; `text` is the caller's
// string and is not owned.
struct FollowedText {
  const std::string* text = nullptr;
  bool replace = false;
};

int follow_text(ImGuiInputTextCallbackData* data) {
  auto* f = static_cast<FollowedText*>(data->UserData);
  if (data->EventFlag != ImGuiInputTextFlags_CallbackAlways || !f->replace) return 0;
  // Cleared first, so the swap runs once even if the callback is called again in the same frame.
  f->replace = false;
  data->DeleteChars(0, data->BufTextLen);
  data->InsertChars(0, f->text->data(), f->text->data() + f->text->size());
  data->SelectionStart = 0;
  data->SelectionEnd = data->CursorPos = data->BufTextLen;
  return 0;
}

}  // namespace

bool followed_text_field(const char* label, std::string& text, const char* hint) {
  const ImGuiID id = ImGui::GetID(label);
  // What the field last wrote or was shown, remembered by a hash of it.
  ImGuiStorage* memory = ImGui::GetStateStorage();
  const ImGuiID seen_key = ImHashStr("followed-text", 0, id);
  const ImGuiID now = ImHashStr(text.data(), text.size());
  // Only the active field needs the swap, as ImGui otherwise reads the string itself. With no hash
  // stored yet the default is the present one, so a first frame replaces nothing.
  const bool replace =
      ImGui::GetActiveID() == id && memory->GetInt(seen_key, static_cast<int>(now)) != static_cast<int>(now);
  FollowedText f{&text, replace};
  const bool edited_before = GImGui->ActiveIdHasBeenEditedBefore;
  const ImGuiInputTextFlags flags = ImGuiInputTextFlags_CallbackAlways;
  bool edited = hint ? ImGui::InputTextWithHint(label, hint, &text, flags, follow_text, &f)
                     : ImGui::InputText(label, &text, flags, follow_text, &f);
  // Taken after the call, so that letters typed in this frame are part of the hash and do not pass
  // for a program's change in the next one.
  memory->SetInt(seen_key, static_cast<int>(ImHashStr(text.data(), text.size())));
  if (replace) {
    // The program's text is no edit of the learner's: leaving the field
    // without typing reports none.
    GImGui->ActiveIdHasBeenEditedBefore = edited_before;
    edited = false;
  }
  return edited;
}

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
  followed_text_field(label, buffer, hint);
  // Asks about the item drawn last, so nothing may be drawn between the field and this line.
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

bool begin_record_table(const char* id, std::initializer_list<float> text_weights,
                        std::initializer_list<float> button_widths) {
  // Text columns come first and button columns last; each row's cells have to follow that order.
  // Weights {1, 3} give the texts a quarter and three quarters of what the buttons leave.
  const int columns = static_cast<int>(text_weights.size() + button_widths.size());
  if (!ImGui::BeginTable(id, columns, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingStretchProp)) return false;
  for (float w : text_weights) ImGui::TableSetupColumn(nullptr, ImGuiTableColumnFlags_WidthStretch, w);
  for (float w : button_widths) ImGui::TableSetupColumn(nullptr, ImGuiTableColumnFlags_WidthFixed, w);
  return true;
}

float small_buttons_width(std::initializer_list<const char*> labels) {
  const ImGuiStyle& style = ImGui::GetStyle();
  float w = 0.0f;
  for (const char* l : labels) {
    // `w` is still 0 at the first label, so only later ones add a gap. Text widths 40 and 30 with
    // padding 4 and spacing 8 give 48 + 8 + 38 = 94.
    if (w > 0.0f) w += style.ItemSpacing.x;
    w += ImGui::CalcTextSize(l, nullptr, true).x + style.FramePadding.x * 2.0f;
  }
  return w;
}

void clipped_text(std::string_view text) {
  const char* b = text.data();
  const char* e = b + text.size();
  const ImVec2 size = ImGui::CalcTextSize(b, e);
  const float avail = ImGui::GetContentRegionAvail().x;
  if (size.x <= avail) {
    ImGui::TextUnformatted(b, e);
    return;
  }
  const ImVec2 p = ImGui::GetCursorScreenPos();
  const float w = std::max(avail, 1.0f);
  // The dummy takes up the room in the layout and is the item the hover test below asks about;
  // RenderTextEllipsis only paints.
  ImGui::Dummy(ImVec2(w, size.y));
  ImGui::RenderTextEllipsis(ImGui::GetWindowDrawList(), p, ImVec2(p.x + w, p.y + size.y), p.x + w, p.x + w, b, e,
                            &size);
  if (ImGui::IsItemHovered()) {
    ImGui::BeginTooltip();
    ImGui::PushTextWrapPos(ImGui::GetFontSize() * 32.0f);
    ImGui::TextUnformatted(b, e);
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
  }
}

void clipped_cell(std::string_view text) {
  ImGui::TableNextColumn();
  clipped_text(text);
}

}  // namespace qmx
