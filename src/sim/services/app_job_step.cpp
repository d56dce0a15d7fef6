#include "sim/hooks.h"
#include "sim/services/udp_service.h"

namespace qmx {

// Each family of application jobs takes the steps of its own variants.
void app_job_step(World& world, JobKey job) { udp_app_job_step(world, job); }

}  // namespace qmx
