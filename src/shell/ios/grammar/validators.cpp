/*
 * Reads typed words as the values that pattern slots ask for. validate_arg picks the reader by
 * slot kind and reports how many words were taken: one for most slots, one or two for an interface
 * name, and all remaining words for a line or an interface range. Those last two read from the
 * original line at the word's byte offset rather than from the split words, so `words` and `line`
 * must belong together.
 */
#include "shell/ios/grammar/validators.h"

#include <vector>

namespace qmx {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Every occurrence of `from` replaced by `to`, scanning left to right.
std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  std::size_t pos = 0;
  while (true) {
    const std::size_t hit = text.find(from, pos);
    if (hit == std::string_view::npos) break;
    out.append(text.substr(pos, hit - pos));
    out.append(to);
    // The search resumes after the replaced text, so inserted text is not scanned again. `from`
    // must not be empty, or the position would never advance.
    pos = hit + from.size();
  }
  out.append(text.substr(pos));
  return out;
}

// Tries the word alone if it holds a digit, as in "fa0/1". Otherwise a word of letters and hyphens
// is joined with the next word if that starts with a digit: "port-channel" and "5" are parsed as
// "port-channel5" and count as two words taken.
std::optional<ArgMatch> validate_interface(std::span<const LineToken> words, std::size_t at) {
  const std::string_view word = words[at].text;
  bool has_digit = false;
  bool letters_only = true;
  for (char c : word) {
    has_digit = has_digit || is_digit(c);
    letters_only = letters_only && (is_letter(c) || c == '-');
  }
  if (has_digit) {
    if (auto name = IfName::parse(word)) return ArgMatch{arg::Interface{std::move(*name)}, 1};
  }
  // "fa 0/1": a type word and its numbers typed apart.
  if (at + 1 >= words.size() || !letters_only) return std::nullopt;
  const std::string_view next = words[at + 1].text;
  if (next.empty() || !is_digit(next.front())) return std::nullopt;
  auto name = IfName::parse(std::string(word) + std::string(next));
  if (!name) return std::nullopt;
  return ArgMatch{arg::Interface{std::move(*name)}, 2};
}

}  // namespace

std::optional<uint32_t> parse_decimal_u32(std::string_view text) {
  // One sign at most is dropped: "+7" reads as 7, while "+" and "++7" are refused.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  uint64_t v = 0;
  for (char c : text) {
    if (!is_digit(c)) return std::nullopt;
    v = v * 10 + static_cast<uint64_t>(c - '0');
    if (v > UINT32_MAX) return std::nullopt;
  }
  return static_cast<uint32_t>(v);
}

bool is_contiguous_mask(uint32_t value) {
  // The inverted mask of a contiguous one-run is 2^k - 1: adding one clears it.
  const uint32_t inverted = ~value;
  return (inverted & (inverted + 1)) == 0;
}

std::string normalize_interface_range(std::string_view rest) {
  std::string spaced;
  for (const LineToken& w : tokenize_line(rest)) {
    if (!spaced.empty()) spaced += ' ';
    spaced.append(w.text);
  }
  // The first pass handles blanks on both sides of a dash, the next two a blank on one side, as in
  // "1 -5" or "1- 5". Single blanks suffice because the words were just rejoined with one between
  // them.
  spaced = replace_all(spaced, " - ", "-");
  spaced = replace_all(spaced, " -", "-");
  spaced = replace_all(spaced, "- ", "-");

  std::string out;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = spaced.find(',', start);
    const bool last = comma == std::string::npos;
    std::string piece(
        trim_unicode(std::string_view(spaced).substr(start, last ? std::string::npos : comma - start)));
    const std::size_t space = piece.find(' ');
    if (space != std::string::npos) {
      bool letters = true;
      for (std::size_t i = 0; i < space; ++i) letters = letters && is_letter(piece[i]);
      // Only the blank after a purely alphabetic type word goes: "fa 0/1" becomes "fa0/1", but
      // "0/1 5" keeps its blank.
      if (letters) piece.erase(space, 1);
    }
    // `start` is 0 only for the first piece. Empty pieces keep their commas, so "fa0/1," comes out
    // unchanged for the range parser to judge.
    if (start > 0) out += ',';
    out += piece;
    if (last) break;
    start = comma + 1;
  }
  return out;
}

std::optional<ArgMatch> validate_arg(const PatternToken& slot, std::span<const LineToken> words,
                                     std::size_t at, std::string_view line) {
  // Also keeps the subtraction below from wrapping; rest_words is at least 1 from there on.
  if (at >= words.size()) return std::nullopt;
  const std::string_view word = words[at].text;
  const std::size_t rest_words = words.size() - at;
  switch (slot.kind) {
    case ArgKind::Keyword:
      return std::nullopt;
    case ArgKind::Ip:
    case ArgKind::Wild:
      if (auto ip = Ipv4Addr::parse(word)) return ArgMatch{*ip, 1};
      return std::nullopt;
    case ArgKind::Mask:
      if (auto ip = Ipv4Addr::parse(word); ip && is_contiguous_mask(ip->value)) return ArgMatch{*ip, 1};
      return std::nullopt;
    case ArgKind::Num:
      if (auto n = parse_decimal_u32(word); n && *n >= slot.lo && *n <= slot.hi)
        return ArgMatch{arg::Num{*n}, 1};
      return std::nullopt;
    case ArgKind::Word:
      return ArgMatch{arg::Word{std::string(word)}, 1};
    case ArgKind::Line:
      // Cut from the line itself, so blanks between the words survive as typed.
      return ArgMatch{arg::Line{std::string(trim_end_unicode(line.substr(words[at].offset)))}, rest_words};
    case ArgKind::If:
      return validate_interface(words, at);
    case ArgKind::IfRange: {
      auto names = parse_interface_range(normalize_interface_range(line.substr(words[at].offset)));
      if (!names) return std::nullopt;
      return ArgMatch{arg::IfRange{std::move(*names)}, rest_words};
    }
    case ArgKind::V6:
      if (auto v6 = Ipv6Addr::parse(word)) return ArgMatch{*v6, 1};
      return std::nullopt;
    case ArgKind::V6p:
      if (auto p = Ipv6Cidr::parse(word)) return ArgMatch{*p, 1};
      return std::nullopt;
    case ArgKind::Mac:
      if (auto mac = parse_mac(word)) return ArgMatch{*mac, 1};
      return std::nullopt;
    case ArgKind::Area:
      if (auto n = parse_decimal_u32(word)) return ArgMatch{arg::Area{*n, false}, 1};
      if (auto ip = Ipv4Addr::parse(word)) return ArgMatch{arg::Area{ip->value, true}, 1};
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace qmx
