// A UDP datagram and the application message it carries. Datagrams are
// classified by their payload alone, never by port.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <variant>

#include "pdu/udp_messages.h"
#include "record/schema.h"

namespace qmx {

// A datagram without a protocol message: generated traffic of a given size.
struct UdpData {
  uint16_t len = 0;
  bool operator==(const UdpData&) const = default;
};

using UdpPayload = std::variant<DhcpMessage, DnsMessage, RadiusMessage, CapwapMessage, HsrpMessage,
                                NtpMessage, SyslogMessage, TftpMessage, Dhcpv6Message, RipMessage, UdpData>;
inline constexpr std::array<std::string_view, 11> kUdpPayloadNames{
    "Dhcp", "Dns", "Radius", "Capwap", "Hsrp", "Ntp", "Syslog", "Tftp", "Dhcpv6", "Rip", "Data"};
constexpr const auto& variant_names(const UdpPayload&) { return kUdpPayloadNames; }

struct UdpDatagram {
  uint16_t src_port = 0;
  uint16_t dst_port = 0;
  UdpPayload payload{};

  bool operator==(const UdpDatagram&) const = default;
};

}  // namespace qmx

namespace qmx::rec {

// Every payload carries one value; a datagram of generated traffic saves
// only its length: {"Data": 53}.
template <>
struct Schema<UdpPayload> {
  static constexpr std::string_view name = "UdpPayload";
  static constexpr auto variants = std::make_tuple(
      newtype_variant("Dhcp"), newtype_variant("Dns"), newtype_variant("Radius"), newtype_variant("Capwap"),
      newtype_variant("Hsrp"), newtype_variant("Ntp"), newtype_variant("Syslog"), newtype_variant("Tftp"),
      newtype_variant("Dhcpv6"), newtype_variant("Rip"), newtype_variant("Data", &UdpData::len));
};

template <>
struct Schema<UdpDatagram> {
  static constexpr std::string_view name = "UdpDatagram";
  static constexpr auto fields = std::make_tuple(field("src_port", &UdpDatagram::src_port, Required),
                                                 field("dst_port", &UdpDatagram::dst_port, Required),
                                                 field("payload", &UdpDatagram::payload, Required));
};

}  // namespace qmx::rec

// Compiled once, in this family's own unit.
QMX_RECORD_EXTERN(qmx::UdpPayload);
