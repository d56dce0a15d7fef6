// The RIP process of an IP stack: the "router rip" configuration and, beside
// it, the engine's learned state, which is never saved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "pdu/addr.h"
#include "pdu/addr_record.h"
#include "record/schema.h"
#include "sim/devices/ifname.h"

namespace qmx {

// A route learned from a neighbour's update. At most one exists per
// (network, prefix length, next hop).
struct RipRoute {
  std::size_t iface = 0;  // position in the stack's `ifaces` it was learned on
  uint64_t updated = 0;   // simulated microseconds of the last refresh
  Ipv4Addr next_hop;
  Ipv4Cidr net;        // the network, host bits cleared
  uint8_t metric = 0;  // 0..16; 16 is unreachable
  friend bool operator==(const RipRoute&, const RipRoute&) = default;
};

// A connected network that went away and is advertised as unreachable
// until `until`.
struct RipWithdrawn {
  Ipv4Cidr net;
  uint64_t until = 0;
  friend bool operator==(const RipWithdrawn&, const RipWithdrawn&) = default;
};

struct Rip {
  std::optional<uint8_t> version;  // "version 1|2"; none until configured
  // Classful network numbers of the "network" commands. The commands keep the
  // list sorted and free of repeats; a load keeps whatever order it finds.
  std::vector<Ipv4Addr> networks;
  // The interfaces whose passive state differs from `passive_default`.
  std::vector<IfName> passive;
  bool passive_default = false;
  bool auto_summary = true;  // a new "router rip" starts with it on
  bool default_originate = false;
  // runtime, not saved: a loaded Rip starts with all of these empty and
  // `next_update` 0 (RIP not yet started on the device).
  std::vector<RipRoute> learned;
  std::vector<Ipv4Cidr> last_connected;  // RIP networks seen at the last refresh
  std::vector<RipWithdrawn> withdrawn;
  uint64_t next_update = 0;
  std::map<Ipv4Addr, uint64_t> sources;  // neighbour -> time its last update arrived
  friend bool operator==(const Rip&, const Rip&) = default;
};

}  // namespace qmx

namespace qmx::rec {

// The engine's learned state is not saved: a loaded process starts it afresh.
template <>
struct Schema<Rip> {
  using T = Rip;
  static constexpr std::string_view name = "Rip";
  static constexpr auto fields = std::make_tuple(
      field("version", &T::version, Optional), field("networks", &T::networks, Required),
      field("passive", &T::passive, Required), field("passive_default", &T::passive_default, Required),
      field("auto_summary", &T::auto_summary, Required),
      field("default_originate", &T::default_originate, Required));
};

}  // namespace qmx::rec

// Compiled once, in this family's own unit.
QMX_RECORD_EXTERN(qmx::Rip);
