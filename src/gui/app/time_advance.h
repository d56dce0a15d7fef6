// Realtime advance of simulated time, once per frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace qmx {

struct App;

// A stalled frame (a dragged window, a slow frame) counts as 0.1 s at most.
inline constexpr double kMaxFrameSeconds = 0.1;
// Events run in one frame at most; what is left runs in the next, so a busy
// network slows simulated time down instead of freezing the window.
inline constexpr std::size_t kFrameEventBudget = 20000;
// Realtime mode wants a new frame within this many seconds.
inline constexpr double kRealtimeRepaintSeconds = 0.033;
// Work left over for the next frame wants it as soon as the window allows.
inline constexpr double kBusyRepaintSeconds = 0.001;

// The frame time limited to 0.1 s; not a number also gives 0.1 s.
double clamp_frame_time(double dt);

// Microseconds of simulated time for one frame: dt x 1e6 x speed, negative
// as 0, too large as the largest count, and at least 1 so time always moves.
uint64_t realtime_span_us(double dt, float speed);

// Advances the App's world for a frame of `dt` (already clamped) seconds.
// A fast forward under way runs its share instead, even while paused.
// Returns the delay within which the next frame is wanted (realtime mode;
// at once while a fast forward is unfinished), or none when frames may wait
// for input (paused, simulation mode).
std::optional<double> advance_time(App& app, double dt);

}  // namespace qmx
