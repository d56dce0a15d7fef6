// The pairing table of a WAN cloud: each DSL or cable line port joined to an
// Ethernet port facing the provider's router. The frames follow the pairs in
// the cloud's frame arrival (sim/devices/edge.cpp).
#pragma once

#include "base/result.h"
#include "sim/devices/ifname.h"
#include "sim/kernel/keys.h"

namespace qmx {

struct World;

// Pairs `line` with `ethernet`, replacing the line port's earlier pair (the
// new pair goes last). Errors: "{line} is not a DSL or cable port.",
// "{ethernet} is not an Ethernet port."; a failure changes nothing.
Status add_cloud_pair(World& world, DeviceKey dev, const IfName& line, const IfName& ethernet);
// Removes every pair of the line port; nothing when it has none.
void remove_cloud_pair(World& world, DeviceKey dev, const IfName& line);

}  // namespace qmx
