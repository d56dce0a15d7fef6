// EIGRP configuration: the routing process of an IP stack (IpStack::eigrp)
// and the EIGRP settings of each layer-3 interface (L3If::eigrp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "pdu/addr.h"
#include "pdu/addr_record.h"
#include "record/schema.h"
#include "sim/devices/ifname.h"

namespace qmx {

// "network <ip> [<wild>]": address (masked), wildcard when typed.
using EigrpNetwork = std::pair<Ipv4Addr, std::optional<Ipv4Addr>>;
// "ip hello-interval eigrp <as> <s>" / "ip hold-time eigrp <as> <s>": the AS
// number (stored and shown only), then seconds.
using EigrpIfTimer = std::pair<uint16_t, uint16_t>;

// A distance or delay of all ones is infinite.
inline constexpr uint64_t kEigrpInfinity = std::numeric_limits<uint64_t>::max();

// One adjacency.
struct EigrpNeighbor {
  // Position in IpStack::ifaces.
  std::size_t iface = 0;
  // Unique in the neighbour list.
  Ipv4Addr addr;
  // Simulated times (µs): its last packet, and when the adjacency came up.
  uint64_t last_heard = 0;
  uint64_t up_since = 0;
  // Seconds, from its last hello.
  uint16_t hold = 0;
  // Whether its full table has arrived: the one update a router sends
  // unicast, as the adjacency comes up on its side. A second one within the
  // adjacency means the neighbour started over without this router
  // noticing.
  bool full_table_heard = false;

  friend bool operator==(const EigrpNeighbor&, const EigrpNeighbor&) = default;
};

// The interface position of a path through no interface: a redistributed
// static route to Null0, whose traffic the router discards itself.
inline constexpr std::size_t kEigrpNoInterface = std::numeric_limits<std::size_t>::max();

// One known way to a destination. A local path (no `neighbor`) is a connected
// network (`external` false) or a redistributed static route.
struct EigrpPath {
  // What the neighbour reported; 0 for a local path. Delays in tens of µs.
  uint32_t reported_bw_kbps = 0;
  uint64_t reported_delay = 0;
  // Position in IpStack::ifaces of the interface the path leaves by, or
  // kEigrpNoInterface.
  std::size_t iface = 0;
  // reported_delay plus the interface delay, saturating.
  uint64_t delay = 0;
  // The neighbour's own distance; 0 for a local path.
  uint64_t reported_distance = 0;
  // The lower of the reported and the interface bandwidth.
  uint32_t min_bw_kbps = 0;
  std::optional<Ipv4Addr> neighbor;
  bool external = false;

  friend bool operator==(const EigrpPath&, const EigrpPath&) = default;
};

// A destination's diffusing computation while it is active.
struct EigrpActive {
  // Neighbours whose reply is still missing.
  std::vector<Ipv4Addr> awaiting;
  // Neighbours that queried while active and are owed a reply.
  std::vector<Ipv4Addr> queriers;
  // Simulated time (µs) the destination went active.
  uint64_t since = 0;

  friend bool operator==(const EigrpActive&, const EigrpActive&) = default;
};

// A topology-table entry. A new one has no paths, is passive, has both
// distances infinite and changed_at the time it was made.
struct EigrpTopologyEntry {
  // Masked network and length; equal to the entry's key.
  Ipv4Cidr prefix;
  // The local path first (there is at most one), then the learned ones by
  // neighbour address.
  std::vector<EigrpPath> paths;
  std::optional<EigrpActive> active;
  uint64_t feasible_distance = kEigrpInfinity;
  // Infinite, or while active not yet known.
  uint64_t distance = kEigrpInfinity;
  // Simulated time (µs) the distance last changed.
  uint64_t changed_at = 0;

  friend bool operator==(const EigrpTopologyEntry&, const EigrpTopologyEntry&) = default;
};

// IpStack::eigrp; a device runs at most one process.
struct Eigrp {
  uint16_t asn = 0;
  std::optional<Ipv4Addr> router_id;
  std::vector<EigrpNetwork> networks;
  // With `passive_default` off the passive interfaces, with it on the
  // interfaces exempted from it.
  std::vector<IfName> passive;
  bool passive_default = false;
  bool auto_summary = false;
  bool redistribute_static = false;
  uint8_t variance = 1;

  // runtime, not saved: empty when the process is created or read.
  // In the order the adjacencies came up.
  std::vector<EigrpNeighbor> neighbors;
  // Ordered by network address, then prefix length.
  std::map<Ipv4Cidr, EigrpTopologyEntry> topology;
  // Destinations whose distance changed since the last update pass; repeats
  // allowed.
  std::vector<Ipv4Cidr> pending_updates;
  // Destinations whose first successor handed over to an equal-cost path
  // while their distance stayed; they join `pending_updates` at the next
  // tick. Repeats allowed.
  std::vector<Ipv4Cidr> successor_updates;
  // Interface position -> simulated time (µs) the next hello is due.
  std::map<std::size_t, uint64_t> hello_due;
  // Chosen on first use.
  std::optional<Ipv4Addr> adopted_router_id;
  // The build of the routing table (route_table_builds) whose static routes
  // were last weighed against the redistributed ones; 0 before the first.
  uint64_t statics_table_build = 0;

  friend bool operator==(const Eigrp&, const Eigrp&) = default;
};

// L3If::eigrp; a new interface has nothing configured.
struct EigrpIf {
  // Tens of microseconds.
  std::optional<uint32_t> delay;
  // While none, hellos go every 5 s.
  std::optional<EigrpIfTimer> hello;
  // While none, a hold time of 15 s is announced.
  std::optional<EigrpIfTimer> hold;

  friend bool operator==(const EigrpIf&, const EigrpIf&) = default;
};

}  // namespace qmx

namespace qmx::rec {

// Neighbours and the topology table are not saved: a loaded process starts
// them empty.
template <>
struct Schema<Eigrp> {
  using T = Eigrp;
  static constexpr std::string_view name = "Eigrp";
  static constexpr auto fields =
      std::make_tuple(field("asn", &T::asn, Required), field("router_id", &T::router_id, Optional),
                      field("networks", &T::networks, Required), field("passive", &T::passive, Required),
                      field("passive_default", &T::passive_default, Required),
                      field("auto_summary", &T::auto_summary, Required),
                      field("redistribute_static", &T::redistribute_static, Required),
                      field("variance", &T::variance, Required));
};

// Every field may be absent from the object form; the array form still
// needs all three places.
template <>
struct Schema<EigrpIf> {
  using T = EigrpIf;
  static constexpr std::string_view name = "EigrpIf";
  static constexpr auto fields =
      std::make_tuple(field("delay", &T::delay, Optional), field("hello", &T::hello, Optional),
                      field("hold", &T::hold, Optional));
};

}  // namespace qmx::rec

// Compiled once, in this family's own unit.
QMX_RECORD_EXTERN(qmx::Eigrp);
