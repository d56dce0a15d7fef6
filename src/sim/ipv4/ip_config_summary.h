// The address summary a host shows after a successful DHCP request.
#pragma once

#include <string>
#include <vector>

#include "base/slot_table.h"
#include "sim/devices/device.h"
#include "sim/kernel/keys.h"

namespace qmx {

// An empty line, the IP address, subnet mask, default gateway and DNS server
// of the first interface set to DHCP, and an empty line; nothing for a
// device without an IP stack or without such an interface. The key must be
// live.
std::vector<std::string> ip_config_summary(const SlotTable<DeviceKey, Device>& devices, DeviceKey dev);

}  // namespace qmx
