// The receive rules of a routed interface for IPv6 (deliver, forward or
// drop), forwarding with its hop-limit and no-route answers, and the send
// entry for everything the device originates.
#include <string>

#include "sim/devices/device_kind.h"
#include "sim/hooks.h"
#include "sim/ipv4/ip_interface.h"
#include "sim/ipv4/ip_output.h"
#include "sim/ipv6/ipv6.h"
#include "sim/kernel/world.h"

namespace qmx {

namespace {

// Only destination unreachable and time exceeded count as errors here. Echo and neighbour
// discovery messages, like payloads that are not ICMPv6, give false, so they may still be answered
// with an error.
bool is_icmpv6_error(const Ipv6Packet& p) {
  const auto* m = std::get_if<Icmp6Message>(&p.payload);
  return m && (std::holds_alternative<Icmp6DestUnreachable>(*m) || std::holds_alternative<Icmp6TimeExceeded>(*m));
}

// An error carries this summary of the offending packet rather than the packet itself. The echo
// field is filled for an echo request alone, where id and sequence number tell one probe from
// another; for other payloads it stays empty.
Orig6Info quote(const Ipv6Packet& p) {
  Orig6Info o{p.src, p.dst, std::nullopt};
  if (const auto* m = std::get_if<Icmp6Message>(&p.payload))
    if (const auto* echo = std::get_if<Icmp6EchoRequest>(m)) o.echo = std::pair{echo->id, echo->seq};
  return o;
}

// An error never answers another error, nor a packet whose source cannot
// take an answer (:: or a multicast group): two routers would otherwise
// trade errors, and one packet to a group would draw an answer from each.
void answer_with_error(World& world, DeviceKey dev, const Ipv6Packet& offending, Icmp6Message error) {
  if (is_icmpv6_error(offending) || offending.src.is_unspecified() || is_multicast6(offending.src)) return;
  // The source is left as :: because the interface the answer leaves by is not known yet;
  // send_ipv6 fills it in after the route lookup. Its result is ignored, so without a route back
  // to the sender the error is dropped.
  send_ipv6(world, dev, Ipv6Packet{Ipv6Addr{}, offending.src, 64, std::move(error)});
}

// An address of any interface counts, not just one of the interface the packet came in on. The
// groups below depend on the device's role or on what runs on the receiving interface.
bool for_this_device(const World& world, DeviceKey dev, std::size_t iface, const Ipv6Addr& dst) {
  if (is_own_ipv6_address(world, dev, dst) || dst == all_nodes6()) return true;
  // Dereferenced without a check: ipv6_received has already returned when the interface does not
  // exist.
  const L3If& in = *ip_interface(world, dev, iface);
  if (dst == all_dhcp_servers6() && in.v6.dhcp6_server) return true;
  if (dst == all_routers6() && is_ipv6_router(world, dev)) return true;
  static const Ipv6Addr kOspf5 = Ipv6Addr::from_groups({0xff02, 0, 0, 0, 0, 0, 0, 5});
  static const Ipv6Addr kOspf6 = Ipv6Addr::from_groups({0xff02, 0, 0, 0, 0, 0, 0, 6});
  if (dst == kOspf5 || dst == kOspf6) {
    for (std::size_t i : ospf6_active_interfaces(world, dev))
      if (i == iface) return true;
    return false;
  }
  return find_solicited_node_interface(world, dev, dst).has_value();
}

}  // namespace

void ipv6_received(World& world, DeviceKey dev, std::size_t iface, Ipv6Packet packet) {
  if (!ip_interface(world, dev, iface)) return;
  // link_local_address gives none exactly when IPv6 is inactive on the interface, so it doubles as
  // the test for that.
  if (!link_local_address(world, dev, iface)) {
    world.note_in_outcome(3, "IPv6 is not enabled on this interface.");
    return;
  }
  if (world.current_record)
    world.note_in_owned(3, "IPv6 packet " + packet.src.to_text() + " → " + packet.dst.to_text() + " (hop limit " +
                               std::to_string(packet.hop_limit) + ").");
  if (for_this_device(world, dev, iface, packet.dst)) {
    const Device& d = world.device(dev);
    const auto* icmp = std::get_if<Icmp6Message>(&packet.payload);
    const bool nd = icmp && is_ndp(*icmp);
    // Neighbour discovery skips the host firewall: if it could be blocked, neighbours could no
    // longer resolve this host's address, and even permitted traffic would stop.
    if (is_host_kind(d.kind) && d.services.firewall.v6_on && !nd &&
        !host_firewall6_allows(world, dev, packet, "IPv6 firewall"))
      return;
    deliver_ipv6_locally(world, dev, iface, std::move(packet));
    return;
  }
  const Ipv6Addr& dst = packet.dst;
  // This comes before the router check so that a router never forwards such a packet, whatever the
  // scope of the multicast group.
  if (is_multicast6(dst) || is_link_local6(dst)) {
    world.note_in_outcome(3, "IPv6 multicast/link-local not for this device.");
    return;
  }
  if (!is_ipv6_router(world, dev)) {
    world.note_in_outcome(3, "Not for this device and IPv6 routing is off; dropped.");
    return;
  }
  forward_ipv6(world, dev, std::move(packet));
}

void forward_ipv6(World& world, DeviceKey dev, Ipv6Packet packet) {
  // A packet arriving with 1 would leave with 0, so it is answered instead; one arriving with 64
  // leaves with 63. The test also keeps the subtraction below from wrapping at 0.
  if (packet.hop_limit < 2) {
    world.note_in_outcome(3, "Hop limit expired; send ICMPv6 time exceeded.");
    answer_with_error(world, dev, packet, Icmp6Message{Icmp6TimeExceeded{quote(packet)}});
    return;
  }
  packet.hop_limit -= 1;
  const auto hop = lookup_route6(world, dev, packet.dst);
  if (!hop) {
    world.note_in_outcome_owned(3, "No IPv6 route to " + packet.dst.to_text() + "; send ICMPv6 unreachable.");
    answer_with_error(world, dev, packet, Icmp6Message{Icmp6DestUnreachable{UnreachCode::Net, quote(packet)}});
    return;
  }
  const L3If* out = ip_interface(world, dev, hop->iface);
  if (!out) return;
  world.note_out_owned(3, "IPv6 route lookup: forward " + packet.dst.to_text() + " out " + out->name.short_text() +
                              " (next hop " + hop->next_hop.to_text() + ").");
  if (world.current_record) world.current_record->outcome = outcome::Forwarded{};
  output_ipv6(world, dev, hop->iface, hop->next_hop, std::move(packet));
}

// True means the packet was queued for local delivery or handed to output_ipv6, not that it
// arrived.
bool send_ipv6(World& world, DeviceKey dev, Ipv6Packet packet) {
  if (!ip_stack(world, dev)) return false;
  // A host's stack always holds ::1, whatever its interfaces do: the first
  // thing a learner pings to see that IPv6 runs at all.
  const bool loopback = packet.dst == loopback6() && is_host_kind(world.device(dev).kind);
  if (loopback || is_own_ipv6_address(world, dev, packet.dst)) {
    // With source and destination equal, a reply to the packet is addressed to this device too and
    // takes this same branch, without a route.
    if (packet.src.is_unspecified()) packet.src = packet.dst;
    world.schedule(ev::Ipv6Local{dev, std::move(packet)}, kLocalDeliveryDelay);
    return true;
  }
  const auto hop = lookup_route6(world, dev, packet.dst);
  if (!hop) {
    world.note_out_owned(3, "No IPv6 route to " + packet.dst.to_text() + ".");
    return false;
  }
  // The choice needs the exit interface, so it has to follow the route lookup. A source the caller
  // has set is kept.
  if (packet.src.is_unspecified()) packet.src = choose_ipv6_source(world, dev, hop->iface, packet.dst);
  output_ipv6(world, dev, hop->iface, hop->next_hop, std::move(packet));
  return true;
}

}  // namespace qmx
