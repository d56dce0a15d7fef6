// ICMPv6 messages, neighbour discovery included.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "pdu/addr.h"
#include "pdu/icmp.h"

namespace qmx {

// What an ICMPv6 error quotes of the packet that caused it, so that a ping
// job can match the error to its probe.
struct Orig6Info {
  Ipv6Addr src{};
  Ipv6Addr dst{};
  std::optional<std::pair<uint16_t, uint16_t>> echo;  // (identifier, sequence) of a quoted echo request

  bool operator==(const Orig6Info&) const = default;
};

struct Icmp6EchoRequest {
  uint16_t id = 0;
  uint16_t seq = 0;
  uint16_t size = 0;
  bool operator==(const Icmp6EchoRequest&) const = default;
};
struct Icmp6EchoReply {
  uint16_t id = 0;
  uint16_t seq = 0;
  uint16_t size = 0;
  bool operator==(const Icmp6EchoReply&) const = default;
};
struct Icmp6DestUnreachable {
  UnreachCode code = UnreachCode::Net;
  Orig6Info orig{};
  bool operator==(const Icmp6DestUnreachable&) const = default;
};
struct Icmp6TimeExceeded {
  Orig6Info orig{};
  bool operator==(const Icmp6TimeExceeded&) const = default;
};
struct RouterSolicitation {
  bool operator==(const RouterSolicitation&) const = default;
};
struct RouterAdvertisement {
  bool managed = false;        // M flag
  bool other = false;          // O flag
  bool no_autoconfig = false;  // the prefixes are not for autoconfiguration (A flag off)
  uint16_t lifetime = 0;       // router lifetime, seconds
  std::vector<Ipv6Cidr> prefixes{};
  MacAddr source_mac{};  // source link-layer address
  bool operator==(const RouterAdvertisement&) const = default;
};
struct NeighborSolicitation {
  Ipv6Addr target{};
  MacAddr source_mac{};
  bool operator==(const NeighborSolicitation&) const = default;
};
struct NeighborAdvertisement {
  Ipv6Addr target{};
  MacAddr target_mac{};
  bool router = false;
  bool solicited = false;
  bool operator==(const NeighborAdvertisement&) const = default;
};

// The order matters: the first four classify as ICMPv6, the last four as NDP.
using Icmp6Message =
    std::variant<Icmp6EchoRequest, Icmp6EchoReply, Icmp6DestUnreachable, Icmp6TimeExceeded,
                 RouterSolicitation, RouterAdvertisement, NeighborSolicitation, NeighborAdvertisement>;
inline constexpr std::array<std::string_view, 8> kIcmp6MessageNames{
    "EchoRequest",        "EchoReply",           "DestUnreachable",      "TimeExceeded",
    "RouterSolicitation", "RouterAdvertisement", "NeighborSolicitation", "NeighborAdvertisement"};
constexpr const auto& variant_names(const Icmp6Message&) { return kIcmp6MessageNames; }

constexpr bool is_ndp(const Icmp6Message& m) { return m.index() >= 4; }

}  // namespace qmx
