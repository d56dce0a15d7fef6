#include "shell/ios/command_context.h"
#include "shell/ios/pending_services.h"
#include "sim/kernel/world.h"

// Plain body of the copy step, until the TFTP commands replace it. Nothing
// carries a file yet, so a job can only run on or end without a result.

namespace qmx {

std::optional<pending::Copy> finish_tftp_copy(CommandContext& ctx, pending::Copy copy) {
  if (!copy.job) return std::nullopt;
  const JobNotices notices = ctx.world.take_job_notices(*copy.job);
  if (!notices.finished) return copy;
  return std::nullopt;
}

}  // namespace qmx
