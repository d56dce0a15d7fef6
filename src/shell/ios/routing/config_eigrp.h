// "router eigrp" and the commands of its mode, and the EIGRP interface
// commands. They only edit the Eigrp and EigrpIf records; the world's
// refresh after the command puts the change into effect.
#pragma once

#include <optional>
#include <string>

namespace qmx {

struct CommandContext;

std::optional<std::string> cfg_router_eigrp(CommandContext& ctx);
std::optional<std::string> eigrp_network(CommandContext& ctx);
std::optional<std::string> eigrp_router_id_cmd(CommandContext& ctx);
std::optional<std::string> eigrp_auto_summary(CommandContext& ctx);
std::optional<std::string> eigrp_passive_interface(CommandContext& ctx);
std::optional<std::string> eigrp_redistribute_static(CommandContext& ctx);
std::optional<std::string> eigrp_variance(CommandContext& ctx);
std::optional<std::string> if_delay(CommandContext& ctx);
std::optional<std::string> if_ip_hello_eigrp(CommandContext& ctx);
std::optional<std::string> if_ip_hold_eigrp(CommandContext& ctx);

}  // namespace qmx
