// What the IP Configuration page asks of the host's DHCP client. The page
// is written against these declarations; the bodies in
// host_services_pending.cpp stand in until the DHCP services bring the real
// ones. The IPv6 setting and its texts are the IPv6 stack's.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/ios/gui_services.h"  // dhcp_status_text
#include "sim/ipv6/host_ipv6.h"
#include "sim/kernel/keys.h"

namespace qmx {

struct World;

// Restarts the device's DHCP client half a second from now; nothing when no
// interface uses DHCP.
void start_dhcp_request(World& world, DeviceKey dev);

}  // namespace qmx
