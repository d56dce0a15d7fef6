// The right-hand "Simulation Panel": the event list with its filters, the
// Back / Play / Forward row, the play speed and "Reset Simulation"; and the
// frame's simulation-mode tick that animates a step and drives auto-play.
#pragma once

#include <optional>

namespace qmx {

struct App;

// Capture / Forward. A long search goes on over the next frames.
void forward_step(App& app);
// Back: undoes the last step (or the search under way).
void back_step(App& app);
// The frame calls this in simulation mode instead of advancing the clock;
// the result is when the next frame is wanted.
std::optional<double> sim_mode_tick(App& app, double dt);
// The rows of this frame's event list, collected before anything is drawn.
void collect_event_rows(App& app);
void simulation_panel(App& app);

}  // namespace qmx
