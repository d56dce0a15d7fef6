/*
 * Changes the view, the mode and the clock's target in App. Zoom is held within its limits here,
 * and a fast forward is a target time left in fast_forward_to, which fast_forward sets and
 * continue_fast_forward works off in shares until the clock arrives. Entering simulation mode
 * drops that target.
 */
#include "gui/app/view_commands.h"

#include <algorithm>
#include <limits>

#include "base/text.h"
#include "gui/app/app.h"
#include "gui/theme/theme.h"
#include "gui/app/time_advance.h"

namespace qmx {

void zoom_in(App& app) { app.zoom = std::clamp(app.zoom * 1.25f, kMinZoom, kMaxZoom); }
// 0.8 undoes 1.25, except where the limit cut the step: 2.8 goes in to 3.0 and back out to 2.4.
void zoom_out(App& app) { app.zoom = std::clamp(app.zoom * 0.8f, kMinZoom, kMaxZoom); }

void reset_view(App& app) {
  app.zoom = 1.0f;
  app.pan = Point{};
}

void toggle_theme(App& app) { apply_theme(app, !app.dark_theme, true); }

void set_fast_stp(App& app, bool on) {
  app.world.settings.fast_stp = on;
  app.dirty.note_edit();
}

void fast_forward(App& app) {
  // Adds to a target still pending: at clock 10 s with a target of 40 s, another call aims for 70
  // s.
  const uint64_t from = app.fast_forward_to.value_or(app.world.clock);
  // Near the end of time the span shrinks so the target does not wrap.
  const uint64_t room = std::numeric_limits<uint64_t>::max() - from;
  app.fast_forward_to = from + std::min(kFastForwardUs, room);
  (void)continue_fast_forward(app);
}

bool continue_fast_forward(App& app) {
  if (!app.fast_forward_to) return false;
  // The unsigned subtraction below would wrap if the clock had passed the target; this way the
  // span is 0.
  const uint64_t target = std::max(*app.fast_forward_to, app.world.clock);
  if (app.world.advance(target - app.world.clock, kFrameEventBudget).finished) app.fast_forward_to.reset();
  return app.fast_forward_to.has_value();
}

std::string format_sim_time(uint64_t us) {
  const uint64_t hours = us / 3'600'000'000ull;
  const uint64_t minutes = (us / 60'000'000ull) % 60;
  const uint64_t seconds = (us / 1'000'000ull) % 60;
  // 3,725,000,000 us gives 01:02:05.
  return zpad(hours, 2) + ":" + zpad(minutes, 2) + ":" + zpad(seconds, 2);
}

std::string location_text(const App& app) {
  if (!app.physical_mode) return "  Root \u203a";
  std::string text = "  Intercity \u203a";
  if (!app.current_place) return text;
  std::vector<std::string> names = place_ancestry(app.world.places, *app.current_place);
  if (names.empty()) return text;
  return text + " " + join(names, " \u203a ");
}

void enter_simulation_mode(App& app) {
  if (app.sim_mode) return;
  app.sim_mode = true;
  // Simulated time follows the simulation panel from here on.
  app.fast_forward_to.reset();
  enter_simulation(app.simpanel, app.world);
}

void enter_realtime_mode(App& app) {
  app.sim_mode = false;
  leave_simulation(app.simpanel);
}

}  // namespace qmx
