// EIGRP packets: hello, update, query and reply.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <string_view>
#include <variant>
#include <vector>

#include "pdu/addr.h"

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

struct EigrpHello {
  uint16_t hold = 0;  // seconds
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
