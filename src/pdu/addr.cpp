#include "pdu/addr.h"

#include <vector>

namespace qmx {
namespace {

constexpr char kHexLower[] = "0123456789abcdef";
constexpr char kHexUpper[] = "0123456789ABCDEF";

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

void append_hex_pair(uint8_t b, const char* digits, std::string& out) {
  out.push_back(digits[b >> 4]);
  out.push_back(digits[b & 0x0F]);
}

// The prefix length after a "/": an optional "+" and one or more decimal
// digits whose value is at most `max`. Long runs of leading zeros are fine;
// the running value saturates so no digit string can overflow it.
std::optional<uint8_t> parse_length(std::string_view text, unsigned max) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  unsigned value = 0;
  for (char c : text) {
    if (!is_digit(c)) return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
    if (value > max) return std::nullopt;
  }
  return static_cast<uint8_t>(value);
}

// Dotted decimal with no length limit of its own; the callers bound it.
std::optional<Ipv4Addr> parse_dotted(std::string_view text) {
  uint32_t value = 0;
  int parts = 0;
  size_t i = 0;
  while (true) {
    size_t start = i;
    unsigned number = 0;
    while (i < text.size() && is_digit(text[i]) && i - start < 3) {
      number = number * 10 + static_cast<unsigned>(text[i] - '0');
      ++i;
    }
    size_t digits = i - start;
    if (digits == 0 || number > 255) return std::nullopt;
    if (digits > 1 && text[start] == '0') return std::nullopt;
    value = (value << 8) | number;
    ++parts;
    if (parts == 4) break;
    if (i >= text.size() || text[i] != '.') return std::nullopt;
    ++i;
  }
  if (i != text.size()) return std::nullopt;
  return Ipv4Addr{value};
}

// One group of one to four hex digits.
std::optional<uint16_t> parse_group(std::string_view text) {
  if (text.empty() || text.size() > 4) return std::nullopt;
  unsigned v = 0;
  for (char c : text) {
    int d = hex_value(c);
    if (d < 0) return std::nullopt;
    v = (v << 4) | static_cast<unsigned>(d);
  }
  return static_cast<uint16_t>(v);
}

// The groups of one side of a "::" (or of a whole address without one),
// split at ":". When `allow_ipv4` is set the last piece may be a dotted
// IPv4 address, which yields two groups. An empty side yields no groups.
bool parse_side(std::string_view text, bool allow_ipv4, std::vector<uint16_t>& out) {
  if (text.empty()) return true;
  size_t start = 0;
  while (true) {
    size_t colon = text.find(':', start);
    std::string_view piece = text.substr(start, colon == std::string_view::npos ? text.npos : colon - start);
    bool last = colon == std::string_view::npos;
    if (last && allow_ipv4 && piece.find('.') != std::string_view::npos) {
      auto v4 = parse_dotted(piece);
      if (!v4) return false;
      out.push_back(static_cast<uint16_t>(v4->value >> 16));
      out.push_back(static_cast<uint16_t>(v4->value & 0xFFFF));
      return true;
    }
    auto g = parse_group(piece);
    if (!g) return false;
    out.push_back(*g);
    if (last) return true;
    start = colon + 1;
  }
}

}  // namespace

std::string MacAddr::to_text() const { return format_mac(*this); }

std::string format_mac(const MacAddr& mac) {
  std::string out;
  out.reserve(14);
  for (size_t i = 0; i < 6; ++i) {
    if (i == 2 || i == 4) out.push_back('.');
    append_hex_pair(mac.bytes[i], kHexLower, out);
  }
  return out;
}

std::string format_mac_dashed(const MacAddr& mac) {
  std::string out;
  out.reserve(17);
  for (size_t i = 0; i < 6; ++i) {
    if (i > 0) out.push_back('-');
    append_hex_pair(mac.bytes[i], kHexUpper, out);
  }
  return out;
}

std::string format_mac_hex(const MacAddr& mac) {
  std::string out;
  out.reserve(12);
  append_hex_pair(mac.bytes[0], kHexUpper, out);
  write_hex_bytes(std::span<const uint8_t>(mac.bytes).subspan(1), out);
  return out;
}

std::optional<MacAddr> parse_mac(std::string_view text) {
  MacAddr mac;
  size_t n = 0;  // hex digits taken so far
  for (char c : text) {
    if (c == '.' || c == ':' || c == '-') continue;
    int d = hex_value(c);
    if (d < 0 || n >= 12) return std::nullopt;
    uint8_t& b = mac.bytes[n / 2];
    b = static_cast<uint8_t>((b << 4) | d);
    ++n;
  }
  if (n != 12) return std::nullopt;
  return mac;
}

void write_hex_bytes(std::span<const uint8_t> bytes, std::string& out) {
  for (uint8_t b : bytes) append_hex_pair(b, kHexUpper, out);
}

std::string Ipv4Addr::to_text() const {
  // At most 15 characters: written in place and made a string once, which
  // keeps them inside the string.
  char text[15];
  return std::string(text, write_text(text));
}

std::optional<Ipv4Addr> Ipv4Addr::parse(std::string_view text) {
  if (text.size() > 15) return std::nullopt;
  return parse_dotted(text);
}

Ipv4Addr prefix_mask(uint8_t len) {
  // A shift by 32 would be undefined, so /0 is answered on its own.
  if (len == 0) return Ipv4Addr{0};
  unsigned n = len > 32 ? 32 : len;
  return Ipv4Addr{~uint32_t{0} << (32 - n)};
}

Ipv4Cidr Ipv4Cidr::make(Ipv4Addr addr, uint8_t len) { return Ipv4Cidr{addr, len > 32 ? uint8_t{32} : len}; }

