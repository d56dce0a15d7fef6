// The IPv4 routing table as show ip route prints it (whole, or limited to
// one route source) and the explanation of the route one address takes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "pdu/addr.h"
#include "shell/ios/exec/exec_commands.h"
#include "sim/ipv4/routes.h"
#include "sim/kernel/keys.h"

namespace qmx {

struct World;

enum class RouteFilter : uint8_t { All, Connected, Static, Ospf, Eigrp, Rip };

// "C", "L", "S", "O E2", "O IA", "O", "R", "D EX", "D", with the star of a
// candidate default.
std::string route_code(const Route& route);

std::vector<std::string> show_ip_route(const World& world, DeviceKey dev, RouteFilter filter);
std::vector<std::string> show_ip_route_for_address(const World& world, DeviceKey dev, Ipv4Addr addr);

HandlerResult exec_show_ip_route(CommandContext& ctx);
HandlerResult exec_show_ip_route_for_address(CommandContext& ctx);

}  // namespace qmx
