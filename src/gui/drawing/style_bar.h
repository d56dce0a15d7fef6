// The drawing style bar: colour, fill and stroke width of the next shape
// drawn, or of the selected shapes with the Select tool.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "gui/drawing/drawings.h"
#include "gui/theme/theme_colors.h"

namespace qmx {

struct App;

struct StrokeWidth {
  const char* label;
  float width;
};
inline constexpr StrokeWidth kStrokeWidths[] = {{"Thin", 1.5f}, {"Medium", 3.0f}, {"Thick", 5.0f}};

// The selected shape indices that name shapes, ascending.
std::vector<std::size_t> collect_selected_shape_indices(const App& app);

// What the bar shows this frame: none when it has no source (no drawing
// tool, or the Select tool without selected shapes).
struct StyleBarSource {
  std::vector<std::size_t> shapes;  // empty with a drawing tool
  DrawStyle shown;
  bool offer_fill = false;
};
std::optional<StyleBarSource> style_bar_source(const App& app);

// The bar's values after the user edited them: `draw_style` takes them, and
// each source shape only the values that changed.
void apply_style_edit(App& app, const StyleBarSource& source, const DrawStyle& edited);

void style_bar_ui(App& app);

struct NamedColor {
  const char* name;
  Rgb rgb;
};
inline constexpr NamedColor kNamedColors[] = {
    {"Black", {31, 35, 40}},  {"Grey", {125, 135, 150}}, {"Red", {209, 36, 47}},   {"Orange", {232, 135, 14}},
    {"Yellow", {229, 183, 0}}, {"Green", {31, 157, 85}},  {"Blue", {47, 111, 235}}, {"Purple", {116, 87, 232}}};
bool is_named_color(Rgb c);

// Each channel moved the fraction x of the way to the grey level g.
Rgb mix_color(Rgb c, uint8_t g, float x);
// A picked colour joins the front of the recent ones (eight kept); the named
// colours have swatches of their own and stay out.
void remember_recent_color(std::vector<Rgb>& recent, Rgb picked);

// The colour control of the bar (style_colour_ui.cpp): the named swatches,
// the custom one and the "More…" popup; true when the colour changed.
bool style_colour_ui(App& app, Rgb& color);
// The popup's content: shades of the named colours, the recent ones and the
// hexadecimal field; the colour picked in this frame.
std::optional<Rgb> color_palette_picker(const ThemeColors& palette, Rgb current, const std::vector<Rgb>& recent,
                                        std::string& hex_text);
void more_colours_popup(const ThemeColors& palette, Rgb& current, std::vector<Rgb>& recent, std::string& hex_text);

}  // namespace qmx
