// The show ip ospf family and show ip protocols. Each takes the world and a
// device and returns its lines; they change no configuration, though asking
// for the router ID makes a process that has none adopt one.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sim/devices/ifname.h"
#include "sim/kernel/keys.h"

namespace qmx {

struct World;
struct CommandContext;

std::vector<std::string> show_ip_ospf(World& world, DeviceKey dev);
std::vector<std::string> show_ip_ospf_neighbor(World& world, DeviceKey dev);
std::vector<std::string> show_ip_ospf_interface(World& world, DeviceKey dev);
std::vector<std::string> show_ip_ospf_interface_brief(World& world, DeviceKey dev);
std::vector<std::string> ospf_interface_detail(World& world, DeviceKey dev, const IfName& name);
std::vector<std::string> show_ip_ospf_database(World& world, DeviceKey dev);
// The heading, then the EIGRP, OSPF and RIP sections of the processes that
// run.
std::vector<std::string> show_ip_protocols(World& world, DeviceKey dev);

// The checksum the database listing prints: a Fletcher-16 sum over the LSA's
// structural text, so the same LSA reads the same on every device.
uint16_t ospf_lsa_checksum(const struct Lsa& lsa);

std::optional<std::string> exec_show_ip_ospf(CommandContext& ctx);
std::optional<std::string> exec_show_ip_ospf_neighbor(CommandContext& ctx);
std::optional<std::string> exec_show_ip_ospf_interface(CommandContext& ctx);
std::optional<std::string> exec_show_ip_ospf_interface_brief(CommandContext& ctx);
std::optional<std::string> exec_show_ip_ospf_interface_named(CommandContext& ctx);
std::optional<std::string> exec_show_ip_ospf_database(CommandContext& ctx);
std::optional<std::string> exec_show_ip_protocols(CommandContext& ctx);

}  // namespace qmx
