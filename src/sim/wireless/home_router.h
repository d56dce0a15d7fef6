// The home wireless router's setup page settings turned into the ordinary
// configuration of a router: a switch part of plain access ports, the LAN
// VLAN interface and the Internet interface, the "HOME-LAN" access list with
// NAT overload towards the Internet, one DHCP pool "LAN" and either a DHCP
// client or a static default route on the Internet side. `apply_home_settings`
// and `set_learned_dns_server` are the world's hooks (sim/hooks.h).
#pragma once

#include <optional>
#include <string>

#include "sim/wireless/home_router_records.h"

namespace qmx {

// The first problem of the settings, in the page's order, or none.
std::optional<std::string> validate_home_settings(const HomeSettings& settings);

}  // namespace qmx
