// An IPv4 packet and its layer-4 payload.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <variant>

#include "pdu/addr.h"
#include "pdu/eigrp.h"
#include "pdu/icmp.h"
#include "pdu/ospf.h"
#include "pdu/tcp.h"
#include "pdu/udp.h"
#include "record/schema.h"

namespace qmx {

// IP protocol numbers of the payloads the simulation carries.
inline constexpr uint8_t kProtoIcmp = 1;
inline constexpr uint8_t kProtoTcp = 6;
inline constexpr uint8_t kProtoUdp = 17;
inline constexpr uint8_t kProtoIcmpv6 = 58;
inline constexpr uint8_t kProtoEigrp = 88;
inline constexpr uint8_t kProtoOspf = 89;

using L4Payload = std::variant<IcmpMessage, UdpDatagram, TcpSegment, OspfPacket, EigrpPacket>;
inline constexpr std::array<std::string_view, 5> kL4PayloadNames{"Icmp", "Udp", "Tcp", "Ospf", "Eigrp"};
constexpr const auto& variant_names(const L4Payload&) { return kL4PayloadNames; }

// The protocol number of a payload: 1 ICMP, 17 UDP, 6 TCP, 89 OSPF, 88 EIGRP.
constexpr uint8_t ip_protocol(const L4Payload& payload) {
  constexpr std::array<uint8_t, 5> numbers{kProtoIcmp, kProtoUdp, kProtoTcp, kProtoOspf, kProtoEigrp};
  return numbers[payload.index()];
}

struct Ipv4Packet {
  Ipv4Addr src{};  // 0.0.0.0 lets the send path choose the source
  Ipv4Addr dst{};
  uint8_t ttl = 0;
  uint16_t id = 0;
  L4Payload payload{};

  bool operator==(const Ipv4Packet&) const = default;
};

}  // namespace qmx

namespace qmx::rec {

template <>
struct Schema<L4Payload> {
  static constexpr std::string_view name = "L4Payload";
  static constexpr auto variants =
      std::make_tuple(newtype_variant("Icmp"), newtype_variant("Udp"), newtype_variant("Tcp"),
                      newtype_variant("Ospf"), newtype_variant("Eigrp"));
};

template <>
struct Schema<Ipv4Packet> {
  using T = Ipv4Packet;
  static constexpr std::string_view name = "Ipv4Packet";
  static constexpr auto fields = std::make_tuple(
      field("src", &T::src, Required), field("dst", &T::dst, Required), field("ttl", &T::ttl, Required),
      field("id", &T::id, Required), field("payload", &T::payload, Required));
};

}  // namespace qmx::rec

// Compiled once, in this family's own unit.
QMX_RECORD_EXTERN(qmx::Ipv4Packet);
