// The IPv4 routing table of a device and the lookup of one destination. The
// table is assembled from the up interfaces, the static routes, the routes
// of the routing engines and, on a device that does not route, the default
// gateway; it is kept in the stack's route cache and built again only when
// one of those inputs has changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "pdu/addr.h"
#include "sim/kernel/keys.h"
#include "sim/ipv4/routes.h"

namespace qmx {

struct World;
struct IpStack;

// The router that a bound DHCP lease gave a router or switch, while its
// interface is still on DHCP: a default route of distance 254 on a device
// that routes, the default gateway on one that does not (behind a
// configured "ip default-gateway").
std::optional<Ipv4Addr> dhcp_learned_router(const IpStack& ip);
// The gateway a device that does not route uses: the configured one, else
// the one its lease gave.
std::optional<Ipv4Addr> effective_default_gateway(const IpStack& ip);

struct RouteLookup {
  std::size_t iface = 0;  // outgoing interface
  Ipv4Addr next_hop;      // what ARP resolves: the gateway, or the destination itself
  Route route;            // the route that matched the destination
  friend bool operator==(const RouteLookup&, const RouteLookup&) = default;
};

// The current table (the cached one when nothing changed); empty for a
// device without a stack. The reference stays good until the next lookup
// on the device.
const std::vector<Route>& route_table(const World& world, DeviceKey dev);
// A copy of it, for the show commands and the routing engines.
std::vector<Route> build_route_table(const World& world, DeviceKey dev);
// Longest prefix, then lower distance, then the later entry; a route with
// only a next hop leaves where its next hop resolves through the table.
std::optional<RouteLookup> lookup_route(const World& world, DeviceKey dev, Ipv4Addr dst);
// Whether the table holds a default route from a source other than OSPF:
// a static one whose next hop resolves, a lease's, RIP's or EIGRP's. One
// that OSPF's own default displaces (a floating static) still counts; the
// OSPF default never does. What "default-information originate" announces.
bool has_non_ospf_default(const World& world, DeviceKey dev);
// How many times the device's table has been built (0 without a stack).
uint64_t route_table_builds(const World& world, DeviceKey dev);

// The classful network of an address: /8 below 128, /16 up to 191, /24 above.
Ipv4Cidr classful_network(Ipv4Addr addr);
Ipv4Addr classful_network_address(Ipv4Addr addr);

}  // namespace qmx
