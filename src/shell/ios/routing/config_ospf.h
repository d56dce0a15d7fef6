// The OSPF configuration commands: "router ospf" in global configuration,
// the rows of its router mode and the "ip ospf" interface commands. They
// change the Ospf and OspfIf records and the device's set of dotted areas;
// the engine derives everything else from them when the configuration
// change is propagated.
#pragma once

#include <optional>
#include <string>

namespace qmx {

struct CommandContext;

std::optional<std::string> cfg_router_ospf(CommandContext& ctx);

std::optional<std::string> ospf_network(CommandContext& ctx);
std::optional<std::string> ospf_router_id_cmd(CommandContext& ctx);
std::optional<std::string> ospf_area_range(CommandContext& ctx);
std::optional<std::string> ospf_passive_interface(CommandContext& ctx);
std::optional<std::string> ospf_default_information(CommandContext& ctx);
std::optional<std::string> ospf_auto_cost(CommandContext& ctx);

std::optional<std::string> if_ip_ospf_cost(CommandContext& ctx);
std::optional<std::string> if_ip_ospf_priority(CommandContext& ctx);
std::optional<std::string> if_ip_ospf_hello(CommandContext& ctx);
std::optional<std::string> if_ip_ospf_dead(CommandContext& ctx);
std::optional<std::string> if_ip_ospf_area(CommandContext& ctx);

}  // namespace qmx
