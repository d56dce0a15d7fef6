// The frame: what travels on a simulated link. Frames live only in memory
// (in flight, and copied into trace records); they are never saved.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "pdu/addr.h"
#include "pdu/ipv4.h"
#include "pdu/ipv6.h"

namespace qmx {

enum class ArpOp : uint8_t { Request, Reply };
inline constexpr std::array<std::string_view, 2> kArpOpNames{"Request", "Reply"};
constexpr const auto& enum_names(ArpOp) { return kArpOpNames; }

struct ArpPacket {
  ArpOp op = ArpOp::Request;
  MacAddr sender_mac{};
  Ipv4Addr sender_ip{};
  MacAddr target_mac{};
  Ipv4Addr target_ip{};

  bool operator==(const ArpPacket&) const = default;
};

struct BridgeId {
  uint16_t priority = 0;
  MacAddr mac{};

  auto operator<=>(const BridgeId&) const = default;
  bool operator==(const BridgeId&) const = default;
};

// The per-VLAN spanning-tree BPDU.
struct Bpdu {
  BridgeId root{};
  uint32_t cost = 0;  // root path cost
  BridgeId bridge{};  // the sender
  uint16_t vlan = 0;
  uint16_t port = 0;  // port priority in the high byte, port number in the low byte
  uint16_t message_age = 0;
  uint16_t max_age = 0;
  uint16_t hello = 0;
  uint16_t forward_delay = 0;
  bool tc = false;  // topology change

  bool operator==(const Bpdu&) const = default;
};

using FramePayload = std::variant<ArpPacket, Ipv4Packet, Ipv6Packet, Bpdu>;
inline constexpr std::array<std::string_view, 4> kFramePayloadNames{"Arp", "Ipv4", "Ipv6", "Bpdu"};
constexpr const auto& variant_names(const FramePayload&) { return kFramePayloadNames; }

// The protocol class of a frame: the event list's Type column and filters.
enum class PduKind : uint8_t {
  Arp,
  Icmp,
  Icmpv6,
  Ndp,
  Udp,
  Tcp,
  Dhcp,
  Dns,
  Http,
  Telnet,
  Ssh,
  Stp,
  Ospf,
  Radius,
  Capwap,
  Hsrp,
  Ntp,
  Syslog,
  Tftp,
  Tacacs,
  Ftp,
  Smtp,
  Pop3,
  Dhcpv6,
  Rip,
  Eigrp,
  Iot,
};
inline constexpr std::size_t kPduKindCount = 27;
inline constexpr std::array<std::string_view, kPduKindCount> kPduKindMemberNames{
    "Arp",    "Icmp",   "Icmpv6", "Ndp",  "Udp",    "Tcp",    "Dhcp", "Dns",   "Http",
    "Telnet", "Ssh",    "Stp",    "Ospf", "Radius", "Capwap", "Hsrp", "Ntp",   "Syslog",
    "Tftp",   "Tacacs", "Ftp",    "Smtp", "Pop3",   "Dhcpv6", "Rip",  "Eigrp", "Iot"};
constexpr const auto& enum_names(PduKind) { return kPduKindMemberNames; }
// The names the event list shows.
inline constexpr std::array<std::string_view, kPduKindCount> kPduKindNames{
    "ARP",    "ICMP",    "ICMPv6", "NDP",  "UDP",    "TCP",    "DHCP", "DNS",   "HTTP",
    "Telnet", "SSH",     "STP",    "OSPF", "RADIUS", "CAPWAP", "HSRP", "NTP",   "Syslog",
    "TFTP",   "TACACS+", "FTP",    "SMTP", "POP3",   "DHCPv6", "RIP",  "EIGRP", "IoT"};
constexpr std::string_view pdu_kind_name(PduKind kind) {
  auto i = static_cast<std::size_t>(kind);
  return i < kPduKindNames.size() ? kPduKindNames[i] : std::string_view{};
}

// The class of a TCP segment, by its ports only: 1883 on either side is IoT,
// otherwise the smaller port names the service.
PduKind tcp_pdu_kind(uint16_t src_port, uint16_t dst_port);
// The class of a UDP datagram, by its payload only.
PduKind udp_pdu_kind(const UdpPayload& payload);

struct Frame {
  MacAddr dst{};
  MacAddr src{};
  std::optional<uint16_t> tag{};  // 802.1Q VLAN id; none for an untagged frame
  FramePayload payload{};

  PduKind pdu_kind() const;
  // The one-line text of the event list and the trace, for example
  // "192.168.1.10 → 10.0.0.5 TCP 1025→80 SYN".
  std::string summary() const;

  bool operator==(const Frame&) const = default;
};

}  // namespace qmx
