// The typed values a matched command line produces, one per pattern word in
// pattern order (keywords included, so a handler shared by several keyword
// variants can tell which one was typed).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "pdu/addr.h"
#include "sim/devices/ifname.h"

namespace qmx {
namespace arg {

// The keyword as written in the pattern, not as typed.
struct Keyword {
  std::string text;
  bool operator==(const Keyword&) const = default;
};
// Address values are pdu's own, so handlers hand them to the records as
// they are. "<ip>", "<mask>" and "<wild>" all give an IPv4 address.
using Ip = Ipv4Addr;
using V6 = Ipv6Addr;
using V6p = Ipv6Cidr;
using Mac = MacAddr;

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
