// The show ipv6 ospf family and show ipv6 protocols. Each takes the world
// and a device and returns its lines; they change no configuration, though
// asking for the router ID may make the process choose one.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sim/kernel/keys.h"

namespace qmx {

struct World;
struct CommandContext;

std::vector<std::string> show_ipv6_ospf(World& world, DeviceKey dev);
std::vector<std::string> show_ipv6_ospf_interface_brief(World& world, DeviceKey dev);
std::vector<std::string> show_ipv6_ospf_neighbor(World& world, DeviceKey dev);
std::vector<std::string> show_ipv6_ospf_database(World& world, DeviceKey dev);
std::vector<std::string> show_ipv6_protocols(World& world, DeviceKey dev);

std::optional<std::string> exec_show_ipv6_ospf(CommandContext& ctx);
std::optional<std::string> exec_show_ipv6_ospf_interface_brief(CommandContext& ctx);
std::optional<std::string> exec_show_ipv6_ospf_neighbor(CommandContext& ctx);
std::optional<std::string> exec_show_ipv6_ospf_database(CommandContext& ctx);
std::optional<std::string> exec_show_ipv6_protocols(CommandContext& ctx);

}  // namespace qmx
