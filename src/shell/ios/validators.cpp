/*
 * Turns the words of a typed command line into typed arguments. validate_arg takes one pattern
 * slot and a word position, picks the parser for the slot's kind and returns the value with the
 * number of words it used, or nothing when the text does not fit. The parsers build on one
 * another: an IPv6 prefix goes through the IPv6 and decimal parsers, and a dotted IPv6 tail
 * through the IPv4 one. Interface names are first brought into one spelling and then handed to the
 * shared name parsers. Nothing is kept between calls.
 */
#include "shell/ios/validators.h"

#include <vector>

namespace qmx {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Returns -1 for anything that is not a hex digit, so callers must test the sign before using the
// value.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The groups of one side of a "::" (or of a whole address without one). A
// dotted IPv4 tail counts as two groups and may only stand last, on the
// side that ends the address.
std::optional<std::vector<uint16_t>> parse_v6_groups(std::string_view part, bool tail_allowed) {
  std::vector<uint16_t> groups;
  // An empty side is valid and has no groups, which is how an address may begin or end with "::".
  if (part.empty()) return groups;
  std::size_t start = 0;
  while (true) {
    const std::size_t colon = part.find(':', start);
    const bool last = colon == std::string_view::npos;
    const std::string_view piece = part.substr(start, last ? std::string_view::npos : colon - start);
    if (piece.find('.') != std::string_view::npos) {
      // Refuses a dotted piece with more groups after it, and any on the side before a "::".
      if (!last || !tail_allowed) return std::nullopt;
      const auto ip = parse_dotted_ipv4(piece);
      if (!ip) return std::nullopt;
      // Two octets make one group, high octet first: 10 and 1 become 0x0A01.
      groups.push_back(static_cast<uint16_t>((ip->octets[0] << 8) | ip->octets[1]));
      groups.push_back(static_cast<uint16_t>((ip->octets[2] << 8) | ip->octets[3]));
    } else {
      // An empty piece means a stray colon at an end of the text. The limit of four digits also
      // keeps the value within 16 bits.
      if (piece.empty() || piece.size() > 4) return std::nullopt;
      uint32_t v = 0;
      for (char c : piece) {
        const int h = hex_value(c);
        if (h < 0) return std::nullopt;
        v = v * 16 + static_cast<uint32_t>(h);
      }
      groups.push_back(static_cast<uint16_t>(v));
    }
    // Tested after every piece so that overlong text stops early; the exact count is left to
    // parse_ipv6_text.
    if (groups.size() > 8) return std::nullopt;
    if (last) break;
    start = colon + 1;
  }
  return groups;
}

// Every occurrence of `from` replaced by `to`, scanning left to right.
std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  // The searched text must not be empty, as the position would then never advance and the loop
  // would not end. Replaced text is not scanned again.
  std::string out;
  std::size_t pos = 0;
  while (true) {
    const std::size_t hit = text.find(from, pos);
    if (hit == std::string_view::npos) break;
    out.append(text.substr(pos, hit - pos));
    out.append(to);
    pos = hit + from.size();
  }
  out.append(text.substr(pos));
  return out;
}

// Returns how many words the name took, one for "fa0/1" and two for "fa 0/1". The position must be
// valid, which validate_arg checks beforehand.
std::optional<ArgMatch> validate_interface(std::span<const LineToken> words, std::size_t at) {
  const std::string_view word = words[at].text;
  bool has_digit = false;
  bool letters_only = true;
  for (char c : word) {
    has_digit = has_digit || is_digit(c);
    letters_only = letters_only && (is_letter(c) || c == '-');
  }
  // A word without a digit cannot be a whole name, so it is kept for the two-word form below.
  if (has_digit) {
    if (auto name = IfName::parse(word)) return ArgMatch{arg::Interface{std::move(*name)}, 1};
  }
  // "fa 0/1": a type word and its numbers typed apart.
  if (at + 1 >= words.size() || !letters_only) return std::nullopt;
  const std::string_view next = words[at + 1].text;
  if (next.empty() || !is_digit(next.front())) return std::nullopt;
  // Joined without a blank, so both spellings go through the same parser.
  auto name = IfName::parse(std::string(word) + std::string(next));
  if (!name) return std::nullopt;
  return ArgMatch{arg::Interface{std::move(*name)}, 2};
}

}  // namespace

