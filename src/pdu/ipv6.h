// The in-memory IPv6 packet that the IPv6 stack builds and reads; it is
// never saved.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <variant>

#include "pdu/addr.h"
#include "pdu/icmp6.h"
#include "pdu/ospf3.h"
#include "pdu/tcp.h"
#include "pdu/udp.h"

namespace qmx {

using Ipv6Payload = std::variant<Icmp6Message, UdpDatagram, TcpSegment, Ospf3Packet>;
inline constexpr std::array<std::string_view, 4> kIpv6PayloadNames{"Icmp6", "Udp", "Tcp", "Ospf3"};
constexpr const auto& variant_names(const Ipv6Payload&) { return kIpv6PayloadNames; }

struct Ipv6Packet {
  Ipv6Addr src{};  // :: lets the send path choose the source
  Ipv6Addr dst{};
  uint8_t hop_limit = 0;
  Ipv6Payload payload{};

  bool operator==(const Ipv6Packet&) const = default;
};

}  // namespace qmx
