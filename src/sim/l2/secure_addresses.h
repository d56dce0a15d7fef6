// The secure addresses of a port: configured, sticky and learned, each counted
// once, so the data path and the shows agree on how many a port holds.
#pragma once

#include <cstddef>
#include <vector>

#include "pdu/addr.h"
#include "sim/l2/port_security.h"
#include "sim/l2/switch_fabric.h"

namespace qmx {

// Sorted, without repeats.
std::vector<MacAddr> secure_addresses(const SwitchFabric& fabric, const PortSecurity& sec, std::size_t port);

}  // namespace qmx
