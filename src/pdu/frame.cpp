/*
 * Sorts frames into kinds and writes a one-line summary of each. Both start from Frame and visit
 * the payload, then go down through the IPv4 or IPv6 helpers to the transport and, for UDP, to the
 * application message. UDP is classified by the message type it holds, TCP by its port numbers.
 * Several texts and kinds are looked up by a variant's index, so the tables here must keep the
 * order of the variants' alternatives.
 */
#include "pdu/frame.h"

#include <algorithm>

#include "pdu/names.h"

namespace qmx {
namespace {

// Merges a set of lambdas into one visitor by inheriting all their call operators. It has no
// deduction guide, so `Overloaded{...}` relies on C++20 working out the template arguments of an
// aggregate.
template <class... Fs>
struct Overloaded : Fs... {
  using Fs::operator()...;
};

constexpr std::string_view kArrow = "\u2192";  // →

std::string str(std::string_view s) { return std::string(s); }

// Written without spaces around the arrow, unlike the addresses in Frame::summary: "1025→80".
std::string ports_text(uint16_t src, uint16_t dst) {
  return std::to_string(src) + str(kArrow) + std::to_string(dst);
}

std::string udp_text(const UdpDatagram& d) {
  // std::visit needs the same return type from every handler, so each one builds a std::string.
  // Only plain data needs the ports, so only that handler captures the datagram.
  return std::visit(
      Overloaded{
          [](const DhcpMessage& m) { return "DHCP " + str(enum_name(m.op)); },
          [](const DnsMessage& m) { return str(m.response ? "DNS response " : "DNS query ") + m.name; },
          [](const RadiusMessage& m) { return "RADIUS " + str(enum_name(m.code)) + " " + m.user; },
          [](const CapwapMessage& m) { return "CAPWAP " + str(kCapwapMessageTitles[m.index()]); },
          [](const HsrpMessage& m) {
            return "HSRP " + str(enum_name(m.op)) + " group " + std::to_string(m.group);
          },
          [](const NtpMessage& m) { return "NTP " + str(enum_name(m.mode)); },
          [](const SyslogMessage& m) { return "Syslog " + m.text; },
          [](const TftpMessage& m) { return "TFTP " + str(kTftpMessageTitles[m.index()]); },
          [](const Dhcpv6Message& m) {
            // `kind` is an enum, not a variant, so its numeric value is the index: the title table
            // must follow the enum's order and cover each of its values.
            return "DHCPv6 " + str(kDhcpv6KindTitles[static_cast<size_t>(m.kind)]);
          },
          [](const RipMessage& m) {
            // A version 2 response with three entries reads "RIP v2 response, 3 routes"; a request
            // stops after the word, without a count.
            std::string v = "RIP v" + std::to_string(m.version);
            if (!m.response) return v + " request";
            return v + " response, " + std::to_string(m.entries.size()) + " routes";
          },
          [&d](const UdpData&) { return "UDP " + ports_text(d.src_port, d.dst_port); },
      },
      d.payload);
}

std::string ipv4_text(const Ipv4Packet& p) {
  return std::visit(Overloaded{
                        [](const IcmpMessage& m) -> std::string {
                          // Looked up by position, so this order must match the alternatives of
                          // IcmpMessage; swapping two there would still compile and mislabel both.
                          constexpr std::array<std::string_view, 4> texts{
                              "ICMP echo request", "ICMP echo reply", "ICMP unreachable",
                              "ICMP time exceeded"};
                          return str(texts[m.index()]);
                        },
                        [](const UdpDatagram& d) { return udp_text(d); },
                        [](const TcpSegment& s) {
                          return "TCP " + ports_text(s.src_port, s.dst_port) + " " + s.flags.to_text();
                        },
                        [](const OspfPacket& o) -> std::string {
                          // Matched by position to the OSPF body alternatives. The index is not
                          // the protocol's type number: an LS update is type 4 but stands at index
                          // 2.
                          constexpr std::array<std::string_view, 4> texts{"OSPF hello", "OSPF DBD",
                                                                          "OSPF LSU", "OSPF LSAck"};
                          return str(texts[o.body.index()]);
                        },
                        [](const EigrpPacket& e) { return "EIGRP " + str(variant_name(e.op)); },
                    },
                    p.payload);
}

PduKind ipv4_kind(const Ipv4Packet& p) {
  return std::visit(Overloaded{
                        [](const IcmpMessage&) { return PduKind::Icmp; },
                        [](const UdpDatagram& d) { return udp_pdu_kind(d.payload); },
                        [](const TcpSegment& s) { return tcp_pdu_kind(s.src_port, s.dst_port); },
                        [](const OspfPacket&) { return PduKind::Ospf; },
                        [](const EigrpPacket&) { return PduKind::Eigrp; },
                    },
                    p.payload);
}

// Neighbour discovery travels inside ICMPv6, so is_ndp separates it from echo and error messages.
// OSPFv3 shares the Ospf kind with its IPv4 form.
PduKind ipv6_kind(const Ipv6Packet& p) {
  return std::visit(Overloaded{
                        [](const Icmp6Message& m) { return is_ndp(m) ? PduKind::Ndp : PduKind::Icmpv6; },
                        [](const UdpDatagram& d) { return udp_pdu_kind(d.payload); },
                        [](const TcpSegment& s) { return tcp_pdu_kind(s.src_port, s.dst_port); },
                        [](const Ospf3Packet&) { return PduKind::Ospf; },
                    },
                    p.payload);
}

}  // namespace

PduKind tcp_pdu_kind(uint16_t src_port, uint16_t dst_port) {
  // Tested on both ports before the switch, since the lower port alone could hide it: with ports
  // 1024 and 1883 the minimum is 1024, which would fall through to Tcp.
  if (src_port == 1883 || dst_port == 1883) return PduKind::Iot;
  // The lower port is taken as the service side, so both directions of a connection get the same
  // kind: 49152 to 80 and 80 to 49152 are both Http.
  switch (std::min(src_port, dst_port)) {
    case 21:
      return PduKind::Ftp;
    case 22:
      return PduKind::Ssh;
    case 23:
      return PduKind::Telnet;
    case 25:
      return PduKind::Smtp;
    case 49:
      return PduKind::Tacacs;
    case 80:
      return PduKind::Http;
    case 110:
      return PduKind::Pop3;
    default:
      return PduKind::Tcp;
  }
}

PduKind udp_pdu_kind(const UdpPayload& payload) {
  constexpr std::array<PduKind, 11> kinds{PduKind::Dhcp,   PduKind::Dns, PduKind::Radius, PduKind::Capwap,
                                          PduKind::Hsrp,   PduKind::Ntp, PduKind::Syslog, PduKind::Tftp,
                                          PduKind::Dhcpv6, PduKind::Rip, PduKind::Udp};
  // Catches an alternative added without a kind, but checks the count alone; the order of the
  // entries has to be kept by hand.
  static_assert(kinds.size() == std::variant_size_v<UdpPayload>);
  return kinds[payload.index()];
}

PduKind Frame::pdu_kind() const {
  return std::visit(Overloaded{
                        [](const ArpPacket&) { return PduKind::Arp; },
                        [](const Ipv4Packet& p) { return ipv4_kind(p); },
                        [](const Ipv6Packet& p) { return ipv6_kind(p); },
                        [](const Bpdu&) { return PduKind::Stp; },
                    },
                    payload);
}

std::string Frame::summary() const {
  return std::visit(
      Overloaded{
          [](const ArpPacket& a) {
            // Any operation other than a request takes the "is at" wording below.
            if (a.op == ArpOp::Request) {
              return "ARP who has " + a.target_ip.to_text() + "? tell " + a.sender_ip.to_text();
            }
            return "ARP " + a.sender_ip.to_text() + " is at " + format_mac(a.sender_mac);
          },
          [](const Ipv4Packet& p) {
            return p.src.to_text() + " " + str(kArrow) + " " + p.dst.to_text() + " " + ipv4_text(p);
          },
          [this](const Ipv6Packet& p) {
            // DHCPv6 is the one payload spelled out by message here; the rest show the name of
            // their kind. That is why this handler captures `this`: pdu_kind() works on the whole
            // frame.
            std::string head = p.src.to_text() + " " + str(kArrow) + " " + p.dst.to_text() + " ";
            if (const auto* udp = std::get_if<UdpDatagram>(&p.payload)) {
              if (const auto* m = std::get_if<Dhcpv6Message>(&udp->payload)) {
                return head + "DHCPv6 " + str(kDhcpv6KindTitles[static_cast<size_t>(m->kind)]);
              }
            }
            return head + str(pdu_kind_name(pdu_kind()));
          },
          [](const Bpdu& b) {
            // Gives the root's MAC without its priority, so two BPDUs that differ only in root
            // priority read the same.
            return "STP BPDU vlan " + std::to_string(b.vlan) + " root " + format_mac(b.root.mac);
          },
      },
      payload);
}

}  // namespace qmx
