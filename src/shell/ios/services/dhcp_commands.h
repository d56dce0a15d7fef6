// The DHCP server's command line: excluded ranges, address pools and the
// pool-mode settings, an interface's helper addresses and DHCP client, and
// the binding and pool shows.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pdu/addr.h"

namespace qmx {

struct CommandContext;
class CommandArgs;
struct DhcpPool;

std::optional<std::string> cfg_ip_dhcp_excluded(CommandContext& ctx);
std::optional<std::string> cfg_ip_dhcp_pool(CommandContext& ctx);
std::optional<std::string> if_ip_helper_address(CommandContext& ctx);
std::optional<std::string> if_ip_address_dhcp(CommandContext& ctx);
std::optional<std::string> show_ip_dhcp_binding(CommandContext& ctx);
std::optional<std::string> show_ip_dhcp_pool(CommandContext& ctx);

// The pool the session's DHCP pool mode names; none in another mode or when
// the pool has been removed meanwhile.
DhcpPool* current_dhcp_pool(CommandContext& ctx);
// The `<ip>` and the addresses of the `<line>` after it, at most eight in
// all; none for anything else.
std::optional<std::vector<Ipv4Addr>> parse_address_list(const CommandArgs& args);
// The controller address of an option 43 value "f104" followed by it.
std::optional<Ipv4Addr> parse_option43_hex(std::string_view word);

}  // namespace qmx
