// The commands of interface configuration mode that give the addressed
// interfaces their IPv4 address, description, encapsulation and physical
// settings. Each works through the list of names the mode addresses and,
// where a name is refused, stops there: the names before it keep their
// change, as on the emulated software.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/devices/if_kind.h"

namespace qmx {

struct CommandContext;

std::optional<std::string> if_ip_address(CommandContext& ctx);
std::optional<std::string> if_description(CommandContext& ctx);
std::optional<std::string> if_encapsulation_dot1q(CommandContext& ctx);
std::optional<std::string> if_encapsulation_serial(CommandContext& ctx);
std::optional<std::string> if_clock_rate(CommandContext& ctx);
std::optional<std::string> if_bandwidth(CommandContext& ctx);
std::optional<std::string> if_speed(CommandContext& ctx);
std::optional<std::string> if_duplex(CommandContext& ctx);

// The ports the mode addresses when every name is a copper or fibre port
// (no sub-interface); none when one is not, and the command is refused.
std::optional<std::vector<std::size_t>> mode_ethernet_ports(const CommandContext& ctx);
// The nominal speed of an interface kind in Mbit/s: what `speed` may ask of it.
uint32_t nominal_speed_mbps(IfKind kind);

}  // namespace qmx
