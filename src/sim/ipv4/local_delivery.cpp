// IPv4 local delivery: the single entry through which a device consumes a
// packet addressed to itself. ICMP is answered or handed to the device's
// jobs here; UDP goes to the services by port and payload, TCP to the
// simulated TCP, OSPF and EIGRP to the routing engines.
#include <string>

#include "sim/ipv4/forward.h"
#include "sim/hooks.h"
#include "sim/ipv4/ip_interface.h"
#include "sim/kernel/world.h"

namespace qmx {

namespace {

void icmp_delivered(World& world, DeviceKey dev, const Ipv4Packet& packet, const IcmpMessage& message) {
  if (const auto* echo = std::get_if<IcmpEchoRequest>(&message)) {
    world.note_out(3, "ICMP echo request: reply with an echo reply.");
    IpStack& ip = *ip_stack_mut(world, dev);
    ip.next_id = static_cast<uint16_t>(ip.next_id + 1);
    const Ipv4Addr src = is_own_ipv4_address(world, dev, packet.dst) ? packet.dst : Ipv4Addr{};
    Ipv4Packet reply{src, packet.src, static_cast<uint8_t>(ip.host ? 128 : 255), ip.next_id,
                     IcmpMessage{IcmpEchoReply{echo->id, echo->seq, echo->size}}};
    send_ipv4(world, dev, std::move(reply));
    return;
  }
  world.note_in(3, "ICMP message for a local application.");
  world.job_answer_received(dev, packet, message);
}

// Whether a receiver took the datagram.
bool udp_dispatch(World& world, DeviceKey dev, std::size_t iface, const Ipv4Packet& packet,
                  const UdpDatagram& udp) {
  const uint16_t port = udp.dst_port;
  const UdpPayload& body = udp.payload;
  if (const auto* dns = std::get_if<DnsMessage>(&body); dns && port == 53 && !dns->response) {
    dns_query_received(world, dev, packet, udp);
    return true;
  }
  if (const auto* dhcp = std::get_if<DhcpMessage>(&body)) {
    if (port == 67) {
      dhcp_server_received(world, dev, iface, packet, udp);
      return true;
    }
    if (port == 68) {
      dhcp_client_received(world, dev, packet, *dhcp);
      return true;
    }
  }
  switch (body.index()) {
    case 1: {
      const auto& dns = std::get<DnsMessage>(body);
      if (!dns.response) return false;
      dns_response_received(world, dev, packet.src, dns);
      return true;
    }
    case 2:
      if (port != 1645 && port != 1812) return false;
      radius_message_received(world, dev, packet, udp.src_port, std::get<RadiusMessage>(body));
      return true;
    case 3:
      if (port != 5246) return false;
      capwap_message_received(world, dev, packet.src, std::get<CapwapMessage>(body));
      return true;
    case 4:
      if (port != 1985) return false;
      hsrp_message_received(world, dev, iface, packet.src, std::get<HsrpMessage>(body));
      return true;
    case 5:
      if (port != 123) return false;
      ntp_message_received(world, dev, packet, std::get<NtpMessage>(body));
      return true;
    case 6:
      if (port != 514) return false;
      syslog_server_receive(world, dev, packet.src, std::get<SyslogMessage>(body));
      return true;
    case 7: {
      const auto& tftp = std::get<TftpMessage>(body);
      const bool request =
          std::holds_alternative<TftpReadRequest>(tftp) || std::holds_alternative<TftpWriteRequest>(tftp);
      if (!request) {
        tftp_client_reply(world, dev, packet.src, port, tftp);
        return true;
      }
      if (port != 69) return false;
      tftp_server_receive(world, dev, packet.src, packet.dst, udp.src_port, tftp);
      return true;
    }
    case 9:
      if (port != 520) return false;
      rip_message_received(world, dev, iface, packet.src, std::get<RipMessage>(body));
      return true;
    case 10: {
      if (!udp_service_listening(world, dev, port)) return false;
      world.note_in_owned(7, "A service listens on UDP port " + std::to_string(port) + "; it ignores the " +
                                 std::to_string(std::get<UdpData>(body).len) + " bytes of data.");
      return true;
    }
    default:
      return false;
  }
}

void udp_delivered(World& world, DeviceKey dev, std::size_t iface, const Ipv4Packet& packet,
                   const UdpDatagram& udp) {
  world.note_in_owned(4, "UDP segment, destination port " + std::to_string(udp.dst_port) + ".");
  if (udp_dispatch(world, dev, iface, packet, udp)) return;
  world.note_in_outcome_owned(4, "No service listens on UDP port " + std::to_string(udp.dst_port) + ".");
  // Broadcasts, multicasts and the like draw no port unreachable: one
  // datagram to a subnet would otherwise be answered by every host on it.
  if (!icmp_error_allowed(world, dev, iface, packet)) return;
  send_icmp_error(world, dev, iface, packet.src, IcmpDestUnreachable{UnreachCode::Port, orig_info(packet)});
}

}  // namespace

void deliver_ipv4_locally(World& world, DeviceKey dev, std::size_t iface, Ipv4Packet packet) {
  if (!ip_stack(world, dev)) return;
  if (world.current_record) world.current_record->outcome = outcome::Processed{};
  switch (packet.payload.index()) {
    case 0:
      icmp_delivered(world, dev, packet, std::get<IcmpMessage>(packet.payload));
      return;
    case 1:
      udp_delivered(world, dev, iface, packet, std::get<UdpDatagram>(packet.payload));
      return;
    case 2:
      tcp_segment_received(world, dev, packet);
      return;
    case 3:
      ospf_packet_received(world, dev, iface, packet.src, std::get<OspfPacket>(packet.payload));
      return;
    default:
      eigrp_packet_received(world, dev, iface, packet.src, packet.dst, std::get<EigrpPacket>(packet.payload));
      return;
  }
}

}  // namespace qmx
