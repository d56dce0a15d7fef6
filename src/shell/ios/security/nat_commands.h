// The NAT commands: inside and outside interfaces, address pools, dynamic
// source rules and static translations, and the two NAT listings.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sim/kernel/keys.h"

namespace qmx {

struct CommandContext;
struct World;

std::optional<std::string> if_ip_nat_inside(CommandContext& ctx);
std::optional<std::string> if_ip_nat_outside(CommandContext& ctx);
std::optional<std::string> cfg_ip_nat_pool(CommandContext& ctx);
// "ip nat inside source list <acl> interface <if> overload" and the pool
// forms, with or without overload.
std::optional<std::string> cfg_ip_nat_source_list(CommandContext& ctx);
std::optional<std::string> cfg_ip_nat_source_static(CommandContext& ctx);
std::optional<std::string> cfg_ip_nat_source_static_port(CommandContext& ctx);

std::optional<std::string> exec_show_ip_nat_translations(CommandContext& ctx);
std::optional<std::string> exec_show_ip_nat_statistics(CommandContext& ctx);

std::vector<std::string> show_ip_nat_translations(const World& world, DeviceKey dev);
std::vector<std::string> show_ip_nat_statistics(const World& world, DeviceKey dev);

}  // namespace qmx
