// IPv6 local delivery: echo requests are answered, neighbour discovery goes
// to its handlers, DHCPv6 to the client or the server, OSPFv3 to its engine,
// and echo replies and errors to the ping job that waits for them.
#include <string>

#include "sim/devices/device_kind.h"
#include "sim/hooks.h"
#include "sim/ipv4/ip_interface.h"
#include "sim/ipv6/ipv6.h"
#include "sim/ipv6/ping6.h"
#include "sim/kernel/world.h"

namespace qmx {

namespace {

// Hands a packet that has reached its destination device to the code that consumes it, chosen by
// which alternative the payload variant holds. deliver_ipv6_locally is the entry point: it checks
// the interface, marks the current record, then passes UDP and ICMPv6 on to the helpers here. A
// UDP segment needs both a DHCPv6 payload and a matching port; anything else ends as a note.
// Nothing is returned, so results show only in World.
void deliver_udp(World& world, DeviceKey dev, std::size_t iface, const Ipv6Packet& packet, const UdpDatagram& udp) {
  world.note_in_owned(4, "UDP segment, destination port " + std::to_string(udp.dst_port) + ".");
  if (const auto* m = std::get_if<Dhcpv6Message>(&udp.payload)) {
    if (udp.dst_port == kDhcpv6ClientPort) {
      dhcpv6_client_received(world, dev, iface, packet, *m);
      return;
    }
    if (udp.dst_port == kDhcpv6ServerPort) {
      dhcpv6_server_received(world, dev, iface, packet, *m);
      return;
    }
  }
  world.note_in_outcome(4, "No IPv6 service listens on this UDP port.");
}

void answer_echo(World& world, DeviceKey dev, const Ipv6Packet& packet, const Icmp6EchoRequest& echo) {
  world.note_out(3, "ICMPv6 echo request: reply.");
  // A request sent to something other than an own address, such as a multicast group, leaves the
  // source as ::, the form ping6_job_step also passes to send_ipv6.
  const Ipv6Addr src = is_own_ipv6_address(world, dev, packet.dst) ? packet.dst : Ipv6Addr{};
  const uint8_t hops = is_host_kind(world.device(dev).kind) ? 128 : 64;
  send_ipv6(world, dev, Ipv6Packet{src, packet.src, hops, Icmp6Message{Icmp6EchoReply{echo.id, echo.seq, echo.size}}});
}

void deliver_icmpv6(World& world, DeviceKey dev, std::size_t iface, const Ipv6Packet& packet, const Icmp6Message& m) {
  // The branches are chosen at compile time, one per message type. A type added to the variant
  // without its own branch falls into the last one.
  std::visit(
      [&](const auto& msg) {
        using M = std::decay_t<decltype(msg)>;
        if constexpr (std::is_same_v<M, Icmp6EchoRequest>) {
          answer_echo(world, dev, packet, msg);
        } else if constexpr (std::is_same_v<M, RouterSolicitation>) {
          on_router_solicitation(world, dev, iface, packet);
        } else if constexpr (std::is_same_v<M, RouterAdvertisement>) {
          on_router_advertisement(world, dev, iface, packet, msg);
        } else if constexpr (std::is_same_v<M, NeighborSolicitation>) {
          on_neighbor_solicitation(world, dev, iface, packet, msg);
        } else if constexpr (std::is_same_v<M, NeighborAdvertisement>) {
          on_neighbor_advertisement(world, dev, iface, packet, msg);
        } else if constexpr (std::is_same_v<M, Icmp6EchoReply>) {
          // The round trip goes in as 0 because only the job knows when the echo left.
          ping6_answer_received(world, dev, msg.id, msg.seq, ping6::Reply{msg.size, 0, packet.src});
        } else if constexpr (std::is_same_v<M, Icmp6DestUnreachable>) {
          // Errors quoting something other than an echo carry no id and sequence, and are dropped
          // here. The address reported is that of the node that sent the error, not the ping's
          // target.
          if (msg.orig.echo)
            ping6_answer_received(world, dev, msg.orig.echo->first, msg.orig.echo->second,
                                  ping6::Unreachable{packet.src});
        } else {
          if (msg.orig.echo)
            ping6_answer_received(world, dev, msg.orig.echo->first, msg.orig.echo->second,
                                  ping6::TimeExceeded{packet.src});
        }
      },
      m);
}

}  // namespace

void deliver_ipv6_locally(World& world, DeviceKey dev, std::size_t iface, Ipv6Packet packet) {
  if (!ip_interface(world, dev, iface)) return;
  // Set before the payload is examined, so a packet that finds no service gets it too.
  if (world.current_record) world.current_record->outcome = outcome::Processed{};
  if (std::holds_alternative<Ospf3Packet>(packet.payload)) {
    ospf6_receive(world, dev, iface, packet);
    return;
  }
  if (const auto* udp = std::get_if<UdpDatagram>(&packet.payload)) {
    deliver_udp(world, dev, iface, packet, *udp);
    return;
  }
  if (const auto* icmp = std::get_if<Icmp6Message>(&packet.payload)) {
    deliver_icmpv6(world, dev, iface, packet, *icmp);
    return;
  }
  world.note_in_outcome(4, "No IPv6 service for this protocol.");
}

}  // namespace qmx
