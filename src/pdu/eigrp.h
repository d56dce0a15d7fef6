// EIGRP packets: hello, update, query and reply.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <string_view>
#include <variant>
#include <vector>

#include "pdu/addr.h"
#include "pdu/addr_record.h"
#include "record/schema.h"

namespace qmx {

// The delay value that marks a route unreachable.
inline constexpr uint64_t kEigrpUnreachableDelay = std::numeric_limits<uint64_t>::max();

struct EigrpRoute {
  Ipv4Addr net{};
  uint8_t len = 0;
  uint32_t bw_kbps = 0;
  uint64_t delay = 0;  // tens of microseconds; kEigrpUnreachableDelay = unreachable
  bool external = false;

  bool unreachable() const { return delay == kEigrpUnreachableDelay; }

  bool operator==(const EigrpRoute&) const = default;
};

// A hold time of 0 is a goodbye: the sender has stopped running EIGRP on
// the link, and its neighbours there drop it at once.
struct EigrpHello {
  uint16_t hold = 0;  // seconds
  bool goodbye() const { return hold == 0; }
  bool operator==(const EigrpHello&) const = default;
};
struct EigrpUpdate {
  std::vector<EigrpRoute> routes{};
  bool operator==(const EigrpUpdate&) const = default;
};
struct EigrpQuery {
  std::vector<EigrpRoute> routes{};
  bool operator==(const EigrpQuery&) const = default;
};
struct EigrpReply {
  std::vector<EigrpRoute> routes{};
  bool operator==(const EigrpReply&) const = default;
};

using EigrpOp = std::variant<EigrpHello, EigrpUpdate, EigrpQuery, EigrpReply>;
inline constexpr std::array<std::string_view, 4> kEigrpOpNames{"Hello", "Update", "Query", "Reply"};
constexpr const auto& variant_names(const EigrpOp&) { return kEigrpOpNames; }

struct EigrpPacket {
  uint16_t asn = 0;
  EigrpOp op{};

  bool operator==(const EigrpPacket&) const = default;
};

}  // namespace qmx

namespace qmx::rec {

template <>
struct Schema<EigrpRoute> {
  using T = EigrpRoute;
  static constexpr std::string_view name = "EigrpRoute";
  static constexpr auto fields =
      std::make_tuple(field("net", &T::net, Required), field("len", &T::len, Required),
                      field("bw_kbps", &T::bw_kbps, Required), field("delay", &T::delay, Required),
                      field("external", &T::external, Required));
};

template <>
struct Schema<EigrpHello> {
  static constexpr auto fields = std::make_tuple(field("hold", &EigrpHello::hold, Required));
};

// A hello names its hold time; the other three carry their routes as a bare
// array: {"Update": [...]}.
template <>
struct Schema<EigrpOp> {
  static constexpr std::string_view name = "EigrpOp";
  static constexpr auto variants = std::make_tuple(
      struct_variant("Hello"), newtype_variant("Update", &EigrpUpdate::routes),
      newtype_variant("Query", &EigrpQuery::routes), newtype_variant("Reply", &EigrpReply::routes));
};

template <>
struct Schema<EigrpPacket> {
  static constexpr std::string_view name = "EigrpPacket";
  static constexpr auto fields =
      std::make_tuple(field("asn", &EigrpPacket::asn, Required), field("op", &EigrpPacket::op, Required));
};

}  // namespace qmx::rec
