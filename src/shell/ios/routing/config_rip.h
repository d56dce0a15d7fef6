// The "router rip" command and the commands of its mode. They only edit the
// device's Rip record; the world's refresh after the command starts, stops
// or re-advertises RIP.
#pragma once

#include <optional>
#include <string>

namespace qmx {

struct CommandContext;

std::optional<std::string> router_rip(CommandContext& ctx);
std::optional<std::string> rip_version(CommandContext& ctx);
std::optional<std::string> rip_network(CommandContext& ctx);
std::optional<std::string> rip_auto_summary(CommandContext& ctx);
std::optional<std::string> rip_default_originate(CommandContext& ctx);
std::optional<std::string> rip_passive_interface(CommandContext& ctx);

}  // namespace qmx
