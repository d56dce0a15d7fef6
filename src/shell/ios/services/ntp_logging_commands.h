// The NTP, clock and logging settings of a router or switch and their shows:
// NTP servers and master, log timestamps, logging hosts and the trap level;
// show clock, show ntp status and associations, show logging.
#pragma once

#include <optional>
#include <string>

namespace qmx {

struct CommandContext;

std::optional<std::string> cfg_ntp_master(CommandContext& ctx);
std::optional<std::string> cfg_ntp_server(CommandContext& ctx);
std::optional<std::string> cfg_ntp_update_calendar(CommandContext& ctx);
std::optional<std::string> cfg_service_timestamps(CommandContext& ctx);
std::optional<std::string> cfg_logging_host(CommandContext& ctx);
std::optional<std::string> cfg_logging_trap(CommandContext& ctx);

std::optional<std::string> show_clock(CommandContext& ctx);
std::optional<std::string> show_ntp_status(CommandContext& ctx);
std::optional<std::string> show_ntp_associations(CommandContext& ctx);
std::optional<std::string> show_logging(CommandContext& ctx);

}  // namespace qmx
