// The IPv6 stack of a device: addresses and the choice of a source,
// neighbour discovery and the way out (nd.cpp), router advertisements and
// stateless autoconfiguration (slaac.cpp), the routing table (route_table.cpp),
// the receive rules, forwarding and the send entry (forward.cpp), local
// delivery (local_delivery.cpp), the ping job (ping6.cpp) and DHCPv6
// (dhcpv6_client.cpp, dhcpv6_server.cpp). Interfaces are named by their
// position in the IpStack's `ifaces`; a position past the list is skipped.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pdu/addr.h"
#include "pdu/icmp6.h"
#include "pdu/ipv6.h"
#include "sim/ipv6/route6.h"
#include "sim/kernel/keys.h"

namespace qmx {

struct World;
struct V6Addr;
struct WaitingPacket6;

// --- Well-known addresses and address arithmetic ---

inline constexpr uint16_t kDhcpv6ClientPort = 546;
inline constexpr uint16_t kDhcpv6ServerPort = 547;

Ipv6Addr all_nodes6();        // ff02::1
Ipv6Addr all_routers6();      // ff02::2
Ipv6Addr all_dhcp_servers6(); // ff02::1:2
inline Ipv6Addr loopback6() { return Ipv6Addr::from_groups({0, 0, 0, 0, 0, 0, 0, 1}); }
bool is_link_local6(const Ipv6Addr& a);  // fe80::/10
inline bool is_multicast6(const Ipv6Addr& a) { return a.bytes[0] == 0xff; }
// ff02::1:ffXX:XXXX with the low 24 bits of `a`.
Ipv6Addr solicited_node6(const Ipv6Addr& a);
// Whether `a` lies in `net` (a zero-length prefix holds everything).
bool prefix_contains6(const Ipv6Cidr& net, const Ipv6Addr& a);
// The modified EUI-64 interface identifier of a MAC: m0^2, m1, m2, ff, fe, m3, m4, m5.
std::array<uint8_t, 8> eui64_interface_id(const MacAddr& mac);
// The upper 64 bits of `prefix` followed by the MAC's interface identifier.
Ipv6Addr eui64_address(const Ipv6Addr& prefix, const MacAddr& mac);
// Upper-case compressed text, as every IOS-style output prints addresses.
std::string v6_upper(const Ipv6Addr& a);

// --- Addresses of a device ---

// The interface's link-local address, or none when IPv6 is not active on it.
std::optional<Ipv6Addr> link_local_address(const World& world, DeviceKey dev, std::size_t iface);
// The link-local address or any configured address of any interface.
bool is_own_ipv6_address(const World& world, DeviceKey dev, const Ipv6Addr& addr);
// A source for a packet leaving `iface` towards `dst`; :: when there is none.
Ipv6Addr choose_ipv6_source(const World& world, DeviceKey dev, std::size_t iface, const Ipv6Addr& dst);
// The interface's addresses; empty without a stack or past the list.
std::vector<Ipv6Cidr> ipv6_interface_prefixes(const World& world, DeviceKey dev, std::size_t iface);
// The interface whose link-local or configured address has `group` as its
// solicited-node group.
std::optional<std::size_t> find_solicited_node_interface(const World& world, DeviceKey dev, const Ipv6Addr& group);
// `unicast_routing` on and not a host: the device routes IPv6.
bool is_ipv6_router(const World& world, DeviceKey dev);

// --- Neighbour discovery and output ---

// Resolves the next hop (multicast mapping, serial broadcast, neighbour
// cache) and transmits, or queues the packet behind a Neighbor Solicitation.
void output_ipv6(World& world, DeviceKey dev, std::size_t iface, const Ipv6Addr& next_hop, Ipv6Packet packet);
// Hop limit 255, the source chosen when `src` is ::, the destination as next hop.
void send_icmpv6_on_link(World& world, DeviceKey dev, std::size_t iface, const Ipv6Addr& src, const Ipv6Addr& dst,
                         Icmp6Message message);
void on_neighbor_solicitation(World& world, DeviceKey dev, std::size_t iface, const Ipv6Packet& packet,
                              const NeighborSolicitation& ns);
void on_neighbor_advertisement(World& world, DeviceKey dev, std::size_t iface, const Ipv6Packet& packet,
                               const NeighborAdvertisement& na);
// Sends the packets that wait for `neighbor` on `iface`, where it answered.
void release_waiting_packets6(World& world, DeviceKey dev, std::size_t iface, const Ipv6Addr& neighbor);
// {entries leaving by `iface` whose next hop is `next_hop`, the others},
// each in queue order.
std::pair<std::vector<WaitingPacket6>, std::vector<WaitingPacket6>> partition_waiting_packets6(
    std::vector<WaitingPacket6> queue, std::size_t iface, const Ipv6Addr& next_hop);

struct NeighborRow6 {
  Ipv6Addr addr;
  std::size_t iface = 0;
  uint64_t learned = 0;
  MacAddr mac;
  bool router = false;
  friend bool operator==(const NeighborRow6&, const NeighborRow6&) = default;
};
// The neighbour cache in address order, a neighbour on several interfaces in
// interface order.
std::vector<NeighborRow6> ipv6_neighbor_rows(const World& world, DeviceKey dev);

// --- Router discovery and autoconfiguration ---

void send_router_solicitation(World& world, DeviceKey dev, std::size_t iface);
void send_router_advertisement(World& world, DeviceKey dev, std::size_t iface, const Ipv6Addr& dst);
void on_router_solicitation(World& world, DeviceKey dev, std::size_t iface, const Ipv6Packet& packet);
void on_router_advertisement(World& world, DeviceKey dev, std::size_t iface, const Ipv6Packet& packet,
                             const RouterAdvertisement& ra);
// The /64 prefixes of the addresses of exactly length 64, in order.
std::vector<Ipv6Cidr> ra_prefixes_from_addresses(const std::vector<Ipv6Cidr>& addrs);
// Removes the Slaac addresses in the same prefix (same length, same network).
void remove_slaac_addresses(std::vector<V6Addr>& addrs, const Ipv6Cidr& prefix);
// The router-solicitation timer, 100 ms from now.
void arm_ipv6_rs_timer(World& world, DeviceKey dev);

// --- Routing table, forwarding and sending ---

// The current table (the cached one when nothing changed); empty for a
// device without a stack. The reference stays good until the next lookup
// on the device.
const std::vector<Route6>& route_table6(const World& world, DeviceKey dev);
// A copy of it, for the show commands.
std::vector<Route6> build_route_table6(const World& world, DeviceKey dev);
// Whether the IPv6 table holds a static default route whose next hop can be
// reached, installed or displaced only by OSPFv3's own default: what
// "default-information originate" announces.
bool has_static_default6(const World& world, DeviceKey dev);
// How many times the device's IPv6 table has been built (0 without a stack).
uint64_t route_table6_builds(const World& world, DeviceKey dev);
struct RouteHop6 {
  std::size_t iface = 0;
  Ipv6Addr next_hop;
  friend bool operator==(const RouteHop6&, const RouteHop6&) = default;
};
std::optional<RouteHop6> lookup_route6(const World& world, DeviceKey dev, const Ipv6Addr& dst);
void forward_ipv6(World& world, DeviceKey dev, Ipv6Packet packet);
// The entry for packets the device originates; false when dropped for lack
// of a route.
bool send_ipv6(World& world, DeviceKey dev, Ipv6Packet packet);

// --- Ping ---

JobKey start_ping6_job(World& world, DeviceKey dev, const Ipv6Addr& dst, uint32_t count, uint16_t size,
                       uint64_t timeout, uint64_t pause);

// --- DHCPv6 ---

void dhcpv6_client_start(World& world, DeviceKey dev, std::size_t iface, bool stateful);
void dhcpv6_client_reset(World& world, DeviceKey dev);
void dhcpv6_client_received(World& world, DeviceKey dev, std::size_t iface, const Ipv6Packet& packet,
                            const Dhcpv6Message& message);
void dhcpv6_server_received(World& world, DeviceKey dev, std::size_t iface, const Ipv6Packet& packet,
                            const Dhcpv6Message& message);
void dhcpv6_server_send(World& world, DeviceKey dev, std::size_t iface, const Ipv6Addr& client,
                        Dhcpv6Message message);
struct Dhcpv6Settings {
  std::vector<Ipv6Addr> dns;
  std::optional<std::string> domain;
  friend bool operator==(const Dhcpv6Settings&, const Dhcpv6Settings&) = default;
};
std::optional<Dhcpv6Settings> dhcpv6_dns_servers(const World& world, DeviceKey dev);

}  // namespace qmx
