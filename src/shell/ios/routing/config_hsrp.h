// The interface-mode standby commands. They only edit the HSRP records of
// the layer-3 interfaces; the world's refresh after the command lets the
// engine react (a Hello for a changed group, Init for a disabled one).
#pragma once

#include <optional>
#include <string>

namespace qmx {

struct CommandContext;

std::optional<std::string> standby_version(CommandContext& ctx);
std::optional<std::string> standby_ip(CommandContext& ctx);
std::optional<std::string> standby_priority(CommandContext& ctx);
std::optional<std::string> standby_preempt(CommandContext& ctx);
std::optional<std::string> standby_timers(CommandContext& ctx);
std::optional<std::string> standby_track(CommandContext& ctx);
std::optional<std::string> standby_group(CommandContext& ctx);

}  // namespace qmx
