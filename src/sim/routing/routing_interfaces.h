// Questions every routing engine asks of an interface the same way: whether
// it runs point-to-point over a serial line, whether the process's passive
// list silences it, and what its bandwidth makes it cost. OSPF, OSPFv3,
// EIGRP and RIP share these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/devices/ifname.h"
#include "sim/kernel/keys.h"

namespace qmx {

struct World;
struct L3If;

// The layer-3 interface at `iface` is bound straight to a port whose medium
// is serial. Sub-interfaces, VLAN interfaces and loopbacks never are.
bool on_serial_link(const World& world, DeviceKey dev, std::size_t iface);

// The passive list holds the exceptions to the default: an interface is
// passive exactly when `passive_default` differs from its being listed.
bool interface_passive(const std::vector<IfName>& passive, bool passive_default, const IfName& name);

// The link-state cost of an interface without a configured cost: the
// reference bandwidth over the interface's own (its `bandwidth`, else 1 Gb/s
// for a VLAN interface, 8 Gb/s for a loopback, else its port's speed), held
// between 1 and the largest 32-bit cost.
uint32_t bandwidth_cost(const World& world, DeviceKey dev, const L3If& iface, uint64_t reference_kbps);

}  // namespace qmx
