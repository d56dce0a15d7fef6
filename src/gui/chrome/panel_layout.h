// Where the fixed panels of the main window go. ImGui 1.86 has no docking,
// so the frame lays them out from the viewport each frame.
#pragma once

namespace qmx {

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct PanelRects {
  Rect menu, toolbar, palette, tools, simpanel, activity, central;
  bool has_simpanel = false, has_activity = false;
};

inline constexpr float kToolbarHeight = 40.0f;  // 4 + the 34-high row + 2
inline constexpr float kToolsWidth = 56.0f;
inline constexpr float kSimPanelWidth = 360.0f;
inline constexpr float kActivityWidth = 320.0f;
// The two side panels can be dragged narrower or wider, down to this.
inline constexpr float kSidePanelMinWidth = 96.0f;

// The widths the user has given the simulation panel and the activity
// panel by dragging their inner edges.
struct SidePanelWidths {
  float simpanel = kSimPanelWidth;
  float activity = kActivityWidth;
};

// The palette is 0.3 of the height left below the two top panels, held
// between 120 and 176.
float palette_height(float free_height);

// The side panels take their chosen widths, at least the minimum, within
// the room the tool strip leaves (the simulation panel first).
PanelRects layout_panels(float width, float height, float menu_height, bool sim_mode, bool show_activity,
                         const SidePanelWidths& sides = {});

}  // namespace qmx
