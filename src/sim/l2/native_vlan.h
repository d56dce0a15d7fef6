// The native VLANs of the two ends of a trunk compared: CDP reports a
// mismatch, at its advertisement interval for as long as it lasts, and
// spanning tree blocks the trunk in both VLANs until the ends agree, since
// frames untagged in one VLAN would leave the other end in another.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "sim/kernel/keys.h"

namespace qmx {

struct World;

struct NativeVlans {
  uint16_t local = 1;
  uint16_t far = 1;
};

// The two native VLANs of the trunk on `port` when they differ: the port
// and its neighbour's are switch ports that both work as trunks.
std::optional<NativeVlans> trunk_native_vlans(const World& world, DeviceKey dev, std::size_t port);

// The mismatch as spanning tree sees it, which learns the far end's native
// VLAN from its BPDUs: only a far switch that runs spanning tree tells it.
std::optional<NativeVlans> native_vlan_mismatch(const World& world, DeviceKey dev, std::size_t port);

// Run by the switch's one-second tick, whether spanning tree runs or not:
// CDP logs each mismatch in the tick that first sees it and again every
// CDP interval while it lasts.
void cdp_native_vlan_tick(World& world, DeviceKey dev);

}  // namespace qmx
