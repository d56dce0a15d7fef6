// A UDP datagram and the application message it carries. Datagrams are
// classified by their payload alone, never by port.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <variant>

#include "pdu/udp_messages.h"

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
