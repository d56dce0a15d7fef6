#include "gui/app/time_advance.h"

#include <cmath>
#include <limits>

#include "gui/app/app.h"
#include "gui/app/view_commands.h"

namespace qmx {

double clamp_frame_time(double dt) {
  if (std::isnan(dt) || dt > kMaxFrameSeconds) return kMaxFrameSeconds;
  return dt;
}

uint64_t realtime_span_us(double dt, float speed) {
  const double us = dt * 1'000'000.0 * static_cast<double>(speed);
  uint64_t n;
  if (!(us > 0.0)) {
    n = 0;
  } else if (us >= 18446744073709551616.0) {  // 2^64
    n = std::numeric_limits<uint64_t>::max();
  } else {
    n = static_cast<uint64_t>(us);
  }
  return n == 0 ? 1 : n;
}

std::optional<double> advance_time(App& app, double dt) {
  // In simulation mode the simulation panel drives the clock; the frames
  // do not. A paused realtime clock waits for input.
  if (app.sim_mode) return std::nullopt;
  // A fast forward under way takes the frame's time advance, paused or not,
  // and wants the next frame at once until it is done.
  if (app.fast_forward_to) {
    if (continue_fast_forward(app)) return kBusyRepaintSeconds;
    return app.paused ? std::nullopt : std::optional<double>(kRealtimeRepaintSeconds);
  }
  if (app.paused) return std::nullopt;
  uint64_t span = realtime_span_us(dt, app.speed);
  // The target is clock + span; it must not wrap past the end of time.
  span = std::min(span, std::numeric_limits<uint64_t>::max() - app.world.clock);
  (void)app.world.advance(span, kFrameEventBudget);
  return kRealtimeRepaintSeconds;
}

}  // namespace qmx
