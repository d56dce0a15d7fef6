// show ip rip database and the RIP section of show ip protocols.
#pragma once

#include <string>
#include <vector>

#include "shell/ios/exec/exec_commands.h"
#include "sim/kernel/keys.h"

namespace qmx {

struct World;

std::vector<std::string> show_ip_rip_database(const World& world, DeviceKey dev);
// The lines of RIP's section of show ip protocols, empty without RIP; the
// section begins with its own empty line.
std::vector<std::string> show_ip_protocols_rip_section(const World& world, DeviceKey dev);
// "hh:mm:ss" of a duration in microseconds; the hours may grow past two digits.
std::string rip_age_text(uint64_t now, uint64_t since);

HandlerResult exec_show_ip_rip_database(CommandContext& ctx);
// show ip protocols while RIP is its only section.

}  // namespace qmx
