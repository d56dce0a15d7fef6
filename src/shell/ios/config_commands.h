// The configuration-mode commands that come with the console itself: the
// host name, entering interface and line modes, shutting ports down and the
// line's history size.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sim/ifname.h"

namespace qmx {

struct CommandContext;
struct LineConfig;

std::optional<std::string> cfg_hostname(CommandContext& ctx);
std::optional<std::string> cfg_interface(CommandContext& ctx);
std::optional<std::string> cfg_line_console(CommandContext& ctx);
std::optional<std::string> if_shutdown(CommandContext& ctx);
std::optional<std::string> line_history_size(CommandContext& ctx);

// Validates and prepares every name, then enters interface mode with the
// list; a refused name leaves the mode as it was.
std::optional<std::string> enter_interface_mode(CommandContext& ctx, const std::vector<IfName>& names,
                                                bool range);
// The line that line mode addresses: vty, aux or console.
LineConfig& current_line_config(CommandContext& ctx);

}  // namespace qmx