std::optional<uint32_t> parse_decimal_u32(std::string_view text) {
  // One leading plus sign is accepted, but a plus alone is refused by the next test.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  uint64_t v = 0;
  for (char c : text) {
    if (!is_digit(c)) return std::nullopt;
    v = v * 10 + static_cast<uint64_t>(c - '0');
    // Checking after every digit keeps the 64-bit sum from overflowing however long the text is:
    // 4294967295 passes and 4294967296 does not.
    if (v > UINT32_MAX) return std::nullopt;
  }
  return static_cast<uint32_t>(v);
}

std::optional<arg::Ip> parse_dotted_ipv4(std::string_view text) {
  // Four parts of three digits and three dots make 15, so anything longer cannot be valid.
  if (text.size() > 15) return std::nullopt;
  arg::Ip ip;
  std::size_t part = 0;
  std::size_t pos = 0;
  while (true) {
    std::size_t end = pos;
    while (end < text.size() && is_digit(text[end])) ++end;
    const std::size_t len = end - pos;
    if (len == 0 || len > 3) return std::nullopt;
    // "0" is a valid part but "01" is not, which leaves each address a single spelling.
    if (len > 1 && text[pos] == '0') return std::nullopt;
    unsigned v = 0;
    for (std::size_t i = pos; i < end; ++i) v = v * 10 + static_cast<unsigned>(text[i] - '0');
    if (v > 255) return std::nullopt;
    ip.octets[part] = static_cast<uint8_t>(v);
    ++part;
    // The fourth part ends the function either way, so the index never passes 3; anything left
    // after it makes the text invalid.
    if (part == 4) return end == text.size() ? std::optional<arg::Ip>(ip) : std::nullopt;
    if (end >= text.size() || text[end] != '.') return std::nullopt;
    pos = end + 1;
  }
}

bool is_contiguous_mask(uint32_t value) {
  // The inverted mask of a contiguous one-run is 2^k - 1: adding one clears it.
  const uint32_t inverted = ~value;
  // 0xFFFFFF00 inverts to 0xFF, and 0xFF & 0x100 is 0, so it passes; 0xFF00FF00 leaves 0x00FF0000
  // and fails. All ones and all zeros both pass, the latter because the addition wraps to 0.
  return (inverted & (inverted + 1)) == 0;
}

std::optional<arg::V6> parse_ipv6_text(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::vector<uint16_t> groups;
  const std::size_t gap = text.find("::");
  if (gap == std::string_view::npos) {
    auto all = parse_v6_groups(text, true);
    if (!all || all->size() != 8) return std::nullopt;
    groups = std::move(*all);
  } else {
    // Searching from one character further on also catches ":::", where two gaps overlap.
    if (text.find("::", gap + 1) != std::string_view::npos) return std::nullopt;
    auto head = parse_v6_groups(text.substr(0, gap), false);
    auto tail = parse_v6_groups(text.substr(gap + 2), true);
    // At most seven written groups, so "::" always stands for at least one zero group.
    if (!head || !tail || head->size() + tail->size() > 7) return std::nullopt;
    groups = std::move(*head);
    // Zeros fill the gap: with one group in front and two behind, the head grows to 6 groups and
    // the tail brings it to 8.
    groups.resize(8 - tail->size(), 0);
    groups.insert(groups.end(), tail->begin(), tail->end());
  }
  arg::V6 v6;
  for (std::size_t i = 0; i < 8; ++i) {
    v6.bytes[2 * i] = static_cast<uint8_t>(groups[i] >> 8);
    v6.bytes[2 * i + 1] = static_cast<uint8_t>(groups[i] & 0xFF);
  }
  return v6;
}

std::optional<arg::V6p> parse_ipv6_prefix_text(std::string_view text) {
  const std::size_t slash = text.find('/');
  // The length is required; an address without a slash does not match.
  if (slash == std::string_view::npos) return std::nullopt;
  const auto addr = parse_ipv6_text(text.substr(0, slash));
  const auto len = parse_decimal_u32(text.substr(slash + 1));
  if (!addr || !len || *len > 128) return std::nullopt;
  return arg::V6p{addr->bytes, static_cast<uint8_t>(*len)};
}

