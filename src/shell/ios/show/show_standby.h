// The three show standby forms: every group's detail, one interface's
// groups, and the brief table.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pdu/addr.h"
#include "shell/ios/exec/exec_commands.h"
#include "sim/devices/ifname.h"
#include "sim/kernel/keys.h"

namespace qmx {

struct World;

// One line of the brief table from its eight column texts, trailing blanks
// removed.
std::string hsrp_brief_row(std::string_view iface, std::string_view group, std::string_view priority,
                           std::string_view preempt, std::string_view state, std::string_view active,
                           std::string_view standby, std::string_view vip);
// "local" when this router holds the role, else the holder's address, else
// "unknown".
std::string hsrp_role_word(bool local, const std::optional<Ipv4Addr>& holder);

std::vector<std::string> show_standby(const World& world, DeviceKey dev, const std::optional<IfName>& only);
std::vector<std::string> show_standby_brief(const World& world, DeviceKey dev);

HandlerResult exec_show_standby(CommandContext& ctx);
HandlerResult exec_show_standby_brief(CommandContext& ctx);
HandlerResult exec_show_standby_interface(CommandContext& ctx);

}  // namespace qmx
