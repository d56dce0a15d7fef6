// "clock set": the device clock is an offset from simulated time, so setting
// it stores the offset that makes it read the typed time now; it then runs
// on with the simulation.
#include "shell/ios/exec/clock_set.h"

#include "shell/ios/command_context.h"
#include "sim/kernel/clock.h"

namespace qmx {

HandlerResult exec_clock_set(CommandContext& ctx) {
  const std::optional<CivilTime> t = parse_clock_set(ctx.args.line_arg());
  if (!t) return "% Invalid input detected at '^' marker.";
  const auto ms = static_cast<uint64_t>(t->to_unix_ms());
  ctx.device_mut().clock.offset_ms = device_clock_offset_for(ctx.world.clock, ms);
  return std::nullopt;
}

}  // namespace qmx
