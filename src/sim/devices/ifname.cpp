/*
 * Turns interface names into text and back. One constant table, indexed by kind, supplies the
 * saved name and the long and short display texts; a second holds the lower-case words that typed
 * abbreviations are matched against. IfName::parse tries a few whole words, then splits the text
 * at its first digit, resolves the word through if_kind_from_prefix and reads the numbers after
 * it. parse_interface_range cuts a comma list into items and sends each through that parser.
 * Refused input yields an empty optional, never a partial result.
 */
#include "sim/devices/ifname.h"

#include <charconv>
#include <array>
#include <cstddef>

namespace qmx {
namespace {

struct KindTexts {
  IfKind kind;
  std::string_view name;
  std::string_view long_text;
  std::string_view short_text;
};

// texts() indexes this table by the enumerator's value and does not look at the kind column, so
// the rows must stay in the enum's declaration order.
constexpr std::array<KindTexts, kIfKindCount> kKinds = {{
    {IfKind::Ethernet, "Ethernet", "Ethernet", "Et"},
    {IfKind::FastEthernet, "FastEthernet", "FastEthernet", "Fa"},
    {IfKind::GigabitEthernet, "GigabitEthernet", "GigabitEthernet", "Gi"},
    {IfKind::Serial, "Serial", "Serial", "Se"},
    {IfKind::Vlan, "Vlan", "Vlan", "Vl"},
    {IfKind::Loopback, "Loopback", "Loopback", "Lo"},
    {IfKind::Port, "Port", "Port", "Port"},
    {IfKind::Console, "Console", "Console", "Con"},
    {IfKind::Rs232, "Rs232", "RS232", "RS232"},
    {IfKind::PortChannel, "PortChannel", "Port-channel", "Po"},
    {IfKind::Wireless, "Wireless", "Wireless", "Wl"},
    {IfKind::Internet, "Internet", "Internet", "Internet"},
    {IfKind::Modem, "Modem", "Modem", "Modem"},
    {IfKind::Coaxial, "Coaxial", "Coaxial", "Coax"},
    {IfKind::Null, "Null", "Null", "Nu"},
}};

// The word must be lower case, because the typed text is lowered before the comparison.
struct PrefixRow {
  std::string_view word;
  IfKind kind;
};

// The words an abbreviation is matched against. Port and Internet are left
// out on purpose: "p" must mean Port-channel, and "port" is matched whole.
constexpr std::array<PrefixRow, 13> kPrefixes = {{
    {"null", IfKind::Null},
    {"wireless", IfKind::Wireless},
    {"modem", IfKind::Modem},
    {"coaxial", IfKind::Coaxial},
    {"fastethernet", IfKind::FastEthernet},
    {"gigabitethernet", IfKind::GigabitEthernet},
    {"serial", IfKind::Serial},
    {"ethernet", IfKind::Ethernet},
    {"vlan", IfKind::Vlan},
    {"loopback", IfKind::Loopback},
    {"port-channel", IfKind::PortChannel},
    {"console", IfKind::Console},
    {"rs232", IfKind::Rs232},
}};

const KindTexts& texts(IfKind kind) { return kKinds[static_cast<std::size_t>(kind)]; }

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

std::string lower_ascii(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// An optional leading "+" and one or more digits, no greater than max.
std::optional<uint64_t> parse_unsigned(std::string_view s, uint64_t max) {
  // A lone "+" leaves nothing behind and is refused by the empty check.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  uint64_t v = 0;
  for (char c : s) {
    if (!is_digit(c)) return std::nullopt;
    v = v * 10 + static_cast<uint64_t>(c - '0');
    // Checking after each digit keeps v at or below max before the next multiplication, so a long
    // digit string cannot wrap around for the 16-bit and 32-bit limits used here.
    if (v > max) return std::nullopt;
  }
  return v;
}

// Reads one to three numbers separated by slashes: "0/1" gives {0, 1}. An empty piece, as in "0/"
// or "0//1", fails in parse_unsigned, and so does a space inside the path.
std::optional<std::vector<uint16_t>> parse_path(std::string_view text) {
  std::vector<uint16_t> path;
  while (true) {
    std::size_t slash = text.find('/');
    auto n = parse_unsigned(text.substr(0, slash), UINT16_MAX);
    if (!n) return std::nullopt;
    path.push_back(static_cast<uint16_t>(*n));
    if (path.size() > 3) return std::nullopt;
    if (slash == std::string_view::npos) break;
    text.remove_prefix(slash + 1);
  }
  return path;
}

}  // namespace

std::string_view if_kind_name(IfKind kind) { return texts(kind).name; }

std::optional<IfKind> if_kind_from_name(std::string_view name) {
  for (const KindTexts& k : kKinds) {
    if (k.name == name) return k.kind;
  }
  return std::nullopt;
}

std::string_view if_kind_long_text(IfKind kind) { return texts(kind).long_text; }
std::string_view if_kind_short_text(IfKind kind) { return texts(kind).short_text; }

// An abbreviation counts only if exactly one row starts with it: "con" gives Console, but "co"
// also fits "coaxial" and gives none. An empty word fits every row, so the second row already
// refuses it.
std::optional<IfKind> if_kind_from_prefix(std::string_view text) {
  const std::string word = lower_ascii(text);
  if (word == "port") return IfKind::Port;
  std::optional<IfKind> found;
  for (const PrefixRow& row : kPrefixes) {
    if (!row.word.starts_with(word)) continue;
    if (found) return std::nullopt;
    found = row.kind;
  }
  return found;
}

namespace {

// The kind's word followed by the path, written straight into one string:
// names are made for every trace note of every frame.
std::string name_with_path(std::string_view word, const IfName& n) {
  // Each round needs at most 6 characters (a slash and five digits) and the sub number at most 11
  // (a dot and ten digits). The "more than 12 left" tests therefore guarantee that to_chars has
  // room, which matters because its error code is not looked at.
  char buf[128];
  char* at = buf;
  char* const end = buf + sizeof buf;
  for (std::size_t i = 0; i < n.path.size() && end - at > 12; ++i) {
    if (i > 0) *at++ = '/';
    at = std::to_chars(at, end, n.path[i]).ptr;
  }
  if (!n.path.empty() && n.sub && end - at > 12) {
    *at++ = '.';
    at = std::to_chars(at, end, *n.sub).ptr;
  }
  std::string out;
  out.reserve(word.size() + static_cast<std::size_t>(at - buf));
  out.append(word);
  out.append(buf, at);
  return out;
}

}  // namespace

std::string IfName::path_text() const { return name_with_path("", *this); }
std::string IfName::to_text() const { return name_with_path(if_kind_long_text(kind), *this); }
std::string IfName::short_text() const { return name_with_path(if_kind_short_text(kind), *this); }

std::optional<IfName> IfName::parse(std::string_view text) {
  text = trim(text);
  const std::string whole = lower_ascii(text);
  // These words must be caught before the split at the first digit: "rs232" would otherwise become
  // the word "rs" with path 232, and "internet" has no row among the prefixes.
  if (whole == "con" || whole == "console") return IfName::make(IfKind::Console, {});
  if (whole == "rs232" || whole == "rs-232") return IfName::make(IfKind::Rs232, {});
  if (whole == "internet") return IfName::make(IfKind::Internet, {});

  std::size_t first_digit = 0;
  while (first_digit < text.size() && !is_digit(text[first_digit])) ++first_digit;
  const std::string_view word = trim(text.substr(0, first_digit));
  std::string_view numbers = trim(text.substr(first_digit));
  if (word.empty()) return std::nullopt;
  const auto kind = if_kind_from_prefix(word);
  if (!kind) return std::nullopt;

  if (numbers.empty()) {
    if (*kind == IfKind::Console || *kind == IfKind::Rs232) return IfName::make(*kind, {});
    return std::nullopt;
  }

  IfName name{*kind, {}, {}};
  // The sub number is cut off first, so parse_path sees only slashes and digits: "0/1.10" leaves
  // "0/1" and sub 10. A second dot ends up in the sub text and is refused.
  if (std::size_t dot = numbers.find('.'); dot != std::string_view::npos) {
    auto sub = parse_unsigned(numbers.substr(dot + 1), UINT32_MAX);
    if (!sub) return std::nullopt;
    name.sub = static_cast<uint32_t>(*sub);
    numbers = numbers.substr(0, dot);
  }
  auto path = parse_path(numbers);
  if (!path) return std::nullopt;
  name.path = std::move(*path);
  return name;
}

std::optional<std::vector<IfName>> parse_interface_range(std::string_view text) {
  std::vector<IfName> names;
  std::optional<IfKind> remembered;
  while (true) {
    const std::size_t comma = text.find(',');
    const std::string_view item = trim(text.substr(0, comma));
    if (item.empty()) return std::nullopt;

    std::string_view first = item;
    std::optional<uint16_t> last;
    if (std::size_t dash = item.find('-'); dash != std::string_view::npos) {
      first = trim(item.substr(0, dash));
      auto n = parse_unsigned(trim(item.substr(dash + 1)), UINT16_MAX);
      if (!n) return std::nullopt;
      last = static_cast<uint16_t>(*n);
    }

    // "Gi0/1, 0/5": a bare number list takes the kind of the item before it.
    auto name = IfName::parse(first);
    // The item's own kind word wins; the remembered kind is tried only when parsing fails, so a
    // bare number in the first item is refused.
    if (!name && remembered)
      name = IfName::parse(std::string(if_kind_long_text(*remembered)) + std::string(first));
    if (!name) return std::nullopt;
    remembered = name->kind;
    // A name such as "console" has no number to count from, and path.back() below needs a
    // non-empty path.
    if (name->path.empty()) return std::nullopt;

    if (last) {
      const uint16_t from = name->path.back();
      if (*last < from) return std::nullopt;
      // The counter is wider than the path numbers: a 16-bit one would wrap at 65535 and never end
      // the loop. Only the last path number varies, so "fa0/1 - 4" gives 0/1 to 0/4.
      for (uint32_t n = from; n <= *last; ++n) {
        IfName one = *name;
        one.path.back() = static_cast<uint16_t>(n);
        names.push_back(std::move(one));
      }
    } else {
      names.push_back(std::move(*name));
    }

    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return names;
}

}  // namespace qmx
