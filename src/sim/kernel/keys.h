// The keys by which everything outside a table names a device, link or job.
#pragma once

#include "base/slot_table.h"
#include "sim/kernel/keys_record.h"

namespace qmx {

struct DeviceTag {};
struct LinkTag {};
struct JobTag {};

using DeviceKey = Key<DeviceTag>;
using LinkKey = Key<LinkTag>;
using JobKey = Key<JobTag>;

}  // namespace qmx
