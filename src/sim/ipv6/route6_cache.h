// The IPv6 routing table a stack last built, kept with the inputs it was
// built from. Every IPv6 packet a device sends or forwards needs a lookup, so
// the table is rebuilt only when an input differs from the one recorded
// here: comparing the inputs in place is far cheaper than collecting and
// merging the routes, and no code that changes addresses, interfaces, static
// routes or OSPFv3 routes has to remember to invalidate it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "pdu/addr.h"
#include "sim/devices/ifname.h"
#include "sim/ipv6/ipv6_records.h"
#include "sim/ipv6/route6.h"

namespace qmx {

// What the table of one interface depends on.
struct Route6IfInput {
  IfName name;
  bool up = false;
  bool link_local = false;
  std::vector<V6Addr> addrs;
  friend bool operator==(const Route6IfInput&, const Route6IfInput&) = default;
};

struct Route6Cache {
  bool valid = false;
  std::vector<Route6IfInput> ifaces;
  bool host = false;
  std::optional<Ipv6Addr> gateway;
  std::optional<LearnedRouter6> learned_router;
  std::vector<V6Static> statics;
  std::optional<std::vector<Route6>> ospf6_routes;
  std::vector<Route6> table;
  // Whether a static default route could be installed, even where an
  // OSPFv3 default then took its place.
  bool static_default = false;
  // How many times the table was built: the measure that lookups do not
  // rebuild it.
  uint64_t builds = 0;

  // A cache is not part of the stack's value: two stacks that differ only in
  // what they have cached are equal.
  friend bool operator==(const Route6Cache&, const Route6Cache&) { return true; }
};

}  // namespace qmx
