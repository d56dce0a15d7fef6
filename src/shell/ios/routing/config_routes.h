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

// Removes every route to the same network and prefix length through the
// same next hop and interface (both absent, or both equal); the distance is
// not compared. The others keep their order.
void remove_static_route(std::vector<StaticRoute>& routes, Ipv4Addr net, uint8_t len,
                         const std::optional<Ipv4Addr>& next_hop, const std::optional<IfName>& iface);
// Removes every host-table entry of that name.
void remove_ip_host(std::vector<std::pair<std::string, Ipv4Addr>>& hosts, std::string_view name);

}  // namespace qmx
