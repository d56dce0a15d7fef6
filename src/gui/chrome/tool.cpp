#include "gui/chrome/tool.h"

#include "gui/app/app.h"

namespace qmx {

namespace {

// clang-format off
constexpr ToolButton kGroup1[] = {
    {"select", Tool::Select, "Select / move (Esc)"},
    {"pan", Tool::Pan, "Move the view"},
};
constexpr ToolButton kGroup2[] = {
    {"note", Tool::Note, "Place a note"},
    {"line", Tool::Line, "Draw a line (hold Shift for 45\u00b0 steps)"},
    {"rectangle", Tool::Rect, "Draw a rectangle (hold Shift for a square)"},
    {"ellipse", Tool::Ellipse, "Draw an ellipse (hold Shift for a circle)"},
    {"freeform", Tool::Freeform, "Draw a freeform shape: click to place points, click the first point to close it, "
                                 "or double-click / Enter to finish"},
    {"resize", Tool::Resize, "Resize shapes (drag the red squares)"},
};
constexpr ToolButton kGroup3[] = {
    {"delete", Tool::Delete, "Delete devices, cables, notes and shapes"},
    {"inspect", Tool::Inspect, "Inspect tables (ARP, MAC, routing)"},
};
constexpr ToolButton kGroup4[] = {
    {"pdu", Tool::SimplePdu, "Add Simple PDU (ping between two devices)"},
    {"pdu-complex", Tool::ComplexPdu, "Add Complex PDU"},
};
// clang-format on

}  // namespace

std::string_view tool_name(Tool t) {
  switch (t) {
    case Tool::Line:
      return "Line";
    case Tool::Rect:
      return "Rect";
    case Tool::Ellipse:
      return "Ellipse";
    case Tool::Freeform:
      return "Freeform";
    case Tool::Select:
      return "Select";
    case Tool::Pan:
      return "Pan";
    case Tool::Note:
      return "Note";
    case Tool::Resize:
      return "Resize";
    case Tool::Delete:
      return "Delete";
    case Tool::Inspect:
      return "Inspect";
    case Tool::SimplePdu:
      return "SimplePdu";
    case Tool::ComplexPdu:
      return "ComplexPdu";
  }
  return "Select";
}

bool is_drawing_tool(Tool t) { return static_cast<uint8_t>(t) <= static_cast<uint8_t>(Tool::Freeform); }

const std::array<ToolGroup, 4>& tool_groups() {
  static constexpr std::array<ToolGroup, 4> groups = {{
      {kGroup1, std::size(kGroup1)},
      {kGroup2, std::size(kGroup2)},
      {kGroup3, std::size(kGroup3)},
      {kGroup4, std::size(kGroup4)},
  }};
  return groups;
}

bool tool_selected(const App& app, Tool t) { return app.tool == t && !app.cable_tool; }

void choose_tool(App& app, Tool t) {
  app.tool = t;
  // A cable that is no longer armed forgets its first end, so a later cable
  // never starts from a port picked for this one.
  app.cable_tool.reset();
  app.cable_first.reset();
  app.pending_place.reset();
  app.place_locked = false;
  app.palette_drag.reset();
  app.copy_drag.reset();
  app.pdu_source.reset();
  end_shape_edits(app);
  // The note being typed is kept as it stands, as "Done" would keep it; the
  // next quiet frame records it for undo.
  if (app.editing_note) {
    app.editing_note.reset();
    app.dirty.note_edit(EditScope::Workspace);
  }
  // The complex PDU tool is its form: choosing it opens the window.
  if (t == Tool::ComplexPdu) app.simpanel.complex_open = true;
}

void cancel_canvas_modes(App& app) {
  choose_tool(app, Tool::Select);
  app.port_menu_request.reset();
  app.selection.clear();
}

}  // namespace qmx
