// Worlds for the IPv6 tests: the IPv4 fixture's devices and cables with
// IPv6 addresses, statics and pings through the real IPv6 stack.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "sim/ipv4_fixture.h"
#include "sim/ipv6/ipv6.h"

namespace qmx::test {

inline Ipv6Addr ip6(std::string_view text) {
  auto a = Ipv6Addr::parse(text);
  EXPECT_TRUE(a.has_value()) << text;
  return a.value_or(Ipv6Addr{});
}

inline Ipv6Cidr cidr6(std::string_view text) {
  auto c = Ipv6Cidr::parse(text);
  EXPECT_TRUE(c.has_value()) << text;
  return c.value_or(Ipv6Cidr{});
}

struct Ip6World : IpWorld {
  // A typed address on an interface, brought up as "no shutdown" does.
  void address6(DeviceKey dev, std::size_t iface, std::string_view text) {
    L3If& i = stack(dev).ifaces[iface];
    i.v6.addrs.push_back(V6Addr{cidr6(text), V6Kind::Manual});
    i.admin_up = true;
    if (const auto* p = std::get_if<bind::Port>(&i.bind)) w.device(dev).ports[p->port].admin_up = true;
    // Told as a configuration command tells it.
    w.port_index.changed();
    w.update_links();
  }
  void routing6(DeviceKey dev) { stack(dev).v6.unicast_routing = true; }
  void static6(DeviceKey dev, std::string_view prefix, std::optional<std::string_view> next_hop,
               std::optional<IfName> iface = std::nullopt, uint8_t ad = 1) {
    stack(dev).v6.statics.push_back(V6Static{cidr6(prefix).truncated(),
                                             next_hop ? std::optional(ip6(*next_hop)) : std::nullopt, iface, ad});
  }

  std::vector<JobNotice> ping6(DeviceKey from, std::string_view to, uint32_t count = 5) {
    return collect(start_ping6_job(w, from, ip6(to), count, 100, 2'000'000, 0));
  }
};

// One letter per IPv6 echo: R reply, T timed out, U unreachable, X time
// exceeded; D for Done.
inline std::string ping6_letters(const std::vector<JobNotice>& notices) {
  std::string s;
  for (const JobNotice& n : notices) {
    if (std::holds_alternative<notice::Done>(n)) s += 'D';
    if (const auto* e = std::get_if<notice::Ping6Echo>(&n)) s += "RTUX"[e->result.index()];
  }
  return s;
}

}  // namespace qmx::test
