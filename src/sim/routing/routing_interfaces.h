// Questions every routing engine asks of an interface the same way: whether
// it runs point-to-point over a serial line, and whether the process's
// passive list silences it. OSPF, OSPFv3, EIGRP and RIP share these.
#pragma once

#include <cstddef>
#include <vector>

#include "sim/devices/ifname.h"
#include "sim/kernel/keys.h"

namespace qmx {

struct World;

// The layer-3 interface at `iface` is bound straight to a port whose medium
// is serial. Sub-interfaces, VLAN interfaces and loopbacks never are.
bool on_serial_link(const World& world, DeviceKey dev, std::size_t iface);

// The passive list holds the exceptions to the default: an interface is
// passive exactly when `passive_default` differs from its being listed.
bool interface_passive(const std::vector<IfName>& passive, bool passive_default, const IfName& name);

}  // namespace qmx
