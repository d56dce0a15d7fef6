// Texts of the IP Configuration page read from the device.
#pragma once

#include <string>

#include "sim/kernel/keys.h"

namespace qmx {

struct World;

// "Not used", "Waiting for the network", "Requesting", "Address leased",
// "Stateless (DNS settings only)" or "No DHCPv6 server answered".
std::string dhcpv6_status_text(const World& world, DeviceKey dev);

}  // namespace qmx
