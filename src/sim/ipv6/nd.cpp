// Neighbour discovery and the way out of the IPv6 stack: the destination
// MAC of a packet (multicast mapping, serial broadcast, the neighbour
// cache), the wait queue behind a Neighbor Solicitation, and what arriving
// solicitations and advertisements teach, answer and release.
#include <algorithm>
#include <string>

#include "sim/devices/device_kind.h"
#include "sim/firewall/host_firewall.h"
#include "sim/ipv4/forward.h"
#include "sim/ipv4/ip_interface.h"
#include "sim/ipv4/ip_output.h"
#include "sim/ipv6/ipv6.h"
#include "sim/kernel/world.h"

namespace qmx {

namespace {

// A next hop that has not answered within this time takes its packets
// with it: the queue must not grow with every packet to a silent address.
constexpr uint64_t kWaitLimit = 3'000'000;
constexpr MacAddr kAllOnes{{0xff, 0xff, 0xff, 0xff, 0xff, 0xff}};

// Tries the cases in order: serial port, multicast, cache. Only a cache miss yields nullopt, which
// makes output_ipv6 queue the packet. The device must have an IP stack.
std::optional<MacAddr> next_hop_mac6(const World& world, DeviceKey dev, std::size_t iface, const L3If& out,
                                     const Ipv6Addr& n) {
  if (const auto* p = std::get_if<bind::Port>(&out.bind)) {
    const Device& d = world.device(dev);
    if (p->port < d.ports.size() && d.ports[p->port].medium == Medium::Serial) return kAllOnes;
  }
  // The last four address bytes follow 33:33, so ff02::1:ff00:5 maps to 33:33:ff:00:00:05.
  if (is_multicast6(n)) return MacAddr{{0x33, 0x33, n.bytes[12], n.bytes[13], n.bytes[14], n.bytes[15]}};
  const IpStack& ip = *world.device(dev).l3;
  // The interface is part of the key, as one link-local address may exist on several links. The
  // entry's age is not checked.
  const auto it = ip.v6.neighbors.find(NeighborKey6{n, iface});
  if (it == ip.v6.neighbors.end()) return std::nullopt;
  return it->second.mac;
}

// An existing entry is replaced whole: time, MAC and router flag.
void learn_neighbor(World& world, DeviceKey dev, const Ipv6Addr& addr, std::size_t iface, const MacAddr& mac,
                    bool router) {
  IpStack* ip = ip_stack_mut(world, dev);
  if (!ip) return;
  ip->v6.neighbors[NeighborKey6{addr, iface}] = NeighborEntry6{world.clock, mac, router};
}

}  // namespace

// Either sends the packet at once or parks it and asks for the MAC. release_waiting_packets6 later
// passes parked packets through here again.
void output_ipv6(World& world, DeviceKey dev, std::size_t iface, const Ipv6Addr& next_hop, Ipv6Packet packet) {
  const L3If* out = ip_interface(world, dev, iface);
  if (!out) return;
  Device& d = world.device(dev);
  if (is_host_kind(d.kind)) {
    // Recorded before the MAC is looked up, so a host's packet counts as sent even if it then has
    // to wait.
    if (auto sent = sent_traffic_of(packet, world.clock)) record_sent_traffic(d.services.firewall.sent_traffic, *sent);
  }
  if (auto mac = next_hop_mac6(world, dev, iface, *out, next_hop)) {
    send_frame_on_interface(world, dev, iface, Frame{*mac, out->mac, std::nullopt, std::move(packet)});
    return;
  }
  world.note_out_owned(2, next_hop.to_text() +
                              " is not in the neighbor cache; queue the packet and send a Neighbor Solicitation.");
  const MacAddr own_mac = out->mac;
  // Queued before the solicitation goes out, so the packet is already there when the answer comes.
  // Each packet that misses the cache adds its own entry, timer and solicitation.
  d.l3->v6.waiting.push_back(WaitingPacket6{next_hop, iface, std::move(packet), world.clock});
  world.schedule_device_timer(dev, timer::NdQueueExpiry{}, kWaitLimit);
  const Ipv6Addr group = solicited_node6(next_hop);
  Ipv6Packet ns{choose_ipv6_source(world, dev, iface, next_hop), group, 255,
                Icmp6Message{NeighborSolicitation{next_hop, own_mac}}};
  // This call does not recurse further: the group is multicast, so its MAC is computed without the
  // cache.
  output_ipv6(world, dev, iface, group, std::move(ns));
}

// The destination serves as its own next hop, so no route lookup takes place. Hop limit 255 is
// what neighbour discovery requires, as proof that no router forwarded the message.
void send_icmpv6_on_link(World& world, DeviceKey dev, std::size_t iface, const Ipv6Addr& src, const Ipv6Addr& dst,
                         Icmp6Message message) {
  const Ipv6Addr from = src.is_unspecified() ? choose_ipv6_source(world, dev, iface, dst) : src;
  output_ipv6(world, dev, iface, dst, Ipv6Packet{from, dst, 255, std::move(message)});
}

// Splits the queue into matching entries first and the rest second, both in their original order,
// so packets leave in the order they were queued.
std::pair<std::vector<WaitingPacket6>, std::vector<WaitingPacket6>> partition_waiting_packets6(
    std::vector<WaitingPacket6> queue, std::size_t iface, const Ipv6Addr& next_hop) {
  std::pair<std::vector<WaitingPacket6>, std::vector<WaitingPacket6>> out;
  for (WaitingPacket6& w : queue) {
    const bool match = w.iface == iface && w.next_hop == next_hop;
    (match ? out.first : out.second).push_back(std::move(w));
  }
  return out;
}

void release_waiting_packets6(World& world, DeviceKey dev, std::size_t iface, const Ipv6Addr& neighbor) {
  IpStack* ip = ip_stack_mut(world, dev);
  if (!ip || ip->v6.waiting.empty()) return;
  auto [released, kept] = partition_waiting_packets6(std::move(ip->v6.waiting), iface, neighbor);
  // The remainder is put back before anything is sent, because output_ipv6 may append to this same
  // queue.
  ip->v6.waiting = std::move(kept);
  // output_ipv6 skips an entry whose interface has gone from the list.
  for (WaitingPacket6& w : released) output_ipv6(world, dev, w.iface, w.next_hop, std::move(w.packet));
}

void ipv6_wait_queue_expiry(World& world, DeviceKey dev) {
  IpStack* ip = ip_stack_mut(world, dev);
  if (!ip) return;
  const uint64_t now = world.clock;
  std::erase_if(ip->v6.waiting, [&](const WaitingPacket6& w) {
    // An entry queued at 1'000'000 goes when the clock reads 4'000'000, exactly when its timer is
    // due. The min keeps the unsigned subtraction from wrapping if since lies ahead of the clock.
    return w.iface >= ip->ifaces.size() || now - std::min(w.since, now) >= kWaitLimit;
  });
}

void on_neighbor_solicitation(World& world, DeviceKey dev, std::size_t iface, const Ipv6Packet& packet,
                              const NeighborSolicitation& ns) {
  // The sender is learned even when the target is another device's address. A solicitation from ::
  // names no sender to learn.
  if (!packet.src.is_unspecified()) {
    learn_neighbor(world, dev, packet.src, iface, ns.source_mac, false);
    release_waiting_packets6(world, dev, iface, packet.src);
  }
  if (!is_own_ipv6_address(world, dev, ns.target)) {
    world.note_in_outcome(3, "NDP: solicitation for another address.");
    return;
  }
  const L3If* in = ip_interface(world, dev, iface);
  if (!in) return;
  world.note_out_owned(3, "NDP: " + ns.target.to_text() + " is mine; send a Neighbor Advertisement.");
  const bool router = ip_stack(world, dev)->v6.unicast_routing;
  // A solicitation from :: cannot be answered by unicast; all nodes hear it.
  const Ipv6Addr to = packet.src.is_unspecified() ? all_nodes6() : packet.src;
  send_icmpv6_on_link(world, dev, iface, ns.target, to,
                      Icmp6Message{NeighborAdvertisement{ns.target, in->mac, router, true}});
}

void on_neighbor_advertisement(World& world, DeviceKey dev, std::size_t iface, const Ipv6Packet&,
                               const NeighborAdvertisement& na) {
  world.note_in_owned(3, "NDP: " + na.target.to_text() + " is at " + format_mac(na.target_mac) + ".");
  // Learning has to come before the release; otherwise the released packets would miss the cache
  // and be queued again.
  learn_neighbor(world, dev, na.target, iface, na.target_mac, na.router);
  release_waiting_packets6(world, dev, iface, na.target);
}

std::vector<NeighborRow6> ipv6_neighbor_rows(const World& world, DeviceKey dev) {
  const IpStack* ip = ip_stack(world, dev);
  if (!ip) return {};
  std::vector<NeighborRow6> rows;
  rows.reserve(ip->v6.neighbors.size());
  for (const auto& [key, e] : ip->v6.neighbors) {
    // Entries are keyed by interface position, so one may outlast its interface; such rows are
    // left out, though the entry stays cached.
    if (key.iface >= ip->ifaces.size()) continue;
    rows.push_back(NeighborRow6{key.addr, key.iface, e.learned, e.mac, e.router});
  }
  return rows;
}

}  // namespace qmx
