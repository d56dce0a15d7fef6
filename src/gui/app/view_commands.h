// Commands shared by the menus, the toolbar and the time controls: the
// canvas view, the theme, the windows' flags, fast forward and the two modes.
#pragma once

#include <cstdint>
#include <string>

namespace qmx {

struct App;

inline constexpr float kMinZoom = 0.3f, kMaxZoom = 3.0f;

// The view's zoom and pan; none of them marks the network as changed.
void zoom_in(App& app);
void zoom_out(App& app);
void reset_view(App& app);

// Options > Dark theme and the toolbar's theme button: the flag, the GUI
// memory, the visuals and "settings.json" together.
void toggle_theme(App& app);

// Options > Fast spanning-tree timers: a workspace setting, so the network
// counts as changed.
void set_fast_stp(App& app, bool on);

inline constexpr uint64_t kFastForwardUs = 30'000'000;
// Heads for the clock 30 s on (30 s past a forward still under way) and runs
// the first frame's share: every event due by then runs, then the clock
// stands exactly there. A busy network takes several frames, each within
// the frame's event budget, so the window never stalls. The paused flag and
// the unsaved-changes flag stay as they are.
void fast_forward(App& app);
// One frame's share of a fast forward under way; true while more is left.
bool continue_fast_forward(App& app);

// The clock as hours:minutes:seconds, two digits at least each; the hours do
// not wrap at a day.
std::string format_sim_time(uint64_t us);

// The toolbar's location text: "  Root ›" on the logical canvas, else
// "  Intercity ›" and the place's ancestry, outermost first.
std::string location_text(const App& app);

// The mode switch. Entering simulation mode (from realtime only) starts the
// panel's event list at the next trace number with an empty step-back
// history; "Realtime" always switches auto-play off.
void enter_simulation_mode(App& app);
void enter_realtime_mode(App& app);

}  // namespace qmx
