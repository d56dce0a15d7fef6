// The toolbar row under the menu bar (file, view, theme and window buttons,
// the workspace view and the location, the clock and its controls) and the
// tool strip along the right edge.
#pragma once

namespace qmx {

struct App;
struct FrameServices;

inline constexpr float kToolbarRowHeight = 34.0f;
inline constexpr float kToolbarButton = 30.0f;
inline constexpr float kToolStripButton = 36.0f;
inline constexpr float kToolStripScrollbar = 8.0f;

// The whole row: the time controls from the right edge, then the toolbar in
// a horizontally scrolling area filling the rest.
void toolbar_row_ui(App& app, FrameServices& services, double now);
void toolbar_ui(App& app, FrameServices& services, double now);
// The clock icon, the clock and, in realtime mode, pause/resume and fast
// forward; returns the width they took.
float time_controls(App& app, float right, float row_top);
void tool_strip_ui(App& app);

}  // namespace qmx
