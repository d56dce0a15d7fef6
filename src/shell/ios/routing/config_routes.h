// The global commands for IPv4 static routes and the device-wide IP
// switches: routing on multilayer switches, a switch's default gateway, the
// static host table, name lookup, the DHCP service and CDP. The routing
// table is built from these records by the data plane, which notices a
// changed route by comparing its inputs; nothing here invalidates it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pdu/addr.h"
#include "sim/devices/ifname.h"
#include "sim/ipv4/routes.h"

namespace qmx {

struct CommandContext;

std::optional<std::string> cfg_ip_route(CommandContext& ctx);
std::optional<std::string> cfg_ip_routing(CommandContext& ctx);
std::optional<std::string> cfg_ip_default_gateway(CommandContext& ctx);
std::optional<std::string> cfg_ip_host(CommandContext& ctx);
std::optional<std::string> cfg_ip_domain_lookup(CommandContext& ctx);
std::optional<std::string> cfg_service_dhcp(CommandContext& ctx);
std::optional<std::string> cfg_cdp_run(CommandContext& ctx);

}  // namespace qmx
