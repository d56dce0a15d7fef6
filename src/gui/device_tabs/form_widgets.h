// Small widgets the device pages share: text styles, coloured labels and the
// form field that follows the device while the learner is not editing it.
#pragma once

#include <imgui.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "gui/theme/theme_colors.h"

namespace qmx {

ImU32 to_imcolor(Rgb c);
void heading_text(std::string_view text);
void strong_text(std::string_view text);
void mono_text(std::string_view text);
void colored_text(Rgb color, std::string_view text);
// A section heading of the Config tab's page selector: size 11, muted.
void section_heading(std::string_view text, const ThemeColors& c);

// A one-line text field over `text` that shows what the program puts there
// even while the learner edits it (the toolkit edits a copy of its own): a
// text the program replaced since the last frame takes the copy's place and
// is selected, so that what the learner types next goes over it. True when
// the field's text changed in this frame.
bool followed_text_field(const char* label, std::string& text, const char* hint = nullptr);

// A one-line text field over `buffer`. While the field is not being edited
// the buffer takes `current`, the device's value, so the field never shows a
// stale value; true in the frame the learner leaves it after an edit.
bool synced_field(const char* label, std::string& buffer, const std::string& current, float width = 0.0f,
                  const char* hint = nullptr);

}  // namespace qmx

namespace qmx {

// Pushes an id made of a short text and a device key's two halves, so that
// the pages of two windows never share remembered GUI state.
template <typename K>
void push_key_id(const char* text, K key) {
  ImGui::PushID(text);
  ImGui::PushID(static_cast<int>(key.idx));
  ImGui::PushID(static_cast<int>(key.version));
}
inline void pop_key_id() {
  ImGui::PopID();
  ImGui::PopID();
  ImGui::PopID();
}

// A two-column grid with the given spacing across and down; false when it
// is clipped away (nothing to end then).
bool begin_grid(const char* id, float across, float down);
void end_grid();

// A table of records as wide as the space left: its text columns share the
// width in the given proportions, and its button columns keep the width
// their buttons need (`small_buttons_width`), so that however long a text,
// every row's buttons stay in reach. Cells then take `clipped_cell`. False
// when the table is clipped away (nothing to end then).
bool begin_record_table(const char* id, std::initializer_list<float> text_weights,
                        std::initializer_list<float> button_widths = {});
// The width of small buttons with these labels side by side.
float small_buttons_width(std::initializer_list<const char*> labels);
// A text cut with "..." at the edge of the space left on its line; hovering
// a cut text shows the whole of it.
void clipped_text(std::string_view text);
// The next column's cell holding a clipped text.
void clipped_cell(std::string_view text);

}  // namespace qmx
