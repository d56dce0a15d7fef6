// ICMP messages of IPv4, and what an ICMP error quotes of the packet that
// caused it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>

#include "pdu/addr.h"

namespace qmx {

// The reason of a destination-unreachable message (IPv4 and IPv6 alike).
enum class UnreachCode : uint8_t { Net, Host, Protocol, Port, AdminProhibited };
inline constexpr std::array<std::string_view, 5> kUnreachCodeNames{"Net", "Host", "Protocol", "Port",
                                                                   "AdminProhibited"};
constexpr const auto& enum_names(UnreachCode) { return kUnreachCodeNames; }

// The packet an ICMP error answers, as far as jobs, NAT and the firewall need
// it to match the error to what they sent.
struct OrigInfo {
  Ipv4Addr src{};
  Ipv4Addr dst{};
  uint8_t protocol = 0;                                // IP protocol number of the quoted payload
  std::optional<std::pair<uint16_t, uint16_t>> echo;   // (identifier, sequence) of a quoted echo request
  std::optional<std::pair<uint16_t, uint16_t>> ports;  // (source, destination) of quoted UDP or TCP

  bool operator==(const OrigInfo&) const = default;
};

struct IcmpEchoRequest {
  uint16_t id = 0;
  uint16_t seq = 0;
  uint16_t size = 0;  // data length in bytes
  bool operator==(const IcmpEchoRequest&) const = default;
};
struct IcmpEchoReply {
  uint16_t id = 0;
  uint16_t seq = 0;
  uint16_t size = 0;
  bool operator==(const IcmpEchoReply&) const = default;
};
struct IcmpDestUnreachable {
  UnreachCode code = UnreachCode::Net;
  OrigInfo orig{};
  bool operator==(const IcmpDestUnreachable&) const = default;
};
struct IcmpTimeExceeded {
  OrigInfo orig{};
  bool operator==(const IcmpTimeExceeded&) const = default;
};

using IcmpMessage = std::variant<IcmpEchoRequest, IcmpEchoReply, IcmpDestUnreachable, IcmpTimeExceeded>;
inline constexpr std::array<std::string_view, 4> kIcmpMessageNames{"EchoRequest", "EchoReply",
                                                                   "DestUnreachable", "TimeExceeded"};
constexpr const auto& variant_names(const IcmpMessage&) { return kIcmpMessageNames; }

}  // namespace qmx
