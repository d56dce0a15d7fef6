// The check a world just read must pass before any other code touches it:
// every saved position that indexes a table of the same world (a link's
// ends, a layer-3 interface's port, a port-channel's members, the DHCP
// client's interface) must name an entry that exists. The simulation indexes
// those tables directly, so a damaged or hand-edited file is refused here
// instead of crashing later.
#pragma once

#include "base/result.h"

namespace qmx {

struct World;

// The first out-of-table index found, as a message for "damaged contents".
Status check_loaded_indexes(const World& world);

}  // namespace qmx
