// The configuration-mode commands that move a session between modes and set
// the device's identity: the host name, entering interface and line modes,
// end and exit, the message-of-the-day banner and the rows that are accepted
// and change nothing; with the interface-mode and line-mode helpers the
// other configuration families share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pdu/addr.h"
#include "sim/devices/ifname.h"

namespace qmx {

struct CommandContext;
class CommandArgs;
struct LineConfig;

std::optional<std::string> cfg_hostname(CommandContext& ctx);
std::optional<std::string> cfg_interface(CommandContext& ctx);
std::optional<std::string> cfg_interface_range(CommandContext& ctx);
std::optional<std::string> cfg_line_console(CommandContext& ctx);
std::optional<std::string> cfg_line_aux(CommandContext& ctx);
std::optional<std::string> cfg_line_vty(CommandContext& ctx);
std::optional<std::string> cfg_banner_motd(CommandContext& ctx);
std::optional<std::string> cfg_end(CommandContext& ctx);
std::optional<std::string> cfg_exit(CommandContext& ctx);
// Rows the emulated software accepts and that change nothing here.
std::optional<std::string> cfg_no_effect(CommandContext& ctx);
std::optional<std::string> if_shutdown(CommandContext& ctx);
std::optional<std::string> line_history_size(CommandContext& ctx);

// Validates and prepares every name, then enters interface mode with the
// list; a refused name leaves the mode as it was (the names before it keep
// what preparing them created).
std::optional<std::string> enter_interface_mode(CommandContext& ctx, const std::vector<IfName>& names,
                                                bool range);
// The line that line mode addresses: vty, aux or console.
LineConfig& current_line_config(CommandContext& ctx);
// Every numeric argument of the matched command, in typed order.
std::vector<uint32_t> collect_num_args(const CommandArgs& args);
// Creates port-channel `group` when the switch lacks it, its switch-port
// settings copied from the port at `template_port` (without that port's own
// channel group) or, without a port, those of a new port. True when created.
bool ensure_port_channel(CommandContext& ctx, uint16_t group, std::optional<std::size_t> template_port);
// Every member leaves the group, then the port-channel record goes.
void remove_port_channel(CommandContext& ctx, uint16_t group);
// The prefix length of a mask of contiguous one bits; none for any other.
std::optional<uint8_t> mask_prefix_length(Ipv4Addr mask);

}  // namespace qmx
