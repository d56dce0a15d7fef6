// Appending addresses and numbers to a trace note in place. The per-packet
// notes of the IPv4 path name several addresses each; building them from
// temporaries costs an allocation per piece, which shows on every hop.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>

#include "pdu/addr.h"

namespace qmx {

inline void append_number(std::string& out, uint64_t n) {
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, n);
  out.append(buf, res.ptr);
}

inline void append_ipv4(std::string& out, Ipv4Addr a) {
  const auto o = a.octets();
  for (int i = 0; i < 4; ++i) {
    if (i) out.push_back('.');
    append_number(out, o[i]);
  }
}

inline void append_cidr(std::string& out, const Ipv4Cidr& c) {
  append_ipv4(out, c.addr);
  out.push_back('/');
  append_number(out, c.len);
}

}  // namespace qmx
