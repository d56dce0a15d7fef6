// The canvas tools and the tool strip's buttons: which tool the canvas
// applies to a click, and what choosing one resets.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace qmx {

struct App;

// The numbers of the four drawing tools equal those of the shape kinds.
enum class Tool : uint8_t {
  Line = 0,
  Rect = 1,
  Ellipse = 2,
  Freeform = 3,
  Select = 4,
  Pan = 5,
  Note = 6,
  Resize = 8,
  Delete = 9,
  Inspect = 10,
  SimplePdu = 11,
  ComplexPdu = 12,
};

std::string_view tool_name(Tool t);
bool is_drawing_tool(Tool t);

struct ToolButton {
  std::string_view icon;
  Tool tool;
  const char* tooltip;
};

// The strip's buttons, group by group from the top.
struct ToolGroup {
  const ToolButton* buttons;
  std::size_t count;
};
const std::array<ToolGroup, 4>& tool_groups();

// The tool strip's button for `t` is shown selected: it is the current tool
// and no cable type is chosen in the palette.
bool tool_selected(const App& app, Tool t);

// A click on a tool button: the tool, and nothing of the palette stays
// chosen or dragged; a half-made cable, a half-made simple PDU and note
// editing end.
void choose_tool(App& app, Tool t);

// Esc with no widget holding the keyboard: what choosing the select tool
// does, and the port menu closes and the selection empties.
void cancel_canvas_modes(App& app);

}  // namespace qmx
