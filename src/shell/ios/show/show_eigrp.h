// "show ip eigrp neighbors", "show ip eigrp topology [all-links]" and
// "show ip eigrp interfaces".
#pragma once

#include <string>
#include <vector>

#include "shell/ios/exec/exec_commands.h"
#include "sim/kernel/keys.h"

namespace qmx {

struct World;

std::vector<std::string> show_ip_eigrp_neighbors(const World& world, DeviceKey dev);
// The router ID is adopted here the first time it is shown.
std::vector<std::string> show_ip_eigrp_topology(World& world, DeviceKey dev, bool all_links);
std::vector<std::string> show_ip_eigrp_interfaces(const World& world, DeviceKey dev);
// The EIGRP part of "show ip protocols"; nothing without a process or a
// router ID (which is adopted here the first time it is asked for).
std::vector<std::string> show_ip_protocols_eigrp_section(World& world, DeviceKey dev);

HandlerResult exec_show_ip_eigrp_neighbors(CommandContext& ctx);
HandlerResult exec_show_ip_eigrp_topology(CommandContext& ctx);
HandlerResult exec_show_ip_eigrp_topology_all_links(CommandContext& ctx);
HandlerResult exec_show_ip_eigrp_interfaces(CommandContext& ctx);

}  // namespace qmx
