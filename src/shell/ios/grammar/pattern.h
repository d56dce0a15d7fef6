// The pattern language of command rows. A pattern is a list of words; a
// word spelled exactly like one of the argument slots below ("<ip>",
// "<num:1-10>", ...) is a slot, every other word is a keyword matched by
// prefix in any letter case. Patterns stay plain text in the tables and are
// parsed at each use, so a row reads the same to the matcher, the help and
// the completion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "shell/ios/grammar/command_spec.h"

namespace qmx {

enum class ArgKind : uint8_t {
  Keyword,
  Ip,       // "<ip>": dotted-decimal IPv4 address
  Mask,     // "<mask>": contiguous network mask
  Wild,     // "<wild>": any dotted-decimal value (wildcard bits)
  Num,      // "<num:LO-HI>": decimal number in LO..HI
  Word,     // "<word>": any one word
  Line,     // "<line>": the rest of the line
  If,       // "<if>": an interface name, one word or type word + number word
  IfRange,  // "<ifr>": an interface list or range, the rest of the line
  V6,       // "<v6>": IPv6 address
  V6p,      // "<v6p>": IPv6 prefix
  Mac,      // "<mac>": MAC address
  Area,     // "<area>": OSPF area, decimal or dotted
};

std::string_view arg_kind_name(ArgKind kind);

struct PatternToken {
  ArgKind kind = ArgKind::Keyword;
  std::string_view text;  // the word as written in the pattern
  uint32_t lo = 0;        // bounds of a number slot
  uint32_t hi = 0;

  bool is_keyword() const { return kind == ArgKind::Keyword; }
  // Whether the slot takes every remaining word of the line.
  bool takes_rest() const { return kind == ArgKind::Line || kind == ArgKind::IfRange; }

  bool operator==(const PatternToken&) const = default;
};

// One pattern word. Fails only for a malformed number slot ("<num:" without
// a "-" between two decimal 32-bit bounds, or without its closing ">"): a
// defect of a table, caught by check_command_tables.
Result<PatternToken> parse_pattern_token(std::string_view word);

// The words of a pattern; the tokens point into `pattern`.
Result<std::vector<PatternToken>> parse_pattern(std::string_view pattern);

// For patterns that come from the static tables, which the tests prove
// well-formed: a malformed one is a broken invariant and stops the program
// with the parse error.
std::vector<PatternToken> parse_table_pattern(std::string_view pattern);

// Every malformed row of the given tables, one text per row:
// "<table>[<row>] \"<pattern>\": <reason>". Besides parse failures it
// reports an empty pattern and a number slot whose low bound exceeds its high
// bound, which would make the row unreachable.
struct NamedTable {
  std::string_view name;
  CommandTable rows;
};
std::vector<std::string> check_command_tables(std::span<const NamedTable> tables);

}  // namespace qmx
