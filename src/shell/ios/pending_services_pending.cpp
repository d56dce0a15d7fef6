#include "shell/ios/command_context.h"
#include "shell/ios/pending_services.h"
#include "sim/kernel/world.h"

// Plain body of the connection step, until its commands replace it. Nothing
// answers a connection yet, so a job can only run on or end without a result.

namespace qmx {

// A connection job that ends without a decisive answer reads as one the far
// end never answered.
std::optional<PendingOp> finish_remote_connect(CommandContext& ctx, JobKey job) {
  const JobNotices notices = ctx.world.take_job_notices(job);
  if (!notices.finished) return pending::Connect{job};
  ctx.print("% Connection timed out; remote host not responding");
  return std::nullopt;
}

}  // namespace qmx
