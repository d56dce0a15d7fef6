// The native VLANs of the two ends of a trunk compared: CDP reports a
// mismatch, at its advertisement interval for as long as it lasts, and
// spanning tree blocks the trunk in both VLANs until the ends agree, since
// frames untagged in one VLAN would leave the other end in another.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "sim/kernel/keys.h"
#include "sim/l2/stp_records.h"

namespace qmx {

struct World;

struct NativeVlans {
  uint16_t local = 1;
  uint16_t far = 1;
};

// The two native VLANs of the trunk on `port` when they differ: both ends
// work as trunks and the far switch runs spanning tree.
std::optional<NativeVlans> native_vlan_mismatch(const World& world, DeviceKey dev, std::size_t port);

// A port the election holds blocked for a native VLAN mismatch: Designated
// yet Blocking, which no other rule produces outside root guard. Its
// `since` is when the block began.
inline bool stp_type_inconsistent(const StpPortInfo& info) {
  return info.role == StpPortRole::Designated && info.state == StpPortState::Blocking && !info.root_inconsistent;
}

// Run by the switch's spanning-tree tick after its elections: CDP logs each
// mismatch in the tick the block began and again every CDP interval.
void cdp_native_vlan_tick(World& world, DeviceKey dev);

}  // namespace qmx
