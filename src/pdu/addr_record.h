// How addresses are saved: IPv4 and IPv6 addresses as their text form, MAC
// addresses as six numbers, prefixes as {"addr", "len"} records. The length
// is kept as read (0 to 255): only computations clamp it.
#pragma once

#include "pdu/addr.h"
#include "record/schema.h"

namespace qmx::rec {

template <>
struct Codec<Ipv4Addr> {
  static Status read(In& in, Ipv4Addr& out);
  static Status write(Out& out, const Ipv4Addr& v);
};

template <>
struct Codec<Ipv6Addr> {
  static Status read(In& in, Ipv6Addr& out);
  static Status write(Out& out, const Ipv6Addr& v);
};

template <>
struct Codec<MacAddr> {
  static Status read(In& in, MacAddr& out) { return Codec<std::array<uint8_t, 6>>::read(in, out.bytes); }
  static Status write(Out& out, const MacAddr& v) { return Codec<std::array<uint8_t, 6>>::write(out, v.bytes); }
};

// Maps keyed by an address save their keys as the address text.
template <>
struct KeyCodec<Ipv4Addr> {
  static std::string to_key(const Ipv4Addr& k) { return k.to_text(); }
  static Status from_key(std::string_view key, const KeyWhere& where, Ipv4Addr& out);
};

template <>
struct Schema<Ipv4Cidr> {
  static constexpr std::string_view name = "Ipv4Cidr";
  static constexpr auto fields = std::make_tuple(field("addr", &Ipv4Cidr::addr, Required),
                                                 field("len", &Ipv4Cidr::len, Required));
};

template <>
struct Schema<Ipv6Cidr> {
  static constexpr std::string_view name = "Ipv6Cidr";
  static constexpr auto fields = std::make_tuple(field("addr", &Ipv6Cidr::addr, Required),
                                                 field("len", &Ipv6Cidr::len, Required));
};

}  // namespace qmx::rec
