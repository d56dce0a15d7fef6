/*
 * Turns command patterns into typed tokens and checks tables of them for bad rows. A pattern is
 * split by the same tokenize_line that splits typed lines, then parse_pattern_token classifies
 * each word, and the first malformed one ends the parse. The two table functions differ in what
 * they do with a failure: parse_table_pattern prints it and aborts, while check_command_tables
 * turns it into text and goes on to the next row.
 */
#include "shell/ios/grammar/pattern.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "shell/ios/grammar/tokenize.h"

namespace qmx {
namespace {

// The number slot is absent because its spelling carries bounds and cannot be compared whole. The
// array size must follow the rows: an extra row does not compile, and a missing one leaves an
// empty pair at the end.
constexpr std::array<std::pair<std::string_view, ArgKind>, 11> kSlotSpellings = {{
    {"<ip>", ArgKind::Ip},
    {"<if>", ArgKind::If},
    {"<v6>", ArgKind::V6},
    {"<ifr>", ArgKind::IfRange},
    {"<v6p>", ArgKind::V6p},
    {"<mac>", ArgKind::Mac},
    {"<mask>", ArgKind::Mask},
    {"<wild>", ArgKind::Wild},
    {"<word>", ArgKind::Word},
    {"<line>", ArgKind::Line},
    {"<area>", ArgKind::Area},
}};

// Digits only, at most 4294967295.
Result<uint32_t> parse_bound(std::string_view text) {
  if (text.empty()) return Result<uint32_t>::err("empty number");
  uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return Result<uint32_t>::err("invalid digit in number");
    v = v * 10 + static_cast<uint64_t>(c - '0');
    // Checked after every digit, so v is at most 4294967295 before the next multiplication and the
    // 64-bit value cannot wrap, however long the text is.
    if (v > UINT32_MAX) return Result<uint32_t>::err("number too large");
  }
  return static_cast<uint32_t>(v);
}

}  // namespace

std::string_view arg_kind_name(ArgKind kind) {
  switch (kind) {
    case ArgKind::Keyword:
      return "Keyword";
    case ArgKind::Ip:
      return "Ip";
    case ArgKind::Mask:
      return "Mask";
    case ArgKind::Wild:
      return "Wild";
    case ArgKind::Num:
      return "Num";
    case ArgKind::Word:
      return "Word";
    case ArgKind::Line:
      return "Line";
    case ArgKind::If:
      return "If";
    case ArgKind::IfRange:
      return "IfRange";
    case ArgKind::V6:
      return "V6";
    case ArgKind::V6p:
      return "V6p";
    case ArgKind::Mac:
      return "Mac";
    case ArgKind::Area:
      return "Area";
  }
  return "Keyword";
}

Result<PatternToken> parse_pattern_token(std::string_view word) {
  for (const auto& [spelling, kind] : kSlotSpellings) {
    // The token keeps `word`, not `spelling`, so its text points into the pattern like that of
    // every other token.
    if (word == spelling) return PatternToken{kind, word, 0, 0};
  }
  constexpr std::string_view kNum = "<num:";
  if (word.size() >= kNum.size() && word.starts_with(kNum)) {
    if (!word.ends_with('>') || word.size() == kNum.size())
      return Result<PatternToken>::err("num range: no closing '>'");
    // Cuts off the prefix and the closing ">": "<num:1-10>" has 10 characters, so 10 - 5 - 1 = 4
    // remain, "1-10".
    const std::string_view body = word.substr(kNum.size(), word.size() - kNum.size() - 1);
    // The first dash splits the bounds. "1-2-3" gives "2-3" as the high bound, which fails on its
    // dash, and "-5" fails because its low bound is empty.
    const std::size_t dash = body.find('-');
    if (dash == std::string_view::npos) return Result<PatternToken>::err("num range");
    auto lo = parse_bound(body.substr(0, dash));
    if (!lo) return Result<PatternToken>::err("num range: " + lo.error());
    auto hi = parse_bound(body.substr(dash + 1));
    if (!hi) return Result<PatternToken>::err("num range: " + hi.error());
    // The order of the bounds is not checked here; "<num:9-3>" parses, and check_command_tables
    // reports it.
    return PatternToken{ArgKind::Num, word, *lo, *hi};
  }
  return PatternToken{ArgKind::Keyword, word, 0, 0};
}

Result<std::vector<PatternToken>> parse_pattern(std::string_view pattern) {
  std::vector<PatternToken> tokens;
  for (const LineToken& w : tokenize_line(pattern)) {
    auto t = parse_pattern_token(w.text);
    if (!t) return Error{t.error()};
    tokens.push_back(*t);
  }
  return tokens;
}

std::vector<PatternToken> parse_table_pattern(std::string_view pattern) {
  auto tokens = parse_pattern(pattern);
  if (!tokens) {
    std::fprintf(stderr, "%s\n", tokens.error().c_str());
    std::abort();
  }
  return std::move(tokens).value();
}

std::vector<std::string> check_command_tables(std::span<const NamedTable> tables) {
  std::vector<std::string> faults;
  for (const NamedTable& table : tables) {
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
      const std::string_view pattern = table.rows[i].pattern;
      const auto report = [&](std::string_view reason) {
        faults.push_back(std::string(table.name) + "[" + std::to_string(i) + "] \"" + std::string(pattern) +
                         "\": " + std::string(reason));
      };
      auto tokens = parse_pattern(pattern);
      if (!tokens) {
        report(tokens.error());
        // A failed parse holds no tokens, so the checks below, which read them, must be skipped. A
        // row that does parse can add several faults, for example an empty pattern and no handler.
        continue;
      }
      if (tokens->empty()) report("empty pattern");
      if (table.rows[i].handler == nullptr) report("no handler");
      for (const PatternToken& t : *tokens) {
        if (t.kind == ArgKind::Num && t.lo > t.hi) report("num range: low bound above high bound");
      }
    }
  }
  return faults;
}

}  // namespace qmx
