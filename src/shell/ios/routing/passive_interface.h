// "passive-interface <if>" and "passive-interface default", shared by the
// router modes of OSPF, OSPFv3, EIGRP and RIP: each hands over its own
// process's list and flag (none when the process is gone).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sim/devices/ifname.h"

namespace qmx {

struct CommandContext;

// The list always holds the exceptions to the default. An interface that
// the device lacks is refused before anything changes.
std::optional<std::string> set_passive_interface(CommandContext& ctx, std::vector<IfName>* passive,
                                                 bool* passive_default);

}  // namespace qmx