std::optional<arg::Mac> parse_mac_text(std::string_view text) {
  arg::Mac mac;
  std::size_t digits = 0;
  for (char c : text) {
    // Separators are skipped wherever they stand, so dotted, colon and dash spellings all work;
    // only the twelve digits count.
    if (c == '.' || c == ':' || c == '-') continue;
    const int h = hex_value(c);
    // Refusing a thirteenth digit before the write keeps the index within the six bytes.
    if (h < 0 || digits == 12) return std::nullopt;
    mac.bytes[digits / 2] = static_cast<uint8_t>((mac.bytes[digits / 2] << 4) | h);
    ++digits;
  }
  if (digits != 12) return std::nullopt;
  return mac;
}

// Brings a typed range into one compact spelling: "fa 0/1 - 4 , gi 0/2" becomes "fa0/1-4,gi0/2".
std::string normalize_interface_range(std::string_view rest) {
  std::string spaced;
  for (const LineToken& w : tokenize_line(rest)) {
    if (!spaced.empty()) spaced += ' ';
    spaced.append(w.text);
  }
  // The three passes cover a dash with blanks on both sides, only before it, or only after it.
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
    // Only the blank between a type word and its numbers is removed. If anything but letters
    // stands before it, the piece is left for parse_interface_range to judge.
    const std::size_t space = piece.find(' ');
    if (space != std::string::npos) {
      bool letters = true;
      for (std::size_t i = 0; i < space; ++i) letters = letters && is_letter(piece[i]);
      if (letters) piece.erase(space, 1);
    }
    // The start is 0 only for the first piece, so this puts back each comma, even beside an empty
    // piece.
    if (start > 0) out += ',';
    out += piece;
    if (last) break;
    start = comma + 1;
  }
  return out;
}

std::optional<ArgMatch> validate_arg(const PatternToken& slot, std::span<const LineToken> words,
                                     std::size_t at, std::string_view line) {
  // Lets the parsers below index the word list without a test of their own.
  if (at >= words.size()) return std::nullopt;
  const std::string_view word = words[at].text;
  const std::size_t rest_words = words.size() - at;
  switch (slot.kind) {
    case ArgKind::Keyword:
      return std::nullopt;
    case ArgKind::Ip:
    // A wildcard takes any dotted value, while a mask must also be one unbroken run of ones.
    case ArgKind::Wild:
      if (auto ip = parse_dotted_ipv4(word)) return ArgMatch{*ip, 1};
      return std::nullopt;
    case ArgKind::Mask:
      if (auto ip = parse_dotted_ipv4(word); ip && is_contiguous_mask(ip->value())) return ArgMatch{*ip, 1};
      return std::nullopt;
    case ArgKind::Num:
      // Both bounds of the slot are inclusive.
      if (auto n = parse_decimal_u32(word); n && *n >= slot.lo && *n <= slot.hi)
        return ArgMatch{arg::Num{*n}, 1};
      return std::nullopt;
    case ArgKind::Word:
      return ArgMatch{arg::Word{std::string(word)}, 1};
    case ArgKind::Line:
      // Cut from the original line instead of joined from words, so inner spacing survives. The
      // line must therefore be the text the word offsets refer to, and all remaining words are
      // used up.
      return ArgMatch{arg::Line{std::string(trim_end_unicode(line.substr(words[at].offset)))}, rest_words};
    case ArgKind::If:
      return validate_interface(words, at);
    case ArgKind::IfRange: {
      auto names = parse_interface_range(normalize_interface_range(line.substr(words[at].offset)));
      if (!names) return std::nullopt;
      return ArgMatch{arg::IfRange{std::move(*names)}, rest_words};
    }
    case ArgKind::V6:
      if (auto v6 = parse_ipv6_text(word)) return ArgMatch{*v6, 1};
      return std::nullopt;
    case ArgKind::V6p:
      if (auto p = parse_ipv6_prefix_text(word)) return ArgMatch{*p, 1};
      return std::nullopt;
    case ArgKind::Mac:
      if (auto mac = parse_mac_text(word)) return ArgMatch{*mac, 1};
      return std::nullopt;
    case ArgKind::Area:
      // The flag records that the area was typed in dotted form. The two forms cannot be confused,
      // as the decimal parser refuses a dot.
      if (auto n = parse_decimal_u32(word)) return ArgMatch{arg::Area{*n, false}, 1};
      if (auto ip = parse_dotted_ipv4(word)) return ArgMatch{arg::Area{ip->value(), true}, 1};
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace qmx
