// Small colour-choosing widgets for the drawing tools' colour popup: a round
// swatch, a row of swatches that picks one colour, and a field for typing a
// colour as hexadecimal "#RRGGBB". The caller decides which colours a row
// offers and what a pick does; the widgets only draw and report it.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "gui/theme/icons.h"
#include "gui/theme/theme_colors.h"

namespace qmx {

// " ##2f6feb " -> 47, 111, 235: blanks around and any leading "#" removed,
// then exactly six hex digits.
std::optional<Rgb> parse_hex_color(std::string_view text);
// "#2F6FEB".
std::string hex_color_text(Rgb color);

// An 18 × 18 round swatch; the selected one wears a 2 px ring in the accent
// colour, a hovered one a thin ring in the border colour.
ButtonResponse color_swatch(const ThemeColors& palette, Rgb color, bool selected, std::string_view label);
// One swatch per colour, left to right; a click puts that colour in `picked`.
void color_swatch_row(const ThemeColors& palette, Rgb current, std::span<const Rgb> colors,
                      std::optional<Rgb>& picked);
// "Hex" and an 80 px field. Unfocused, the text follows `current`; a typed
// text that reads as a colour is picked at once; one that does not shows the
// hint "e.g. #2F6FEB".
void hex_color_field(Rgb current, std::string& text, Rgb label_color, std::optional<Rgb>& picked);

}  // namespace qmx
