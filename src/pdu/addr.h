// Address values shared by every layer: MAC addresses, IPv4 and IPv6
// addresses and their prefixes, with their arithmetic and text forms.
// Everything here is a pure function of its arguments. Parsers answer
// std::nullopt for any text they do not accept; callers word their own errors.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qmx {

// Six bytes in transmission order (byte 0 first).
struct MacAddr {
  std::array<uint8_t, 6> bytes{};

  // IOS form, the same as format_mac: 0001.4296.0aff.
  std::string to_text() const;

  auto operator<=>(const MacAddr&) const = default;
  // Compared as two words: every frame is matched against the receiving
  // port's address, and a six-byte compare otherwise goes through memcmp.
  friend bool operator==(const MacAddr& a, const MacAddr& b) {
    uint32_t a4, b4;
    uint16_t a2, b2;
    std::memcpy(&a4, a.bytes.data(), 4);
    std::memcpy(&b4, b.bytes.data(), 4);
    std::memcpy(&a2, a.bytes.data() + 4, 2);
    std::memcpy(&b2, b.bytes.data() + 4, 2);
    return ((a4 ^ b4) | static_cast<uint32_t>(a2 ^ b2)) == 0;
  }
};

// IOS form: three dot-separated groups of four lower-case hex digits.
std::string format_mac(const MacAddr& mac);
// Host form: six hyphen-separated pairs of upper-case hex digits.
std::string format_mac_dashed(const MacAddr& mac);
// Twelve upper-case hex digits, no separators.
std::string format_mac_hex(const MacAddr& mac);
// Accepts any text that is exactly twelve ASCII hex digits (either case) once
// every ".", ":" and "-" is removed.
std::optional<MacAddr> parse_mac(std::string_view text);

// Appends each byte as two upper-case hex digits, no separators.
void write_hex_bytes(std::span<const uint8_t> bytes, std::string& out);

// An IPv4 address held as a host-order number: 10.0.0.1 is 0x0A000001.
struct Ipv4Addr {
  uint32_t value = 0;

  static constexpr Ipv4Addr from_octets(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    return Ipv4Addr{(uint32_t{a} << 24) | (uint32_t{b} << 16) | (uint32_t{c} << 8) | uint32_t{d}};
  }
  constexpr std::array<uint8_t, 4> octets() const {
    return {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
            static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
  }

  // Dotted decimal: 192.168.1.1.
  std::string to_text() const;
  // The same, written at `out`, which has room for 15 characters; gives
  // the end of what it wrote.
  char* write_text(char* out) const {
    const auto o = octets();
    for (int i = 0; i < 4; ++i) {
      if (i) *out++ = '.';
      const unsigned v = o[i];
      if (v >= 100) *out++ = static_cast<char>('0' + v / 100);
      if (v >= 10) *out++ = static_cast<char>('0' + v / 10 % 10);
      *out++ = static_cast<char>('0' + v % 10);
    }
    return out;
  }
  // At most 15 characters: four decimal numbers of one to three digits, each
  // at most 255, joined by "."; no leading zero on a multi-digit number, no
  // signs, no spaces, nothing else.
  static std::optional<Ipv4Addr> parse(std::string_view text);

  auto operator<=>(const Ipv4Addr&) const = default;
  bool operator==(const Ipv4Addr&) const = default;
};

// The netmask of a prefix length; lengths above 32 count as 32.
Ipv4Addr prefix_mask(uint8_t len);

// An IPv4 address with a prefix length. The address keeps its host bits, so
// the same value serves as an interface address and as a network. A stored
// length above 32 is treated as 32 by every operation.
struct Ipv4Cidr {
  Ipv4Addr addr{};
  uint8_t len = 0;

  // The length is clamped to 32.
  static Ipv4Cidr make(Ipv4Addr addr, uint8_t len);

  uint8_t effective_len() const { return len > 32 ? 32 : len; }
  Ipv4Addr mask() const;
  Ipv4Addr network() const;
  Ipv4Addr broadcast() const;
  bool contains(Ipv4Addr ip) const;
  // {network, effective length}.
  Ipv4Cidr truncated() const;

  // 192.168.1.1/24; the stored length is printed as stored.
  std::string to_text() const;
  // "a.b.c.d/len": the address by Ipv4Addr::parse, the length an optional "+"
  // and one or more decimal digits (leading zeros allowed), at most 32.
  static std::optional<Ipv4Cidr> parse(std::string_view text);

  auto operator<=>(const Ipv4Cidr&) const = default;
  bool operator==(const Ipv4Cidr&) const = default;
};

// Sixteen bytes, most significant first.
struct Ipv6Addr {
  std::array<uint8_t, 16> bytes{};

  // The eight 16-bit groups, most significant first.
  std::array<uint16_t, 8> groups() const;
  static Ipv6Addr from_groups(const std::array<uint16_t, 8>& groups);

  bool is_unspecified() const { return *this == Ipv6Addr{}; }

  // The canonical text form (RFC 5952): lower-case groups without leading
  // zeros, the longest run of two or more zero groups (the leftmost on a tie)
  // written "::", and an IPv4-mapped address as ::ffff: and a dotted quad.
  std::string to_text() const;
  // The text forms of RFC 4291 section 2.2: eight groups of one to four hex
  // digits joined by ":", at most one "::" for one or more zero groups, and
  // optionally a dotted-decimal IPv4 address in place of the last two
  // groups. No zone suffix, no brackets, no spaces.
  static std::optional<Ipv6Addr> parse(std::string_view text);

  auto operator<=>(const Ipv6Addr&) const = default;
  bool operator==(const Ipv6Addr&) const = default;
};

// An IPv6 address with a prefix length; a stored length above 128 is treated
// as 128 where the prefix is computed with.
struct Ipv6Cidr {
  Ipv6Addr addr{};
  uint8_t len = 0;

  // The length is clamped to 128.
  static Ipv6Cidr make(Ipv6Addr addr, uint8_t len);

  uint8_t effective_len() const { return len > 128 ? 128 : len; }
  // {address with the host bits cleared, effective length}.
  Ipv6Cidr truncated() const;

  // 2001:db8::1/64; the stored length is printed as stored.
  std::string to_text() const;
  // "address/len" with the address by Ipv6Addr::parse and the length as for
  // Ipv4Cidr::parse, at most 128.
  static std::optional<Ipv6Cidr> parse(std::string_view text);

  auto operator<=>(const Ipv6Cidr&) const = default;
  bool operator==(const Ipv6Cidr&) const = default;
};

}  // namespace qmx
