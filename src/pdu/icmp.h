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
#include "pdu/addr_record.h"
#include "record/schema.h"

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

namespace qmx::rec {

template <>
struct Schema<UnreachCode> {
  static constexpr std::string_view name = "UnreachCode";
  static constexpr const auto& names = kUnreachCodeNames;
};

template <>
struct Schema<OrigInfo> {
  static constexpr std::string_view name = "OrigInfo";
  static constexpr auto fields =
      std::make_tuple(field("src", &OrigInfo::src, Required), field("dst", &OrigInfo::dst, Required),
                      field("protocol", &OrigInfo::protocol, Required),
                      field("echo", &OrigInfo::echo, Optional), field("ports", &OrigInfo::ports, Optional));
};

template <>
struct Schema<IcmpEchoRequest> {
  static constexpr auto fields = std::make_tuple(field("id", &IcmpEchoRequest::id, Required),
                                                 field("seq", &IcmpEchoRequest::seq, Required),
                                                 field("size", &IcmpEchoRequest::size, Required));
};

template <>
struct Schema<IcmpEchoReply> {
  static constexpr auto fields =
      std::make_tuple(field("id", &IcmpEchoReply::id, Required), field("seq", &IcmpEchoReply::seq, Required),
                      field("size", &IcmpEchoReply::size, Required));
};

template <>
struct Schema<IcmpDestUnreachable> {
  static constexpr auto fields = std::make_tuple(field("code", &IcmpDestUnreachable::code, Required),
                                                 field("orig", &IcmpDestUnreachable::orig, Required));
};

template <>
struct Schema<IcmpTimeExceeded> {
  static constexpr auto fields = std::make_tuple(field("orig", &IcmpTimeExceeded::orig, Required));
};

template <>
struct Schema<IcmpMessage> {
  static constexpr std::string_view name = "IcmpMessage";
  static constexpr auto variants =
      std::make_tuple(struct_variant("EchoRequest"), struct_variant("EchoReply"),
                      struct_variant("DestUnreachable"), struct_variant("TimeExceeded"));
};

}  // namespace qmx::rec
