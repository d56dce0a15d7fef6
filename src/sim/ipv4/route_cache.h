// The routing table an IP stack last built, kept with the inputs it was built
// from. Every packet a device sends or forwards needs a lookup, so the table
// is rebuilt only when an input differs from the one recorded here; comparing
// the inputs in place is far cheaper than collecting and merging the routes,
// and no code that changes the configuration has to remember to invalidate it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "pdu/addr.h"
#include "sim/devices/ifname.h"
#include "sim/routing/eigrp/eigrp_records.h"
#include "sim/routing/rip/rip_records.h"
#include "sim/ipv4/routes.h"

namespace qmx {

// What the table of one interface depends on.
struct RouteIfInput {
  std::optional<Ipv4Cidr> v4;
  bool up = false;
  friend bool operator==(const RouteIfInput&, const RouteIfInput&) = default;
};

// What the successors of one EIGRP destination depend on: its paths and
// distance, whether it is active, and when it changed (the routes' age).
struct EigrpRouteInput {
  Ipv4Cidr prefix;
  bool active = false;
  uint64_t distance = 0;
  uint64_t changed_at = 0;
  std::vector<EigrpPath> paths;
  friend bool operator==(const EigrpRouteInput&, const EigrpRouteInput&) = default;
};

// Where a table entry that names only its next hop leaves the device.
struct ResolvedHop {
  std::size_t iface = 0;
  Ipv4Addr next_hop;
};

struct RouteCache {
  bool valid = false;
  std::vector<RouteIfInput> ifaces;
  std::vector<IfName> names;
  bool host = false;
  bool ip_routing = false;
  std::vector<StaticRoute> static_routes;
  std::optional<Ipv4Addr> default_gateway;
  std::optional<Ipv4Addr> learned_router;
  std::vector<Route> dynamic_routes;
  std::optional<std::vector<RipRoute>> rip_learned;
  // The EIGRP topology table, one entry per destination, and the variance.
  std::optional<std::vector<EigrpRouteInput>> eigrp_topology;
  uint8_t eigrp_variance = 1;
  std::vector<Route> table;
  // By position in `table`: the resolution of each entry without an
  // interface that has a next hop, worked out once per build.
  std::vector<std::optional<ResolvedHop>> hops;
  // Whether a default route came from a source other than OSPF, installed
  // or displaced only by OSPF's own default.
  bool default_elsewhere = false;
  // How many times the table was built: the measure that lookups do not
  // rebuild it.
  uint64_t builds = 0;

  // A cache is not part of the stack's value: two stacks that differ only in
  // what they have cached are equal.
  friend bool operator==(const RouteCache&, const RouteCache&) { return true; }
};

}  // namespace qmx