Ipv4Addr Ipv4Cidr::mask() const { return prefix_mask(len); }

Ipv4Addr Ipv4Cidr::network() const { return Ipv4Addr{addr.value & mask().value}; }

Ipv4Addr Ipv4Cidr::broadcast() const { return Ipv4Addr{addr.value | ~mask().value}; }

bool Ipv4Cidr::contains(Ipv4Addr ip) const {
  uint32_t m = mask().value;
  return (ip.value & m) == (addr.value & m);
}

Ipv4Cidr Ipv4Cidr::truncated() const { return Ipv4Cidr{network(), effective_len()}; }

std::string Ipv4Cidr::to_text() const { return addr.to_text() + "/" + std::to_string(len); }

std::optional<Ipv4Cidr> Ipv4Cidr::parse(std::string_view text) {
  size_t slash = text.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  auto addr = Ipv4Addr::parse(text.substr(0, slash));
  if (!addr) return std::nullopt;
  auto len = parse_length(text.substr(slash + 1), 32);
  if (!len) return std::nullopt;
  return Ipv4Cidr{*addr, *len};
}

std::array<uint16_t, 8> Ipv6Addr::groups() const {
  std::array<uint16_t, 8> g{};
  for (size_t i = 0; i < 8; ++i) g[i] = static_cast<uint16_t>((bytes[2 * i] << 8) | bytes[2 * i + 1]);
  return g;
}

Ipv6Addr Ipv6Addr::from_groups(const std::array<uint16_t, 8>& groups) {
  Ipv6Addr a;
  for (size_t i = 0; i < 8; ++i) {
    a.bytes[2 * i] = static_cast<uint8_t>(groups[i] >> 8);
    a.bytes[2 * i + 1] = static_cast<uint8_t>(groups[i] & 0xFF);
  }
  return a;
}

std::string Ipv6Addr::to_text() const {
  auto g = groups();
  bool mapped = g[0] == 0 && g[1] == 0 && g[2] == 0 && g[3] == 0 && g[4] == 0 && g[5] == 0xFFFF;
  if (mapped) {
    return "::ffff:" + Ipv4Addr::from_octets(bytes[12], bytes[13], bytes[14], bytes[15]).to_text();
  }
  // The longest run of two or more zero groups; a strictly longer run is
  // needed to replace an earlier one, so the leftmost wins a tie.
  size_t best_start = 8, best_len = 0;
  for (size_t i = 0; i < 8;) {
    if (g[i] != 0) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < 8 && g[j] == 0) ++j;
    if (j - i >= 2 && j - i > best_len) {
      best_start = i;
      best_len = j - i;
    }
    i = j;
  }
  std::string out;
  out.reserve(39);
  auto put_group = [&](uint16_t v) {
    bool started = false;
    for (int shift = 12; shift >= 0; shift -= 4) {
      unsigned d = (v >> shift) & 0xF;
      if (d != 0 || started || shift == 0) {
        out.push_back(kHexLower[d]);
        started = true;
      }
    }
  };
  for (size_t i = 0; i < 8; ++i) {
    if (i == best_start) {
      out += "::";
      i += best_len - 1;
      continue;
    }
    if (!out.empty() && out.back() != ':') out.push_back(':');
    put_group(g[i]);
  }
  return out;
}

std::optional<Ipv6Addr> Ipv6Addr::parse(std::string_view text) {
  std::vector<uint16_t> head, tail;
  size_t dc = text.find("::");
  if (dc == std::string_view::npos) {
    if (!parse_side(text, true, head) || head.size() != 8) return std::nullopt;
    std::array<uint16_t, 8> g{};
    for (size_t i = 0; i < 8; ++i) g[i] = head[i];
    return from_groups(g);
  }
  std::string_view left = text.substr(0, dc);
  std::string_view right = text.substr(dc + 2);
  // A second "::", or a ":::" that would leave an empty group, is refused by
  // the side parsers: neither side may begin or end with a colon.
  if (!parse_side(left, false, head) || !parse_side(right, true, tail)) return std::nullopt;
  // "::" stands for at least one zero group.
  if (head.size() + tail.size() > 7) return std::nullopt;
  std::array<uint16_t, 8> g{};
  for (size_t i = 0; i < head.size(); ++i) g[i] = head[i];
  for (size_t i = 0; i < tail.size(); ++i) g[8 - tail.size() + i] = tail[i];
  return from_groups(g);
}

Ipv6Cidr Ipv6Cidr::make(Ipv6Addr addr, uint8_t len) { return Ipv6Cidr{addr, len > 128 ? uint8_t{128} : len}; }

Ipv6Cidr Ipv6Cidr::truncated() const {
  unsigned n = effective_len();
  Ipv6Addr out;
  for (size_t i = 0; i < 16; ++i) {
    unsigned first_bit = static_cast<unsigned>(i) * 8;
    if (n >= first_bit + 8) {
      out.bytes[i] = addr.bytes[i];
    } else if (n > first_bit) {
      unsigned keep = n - first_bit;  // 1..7, so the shift stays in range
      out.bytes[i] = static_cast<uint8_t>(addr.bytes[i] & (0xFF << (8 - keep)));
    }
  }
  return Ipv6Cidr{out, static_cast<uint8_t>(n)};
}

std::string Ipv6Cidr::to_text() const { return addr.to_text() + "/" + std::to_string(len); }

std::optional<Ipv6Cidr> Ipv6Cidr::parse(std::string_view text) {
  size_t slash = text.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  auto addr = Ipv6Addr::parse(text.substr(0, slash));
  if (!addr) return std::nullopt;
  auto len = parse_length(text.substr(slash + 1), 128);
  if (!len) return std::nullopt;
  return Ipv6Cidr{*addr, *len};
}

}  // namespace qmx
