// The OSPFv3 configuration commands: "ipv6 router ospf" in global
// configuration, the rows of its router mode and the "ipv6 ospf" interface
// commands. They change only the Ospf6 and Ospf6If records; the engine
// derives everything else when the configuration change is propagated.
#pragma once

#include <optional>
#include <string>

namespace qmx {

struct CommandContext;

std::optional<std::string> cfg_ipv6_router_ospf(CommandContext& ctx);

std::optional<std::string> ospf6_router_id_cmd(CommandContext& ctx);
std::optional<std::string> ospf6_passive_interface(CommandContext& ctx);
std::optional<std::string> ospf6_default_information(CommandContext& ctx);
std::optional<std::string> ospf6_auto_cost(CommandContext& ctx);

std::optional<std::string> if_ipv6_ospf_area(CommandContext& ctx);
std::optional<std::string> if_ipv6_ospf_cost(CommandContext& ctx);
std::optional<std::string> if_ipv6_ospf_priority(CommandContext& ctx);

}  // namespace qmx
