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

#include "shell/ios/arg.h"
#include "shell/ios/pattern.h"
#include "shell/ios/tokenize.h"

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
// At most 15 characters, four parts of 1 to 3 digits joined by ".", each at
// most 255, no leading zero on a part of two or more digits.
std::optional<arg::Ip> parse_dotted_ipv4(std::string_view text);
// One bits followed only by zero bits (all-zeros and all-ones included).
bool is_contiguous_mask(uint32_t value);
// Up to eight groups of 1 to 4 hex digits joined by ":", at most one "::"
// standing for one or more zero groups, an optional dotted IPv4 tail in place
// of the last two groups. No zone, brackets or prefix length.
std::optional<arg::V6> parse_ipv6_text(std::string_view text);
// An IPv6 address, "/", and a length as parse_decimal_u32 reads it, at most 128.
std::optional<arg::V6p> parse_ipv6_prefix_text(std::string_view text);
// Exactly twelve hex digits (either case) once every ".", ":" and "-" is
// removed.
std::optional<arg::Mac> parse_mac_text(std::string_view text);
// The rest of an "interface range" line in the compact form the range parser
// reads: "fa 0/1 - 5 , gi0/1" becomes "fa0/1-5,gi0/1".
std::string normalize_interface_range(std::string_view rest);

}  // namespace qmx
