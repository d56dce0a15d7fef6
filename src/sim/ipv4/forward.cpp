/*
 * Takes a transit packet one step further: the TTL is lowered, the route is looked up, a firewall
 * device is asked for consent and the packet goes to output_ipv4. When the TTL or the route fails,
 * icmp_error_allowed decides whether an answer may go out, orig_info picks what it quotes and
 * send_icmp_error sends it as a new packet. Routes, group settings and the packet identifier
 * counter are read from the device, while the memory of sent traffic is a list that the caller
 * passes in.
 */
#include "sim/ipv4/forward.h"

#include <algorithm>
#include <string>

#include "sim/firewall/fw_path.h"
#include "sim/hooks.h"
#include "sim/ipv4/ip_interface.h"
#include "sim/ipv4/ip_note_text.h"
#include "sim/ipv4/ip_output.h"
#include "sim/ipv4/route_table.h"
#include "sim/kernel/world.h"

namespace qmx {

void forward_ipv4(World& world, DeviceKey dev, std::size_t ingress, Ipv4Packet packet) {
  if (!ip_interface(world, dev, ingress)) return;
  // Checked before the decrement, so a TTL of 0 cannot wrap to 255. A packet arriving with TTL 2
  // leaves with 1, while one arriving with 1 ends here before any route lookup.
  if (packet.ttl <= 1) {
    world.note_in_outcome(3, "TTL expired; send ICMP time exceeded.");
    if (icmp_error_allowed(world, dev, ingress, packet))
      send_icmp_error(world, dev, ingress, packet.src, IcmpTimeExceeded{orig_info(packet)});
    return;
  }
  packet.ttl = static_cast<uint8_t>(packet.ttl - 1);
  const auto route = lookup_route(world, dev, packet.dst);
  if (!route) {
    world.note_in_outcome_owned(3, "No route to " + packet.dst.to_text() + "; send ICMP destination unreachable.");
    if (icmp_error_allowed(world, dev, ingress, packet))
      send_icmp_error(world, dev, ingress, packet.src, IcmpDestUnreachable{UnreachCode::Net, orig_info(packet)});
    return;
  }
  // The route must be known first, because the firewall is also given the interface the packet
  // would leave by. A refusal ends here without calling send_icmp_error.
  if (world.device(dev).kind == DeviceKind::Firewall && !firewall_admits(world, dev, ingress, route->iface, packet))
    return;
  const L3If& out = ip_stack(world, dev)->ifaces[route->iface];
  if (world.notes_kept()) {
    const Ipv4Text dst(packet.dst);
    const Ipv4Text net(route->route.net);
    const std::string out_name = out.name.short_text();
    const NumberText ttl(packet.ttl);
    if (std::holds_alternative<route_source::Connected>(route->route.source)) {
      world.note_out_joined(3, {"Route lookup: ", dst, " matches ", net, " directly connected, out ",
                                out_name, ". TTL decremented to ", ttl, "."});
    } else {
      world.note_out_joined(3, {"Route lookup: ", dst, " matches ", net, " via ", Ipv4Text(route->next_hop),
                                ", out ", out_name, ". TTL decremented to ", ttl, "."});
    }
  }
  if (world.current_record) world.current_record->outcome = outcome::Forwarded{};
  output_ipv4(world, dev, route->iface, route->next_hop, std::move(packet), ArrivedOn{ingress});
}

void send_icmp_error(World& world, DeviceKey dev, std::size_t iface, Ipv4Addr dst, IcmpMessage message) {
  IpStack* ip = ip_stack_mut(world, dev);
  if (!ip) return;
  std::optional<Ipv4Addr> src;
  // A route whose interface has no IPv4 address counts like no route, so the address of iface is
  // tried next. If that is missing too, the source is a default Ipv4Addr.
  if (auto route = lookup_route(world, dev, dst); route && ip->ifaces[route->iface].v4)
    src = ip->ifaces[route->iface].v4->addr;
  if (!src && iface < ip->ifaces.size() && ip->ifaces[iface].v4) src = ip->ifaces[iface].v4->addr;
  ip->next_id = static_cast<uint16_t>(ip->next_id + 1);
  Ipv4Packet packet{src.value_or(Ipv4Addr{}), dst, static_cast<uint8_t>(ip->host ? 128 : 255), ip->next_id,
                    std::move(message)};
  send_ipv4(world, dev, std::move(packet));
}

bool icmp_error_allowed(const World& world, DeviceKey dev, std::size_t iface, const Ipv4Packet& offending) {
  if (const auto* icmp = std::get_if<IcmpMessage>(&offending.payload)) {
    if (std::holds_alternative<IcmpDestUnreachable>(*icmp) || std::holds_alternative<IcmpTimeExceeded>(*icmp))
      return false;
  }
  const L3If* in = ip_interface(world, dev, iface);
  // Stays empty without an address or with a prefix of 31 or 32 bits, and an empty value equals no
  // address in the loop below.
  const std::optional<Ipv4Addr> subnet_bcast = in && in->v4 ? directed_broadcast(*in->v4) : std::nullopt;
  for (Ipv4Addr a : {offending.src, offending.dst}) {
    if (a == Ipv4Addr{} || a == kLimitedBroadcast || is_multicast(a) || a == subnet_bcast) return false;
  }
  return true;
}

OrigInfo orig_info(const Ipv4Packet& packet) {
  OrigInfo o{packet.src, packet.dst, ip_protocol(packet.payload), std::nullopt, std::nullopt};
  if (const auto* icmp = std::get_if<IcmpMessage>(&packet.payload)) {
    if (const auto* echo = std::get_if<IcmpEchoRequest>(icmp)) o.echo = std::pair{echo->id, echo->seq};
  } else if (const auto* udp = std::get_if<UdpDatagram>(&packet.payload)) {
    o.ports = std::pair{udp->src_port, udp->dst_port};
  } else if (const auto* tcp = std::get_if<TcpSegment>(&packet.payload)) {
    o.ports = std::pair{tcp->src_port, tcp->dst_port};
  }
  return o;
}

namespace {

const HsrpGroup* first_enabled_group(const L3If& iface) {
  for (const HsrpGroup& g : iface.hsrp.groups)
    if (g.enabled) return &g;
  return nullptr;
}

bool ospf_joined(const IpStack& ip, const L3If& iface) {
  if (!ip.ospf) return false;
  if (iface.ospf.area && iface.ospf.area->first == ip.ospf->pid) return true;
  if (!iface.v4) return false;
  const uint32_t a = iface.v4->addr.value;
  return std::any_of(ip.ospf->networks.begin(), ip.ospf->networks.end(), [&](const OspfNetwork& n) {
    return ((a ^ std::get<0>(n).value) & ~std::get<1>(n).value) == 0;
  });
}

}  // namespace

bool joined_multicast_group(const World& world, DeviceKey dev, std::size_t iface, Ipv4Addr group) {
  const IpStack* ip = ip_stack(world, dev);
  const L3If* in = ip_interface(world, dev, iface);
  if (!ip || !in) return false;
  switch (group.value) {
    case 0xE000'0005u:
    case 0xE000'0006u:
      return ospf_joined(*ip, *in);
    case 0xE000'0002u:
      return first_enabled_group(*in) && in->hsrp.version != 2;
    case 0xE000'0066u:
      return first_enabled_group(*in) && in->hsrp.version == 2;
    case 0xE000'000Au:
      return eigrp_enabled_on_interface(world, dev, iface);
    case 0xE000'0009u:
      return rip_enabled_on_interface(world, dev, iface);
    default:
      return false;
  }
}

std::optional<SentTraffic> sent_traffic_of(const Ipv4Packet& packet, uint64_t now) {
  SentTraffic e;
  e.time = now;
  e.protocol = ip_protocol(packet.payload);
  // For a broadcast or multicast destination the remote address keeps its default, so
  // record_sent_traffic merges such packets when protocol and ports agree.
  if (packet.dst != kLimitedBroadcast && !is_multicast(packet.dst)) e.remote = packet.dst;
  if (const auto* udp = std::get_if<UdpDatagram>(&packet.payload)) {
    e.local_port = udp->src_port;
    e.remote_port = udp->dst_port;
    return e;
  }
  if (const auto* tcp = std::get_if<TcpSegment>(&packet.payload)) {
    e.local_port = tcp->src_port;
    e.remote_port = tcp->dst_port;
    return e;
  }
  if (const auto* icmp = std::get_if<IcmpMessage>(&packet.payload)) {
    if (const auto* echo = std::get_if<IcmpEchoRequest>(icmp)) {
      // The echo identifier stands in for the local port, so a series of pings with one identifier
      // to one address shares a single entry.
      e.local_port = echo->id;
      e.remote_port = 0;
      return e;
    }
  }
  return std::nullopt;
}

void record_sent_traffic(std::vector<SentTraffic>& list, const SentTraffic& entry) {
  // Adding to the old time avoids a subtraction that would wrap if s.time were later than
  // entry.time. An entry exactly 60 s old is dropped.
  std::erase_if(list, [&](const SentTraffic& s) { return s.time + 60'000'000 <= entry.time; });
  for (SentTraffic& s : list) {
    if (s.protocol == entry.protocol && s.local_port == entry.local_port && s.remote_port == entry.remote_port &&
        s.remote == entry.remote) {
      s.time = entry.time;
      return;
    }
  }
  // Making room before appending keeps the list at 256 entries. A refresh above changes the time
  // but not the position, so the front is the entry added first.
  if (list.size() >= 256) list.erase(list.begin());
  list.push_back(entry);
}

}  // namespace qmx
