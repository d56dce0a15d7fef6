// The argument validators of the pattern language: given the line's words
// and the position of a slot, each either produces the slot's typed value
// and the number of words it took, or refuses. A refusal is not an error by
// itself; it only takes that row out of the race.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "shell/ios/grammar/arg.h"
#include "shell/ios/grammar/pattern.h"
#include "shell/ios/grammar/tokenize.h"

namespace qmx {

struct ArgMatch {
  Arg value;
  std::size_t consumed = 1;  // line words taken
};

// Validates the slot `slot` against the words starting at `words[at]`
// (`at` < words.size()); `line` is the text the words point into. A keyword
// token is never accepted here.
std::optional<ArgMatch> validate_arg(const PatternToken& slot, std::span<const LineToken> words,
                                     std::size_t at, std::string_view line);

// The pieces, kept public because help, completion and handlers of other
// command families read typed text the same way.

// An optional "+" and one or more ASCII digits (leading zeros allowed), at
// most 4294967295. No "-".
std::optional<uint32_t> parse_decimal_u32(std::string_view text);
// Addresses are read by pdu's parsers (Ipv4Addr::parse, Ipv6Addr::parse,
// Ipv6Cidr::parse, parse_mac), the same ones the records use.
// One bits followed only by zero bits (all-zeros and all-ones included).
bool is_contiguous_mask(uint32_t value);
// The rest of an "interface range" line in the compact form the range parser
// reads: "fa 0/1 - 5 , gi0/1" becomes "fa0/1-5,gi0/1".
std::string normalize_interface_range(std::string_view rest);

}  // namespace qmx
