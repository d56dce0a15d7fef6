/*
 * Converts colours to and from hexadecimal text and draws the swatches and the text field that
 * pick one. The field leans on both conversions: it rewrites a text that no longer reads as the
 * current colour, then parses the result to find a pick. `picked` is written only on a click or a
 * readable edit and otherwise keeps what the caller put there.
 */
#include "gui/widgets/color_widgets.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <cstdio>

#include "base/text.h"
#include "gui/app/widget_probe.h"

namespace qmx {

namespace {

ImU32 col32(Rgb c) { return IM_COL32(c.r, c.g, c.b, 255); }

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<Rgb> parse_hex_color(std::string_view text) {
  const std::string t = trim(text);
  // `v` looks into `t`, which must stay alive until the digits are read.
  std::string_view v = t;
  while (v.starts_with('#')) v.remove_prefix(1);
  if (v.size() != 6) return std::nullopt;
  uint8_t parts[3];
  for (int i = 0; i < 3; ++i) {
    const int hi = hex_digit(v[static_cast<std::size_t>(2 * i)]);
    const int lo = hex_digit(v[static_cast<std::size_t>(2 * i + 1)]);
    if (hi < 0 || lo < 0) return std::nullopt;
    parts[i] = static_cast<uint8_t>(hi * 16 + lo);
  }
  return Rgb{parts[0], parts[1], parts[2]};
}

std::string hex_color_text(Rgb c) {
  // Seven characters and the ending zero fill the buffer exactly.
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c.r, c.g, c.b);
  return buf;
}

ButtonResponse color_swatch(const ThemeColors& palette, Rgb color, bool selected, std::string_view label) {
  const std::string id(label);
  // Taken before the button, which moves the cursor on.
  const ImVec2 p = ImGui::GetCursorScreenPos();
  ButtonResponse r;
  r.clicked = ImGui::InvisibleButton(id.c_str(), ImVec2(18, 18));
  r.hovered = ImGui::IsItemHovered();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const ImVec2 centre(p.x + 9.0f, p.y + 9.0f);
  dl->AddCircleFilled(centre, 8.0f, col32(color), 24);
  if (selected)
    dl->AddCircle(centre, 9.5f, col32(palette.accent), 24, 2.0f);
  else if (r.hovered)
    dl->AddCircle(centre, 9.5f, col32(palette.border), 24, 1.0f);
  return r;
}

void color_swatch_row(const ThemeColors& palette, Rgb current, std::span<const Rgb> colors,
                      std::optional<Rgb>& picked) {
  for (std::size_t i = 0; i < colors.size(); ++i) {
    const Rgb c = colors[i];
    const std::string hex = hex_color_text(c);
    if (i > 0) ImGui::SameLine();
    // Equal colours get equal labels; the index keeps their ids apart.
    ImGui::PushID(static_cast<int>(i));
    const ButtonResponse r = color_swatch(palette, c, c == current, "Colour " + hex);
    ImGui::PopID();
    if (r.hovered) ImGui::SetTooltip("%s", hex.c_str());
    if (r.clicked) picked = c;
  }
}

void hex_color_field(Rgb current, std::string& text, Rgb label_color, std::optional<Rgb>& picked) {
  const ImVec4 label(label_color.r / 255.0f, label_color.g / 255.0f, label_color.b / 255.0f, 1.0f);
  ImGui::AlignTextToFramePadding();
  ImGui::TextColored(label, "Hex");
  ImGui::SameLine();
  ImGui::SetNextItemWidth(80);
  const bool changed = ImGui::InputText("##hex", &text);
  const bool focused = ImGui::IsItemActive();
  // Colours are compared, not spellings, so "2f6feb" stays as typed while it means `current`. An
  // unreadable text equals no colour and is replaced too.
  if (!focused && parse_hex_color(text) != current) text = hex_color_text(current);
  // Parsed after the rewrite, so an unfocused field holds a readable text and shows no hint.
  const std::optional<Rgb> typed = parse_hex_color(text);
  if (changed && typed) picked = typed;
  if (!typed) {
    ImGui::SameLine();
    ImGui::TextColored(label, "e.g. #2F6FEB");
    mark_widget("colour:hint");
  }
}

}  // namespace qmx
