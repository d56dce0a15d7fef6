// The drawing style bar: colour, fill and stroke width of the next shape
// drawn, or of the selected shapes with the Select tool.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "gui/canvas/drawings.h"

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

// The colour control of the bar (style_colour_ui.cpp); true when the colour
// changed. A plain toolkit colour editor until the shared swatch widget lands.
bool style_colour_ui(Rgb& color);

}  // namespace qmx
