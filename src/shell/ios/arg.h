// The typed values a matched command line produces, one per pattern word in
// pattern order (keywords included, so a handler shared by several keyword
// variants can tell which one was typed).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "sim/ifname.h"

namespace qmx {
namespace arg {

// The keyword as written in the pattern, not as typed.
struct Keyword {
  std::string text;
  bool operator==(const Keyword&) const = default;
};
// An IPv4 value, first octet first; "<ip>", "<mask>" and "<wild>" alike.
struct Ip {
  std::array<uint8_t, 4> octets{};
  uint32_t value() const {
    return (uint32_t{octets[0]} << 24) | (uint32_t{octets[1]} << 16) | (uint32_t{octets[2]} << 8) |
           uint32_t{octets[3]};
  }
  bool operator==(const Ip&) const = default;
};
struct Num {
  uint32_t value = 0;
  bool operator==(const Num&) const = default;
};
// The word as typed, letter case kept.
struct Word {
  std::string text;
  bool operator==(const Word&) const = default;
};
// The rest of the line from the slot's first word, inner spacing kept,
// trailing white space removed.
struct Line {
  std::string text;
  bool operator==(const Line&) const = default;
};
struct Interface {
  IfName name;
  bool operator==(const Interface&) const = default;
};
struct IfRange {
  std::vector<IfName> names;
  bool operator==(const IfRange&) const = default;
};
// Sixteen bytes, most significant first.
struct V6 {
  std::array<uint8_t, 16> bytes{};
  bool operator==(const V6&) const = default;
};
struct V6p {
  std::array<uint8_t, 16> bytes{};
  uint8_t len = 0;
  bool operator==(const V6p&) const = default;
};
// Six bytes in transmission order.
struct Mac {
  std::array<uint8_t, 6> bytes{};
  bool operator==(const Mac&) const = default;
};
// An OSPF area; `dotted` when it was typed as A.B.C.D (then `value` is that
// address, first octet most significant).
struct Area {
  uint32_t value = 0;
  bool dotted = false;
  bool operator==(const Area&) const = default;
};

}  // namespace arg

using Arg = std::variant<arg::Keyword, arg::Ip, arg::Num, arg::Word, arg::Line, arg::Interface, arg::IfRange,
                         arg::V6, arg::V6p, arg::Mac, arg::Area>;

}  // namespace qmx
