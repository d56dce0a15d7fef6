// What the IP Configuration page asks of the host's IPv6 configuration. The
// page is written against these declarations; the bodies in
// host_services_pending.cpp stand in until the host command prompt brings
// the real ones. The DHCP request is the services' own.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/ios/gui_services.h"  // dhcp_status_text
#include "sim/kernel/keys.h"
#include "sim/services/dhcp_client.h"  // start_dhcp_request

namespace qmx {

struct World;

// "auto", "dhcp", "address/len[ via gateway]" or empty.
std::string host_ipv6_setting_text(const World& world, DeviceKey dev);
// Sets the first interface's IPv6 mode from such a text; an error text for
// an address or gateway that does not parse, changing nothing then.
std::optional<std::string> set_host_ipv6_config(World& world, DeviceKey dev, std::string_view setting);
// The addresses of interface `iface` as "address/len", in list order.
std::vector<std::string> host_ipv6_address_text(const World& world, DeviceKey dev, std::size_t iface);
// The configured IPv6 gateway, else the router learned from advertisements.
std::optional<std::string> host_ipv6_gateway_text(const World& world, DeviceKey dev);

}  // namespace qmx
