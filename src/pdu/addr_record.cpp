/*
 * Reads and writes IPv4 and IPv6 addresses as text, for values and for map keys. A read checks the
 * value is a string, then parses it, and assigns the result only on success, so a failed read
 * leaves the caller's address unchanged.
 */
#include "pdu/addr_record.h"

namespace qmx::rec {

Status Codec<Ipv4Addr>::read(In& in, Ipv4Addr& out) {
  if (in.kind() != Kind::String) return invalid_type(in, "IPv4 address");
  auto parsed = Ipv4Addr::parse(in.str());
  if (!parsed) return in.fail("invalid IPv4 address syntax");
  out = *parsed;
  return {};
}

Status Codec<Ipv4Addr>::write(Out& out, const Ipv4Addr& v) {
  out.string(v.to_text());
  return {};
}

Status Codec<Ipv6Addr>::read(In& in, Ipv6Addr& out) {
  if (in.kind() != Kind::String) return invalid_type(in, "IPv6 address");
  auto parsed = Ipv6Addr::parse(in.str());
  if (!parsed) return in.fail("invalid IPv6 address syntax");
  out = *parsed;
  return {};
}

Status Codec<Ipv6Addr>::write(Out& out, const Ipv6Addr& v) {
  out.string(v.to_text());
  return {};
}

// Keys come without an In, so errors go through where.
Status KeyCodec<Ipv4Addr>::from_key(std::string_view key, const KeyWhere& where, Ipv4Addr& out) {
  auto parsed = Ipv4Addr::parse(key);
  if (!parsed) return where.fail("invalid IPv4 address syntax");
  out = *parsed;
  return {};
}

}  // namespace qmx::rec
