// The check a world just read must pass before any other code touches it:
// every saved position that indexes a table of the same world (a link's
// ends, a layer-3 interface's port, the DHCP client's interface) must name an
// entry that exists, the cabling must agree both ways (a port's link ends at
// that port, and a link's ends name it), the clock must leave the timers
// room to run, and the generator must stand where its draws still save.
// The simulation indexes those tables directly and follows the cabling
// without looking again, so a damaged or hand-edited file is refused
// here instead of crashing or spinning later.
//
// A port-channel's representative and bundled members are only a record of
// the last recompute: one that names no port is ignored where it is used and
// kept as it was, so the file opens with a warning rather than not at all.
#pragma once

#include <string>
#include <vector>

#include "base/result.h"

namespace qmx {

struct World;

// The first fault found, as a message for "damaged contents".
Status check_loaded_world(const World& world);

// One status text for a trace cap above what the trace keeps (opening
// lowers it to that), then one per port-channel whose representative or
// members name ports that do not exist.
std::vector<std::string> loaded_world_warnings(const World& world);

}  // namespace qmx
