#include "sim/ipv4/ip_output.h"

#include <string>

#include "sim/devices/device_kind.h"
#include "sim/ipv4/forward.h"
#include "sim/hooks.h"
#include "sim/ipv4/ip_interface.h"
#include "sim/ipv4/route_table.h"
#include "sim/l2/switch.h"
#include "sim/kernel/world.h"

namespace qmx {

bool send_ipv4(World& world, DeviceKey dev, Ipv4Packet packet) {
  const IpStack* ip = ip_stack(world, dev);
  if (!ip) return false;
  const Ipv4Addr dst = packet.dst;
  if (dst.octets()[0] == 127 || is_own_ipv4_address(world, dev, dst)) {
    if (packet.src == Ipv4Addr{}) packet.src = dst;
    world.schedule(ev::Ipv4Local{dev, std::move(packet)}, kLocalDeliveryDelay);
    return true;
  }
  if (dst == kLimitedBroadcast) {
    for (std::size_t i = 0; i < ip->ifaces.size(); ++i) {
      if (!ip_interface_is_up(world, dev, i)) continue;
      output_ipv4(world, dev, i, kLimitedBroadcast, std::move(packet));
      return true;
    }
    return false;
  }
  const auto route = lookup_route(world, dev, dst);
  if (!route) {
    world.note_out_owned(3, "No route to " + dst.to_text() + ".");
    return false;
  }
  if (packet.src == Ipv4Addr{}) {
    if (const auto& v4 = ip->ifaces[route->iface].v4) packet.src = v4->addr;
  }
  output_ipv4(world, dev, route->iface, route->next_hop, std::move(packet));
  return true;
}

namespace {

std::optional<MacAddr> next_hop_mac(const World& world, DeviceKey dev, const L3If& iface, Ipv4Addr n) {
  static constexpr MacAddr kAllOnes{{0xff, 0xff, 0xff, 0xff, 0xff, 0xff}};
  if (n == kLimitedBroadcast) return kAllOnes;
  if (iface.v4 && directed_broadcast(*iface.v4) == n) return kAllOnes;
  if (const auto* p = std::get_if<bind::Port>(&iface.bind)) {
    const Device& d = world.device(dev);
    if (p->port < d.ports.size() && d.ports[p->port].medium == Medium::Serial) return kAllOnes;
  }
  if (is_multicast(n)) {
    const auto o = n.octets();
    return MacAddr{{0x01, 0x00, 0x5e, static_cast<uint8_t>(o[1] & 0x7f), o[2], o[3]}};
  }
  return arp_lookup(world, dev, n);
}

bool waits_for_arp(const IpStack& ip, const Ipv4Packet& packet) {
  return ip.host || std::holds_alternative<OspfPacket>(packet.payload) ||
         std::holds_alternative<EigrpPacket>(packet.payload);
}

}  // namespace

void output_ipv4(World& world, DeviceKey dev, std::size_t iface, Ipv4Addr next_hop, Ipv4Packet packet,
                 std::optional<ArrivedOn> arrived) {
  const L3If* egress = ip_interface(world, dev, iface);
  if (!egress) return;
  // Taken before NAT: the error about a packet the next hop will not take
  // goes to its sender as it was sent.
  struct ErrorTo {
    Ipv4Addr to;
    OrigInfo quoted;
  };
  std::optional<ErrorTo> error_to;
  if (arrived && arp_went_unanswered(world, dev, next_hop) && icmp_error_allowed(world, dev, arrived->iface, packet))
    error_to = ErrorTo{packet.src, orig_info(packet)};
  if (egress->nat != NatRole::Outside) {
    if (!check_interface_acl(world, dev, iface, AclDirection::Outbound, packet)) return;
  } else if (!egress->acl_out) {
    auto translated = nat_translate_outbound(world, dev, std::move(packet), iface);
    if (!translated) return;
    packet = std::move(*translated);
  } else {
    // Inside to outside a router translates first and filters after, so the
    // outside interface's outbound list sees the inside global source.
    const Ipv4Addr sent_from = packet.src;
    const OrigInfo as_sent = orig_info(packet);
    auto translated = nat_translate_outbound(world, dev, std::move(packet), iface);
    if (!translated) return;
    packet = std::move(*translated);
    if (!check_translated_outbound_acl(world, dev, iface, packet, sent_from, as_sent)) return;
  }
  Device& d = world.device(dev);
  if (is_host_kind(d.kind)) {
    if (auto sent = sent_traffic_of(packet, world.clock)) record_sent_traffic(d.services.firewall.sent_traffic, *sent);
  }
  IpStack& ip = *d.l3;
  const L3If& out = ip.ifaces[iface];
  if (auto mac = next_hop_mac(world, dev, out, next_hop)) {
    send_frame_on_interface(world, dev, iface, Frame{*mac, out.mac, std::nullopt, std::move(packet)});
    return;
  }
  if (waits_for_arp(ip, packet)) {
    world.note_out_owned(2, next_hop.to_text() + " is not in the ARP cache; queue the packet and send an ARP request.");
    ip.pending.push_back(Pending{iface, next_hop, std::move(packet), world.clock});
  } else if (error_to) {
    world.note_out_owned(2, next_hop.to_text() + " did not answer ARP; drop the packet, send ICMP host unreachable "
                                                 "and ask again.");
    world.set_trace_outcome("ARP resolution failed.");
    send_arp_request(world, dev, iface, next_hop, 1);
    send_icmp_error(world, dev, arrived->iface, error_to->to,
                    IcmpDestUnreachable{UnreachCode::Host, std::move(error_to->quoted)});
    return;
  } else {
    world.note_out_owned(2, next_hop.to_text() + " is not in the ARP cache; drop the packet and send an ARP request.");
    world.set_trace_outcome("Waiting for ARP resolution.");
  }
  send_arp_request(world, dev, iface, next_hop, 1);
}

void send_frame_on_interface(World& world, DeviceKey dev, std::size_t iface, Frame frame) {
  const L3If* i = ip_interface(world, dev, iface);
  if (!i) return;
  const std::size_t ports = world.device(dev).ports.size();
  switch (i->bind.index()) {
    case 0: {
      const std::size_t p = std::get<bind::Port>(i->bind).port;
      if (p >= ports) return;
      frame.tag.reset();
      world.transmit(dev, p, std::move(frame));
      return;
    }
    case 1: {
      const auto& sub = std::get<bind::Sub>(i->bind);
      if (sub.port >= ports) return;
      frame.tag = sub.vlan && !sub.native ? sub.vlan : std::nullopt;
      if (frame.tag)
        world.note_out_owned(2, "Subinterface " + i->name.short_text() + " tags the frame with VLAN " +
                                    std::to_string(*frame.tag) + ".");
      world.transmit(dev, sub.port, std::move(frame));
      return;
    }
    case 2:
      if (!world.device(dev).l2) return;
      switch_frame(world, dev, std::nullopt, std::get<bind::Svi>(i->bind).vlan, std::move(frame));
      return;
    default:
      return;
  }
}

}  // namespace qmx
