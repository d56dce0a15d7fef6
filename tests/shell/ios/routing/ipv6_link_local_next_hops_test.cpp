// IPv6 static routes with link-local next hops, where a learner numbers the
// link-locals by link: R1 has R2 on Gi0/0 and R3 on Gi0/1, and both use
// FE80::2 towards R1. A link-local address means something only on its own
// link, so R1 keeps a neighbour per link, each route reaches its own
// neighbour and every router pings every other's network.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "../../console_lab.h"
#include "pdu/addr.h"

namespace qmx::test {
namespace {

struct SameLinkLocalOnTwoLinks : ConsoleLab {
  SameLinkLocalOnTwoLinks() {
    for (const char* n : {"R1", "R2", "R3"}) add(n, "router-2g");
    link("R1", "Gi0/0", "R2", "Gi0/0");
    link("R1", "Gi0/1", "R3", "Gi0/0");
    const std::vector<std::pair<const char*, Lines>> config{
        {"R1",
         {"interface g0/0", "ipv6 address fe80::1 link-local", "no shutdown", "interface g0/1",
          "ipv6 address fe80::1 link-local", "no shutdown", "interface loopback 0",
          "ipv6 address 2001:db8:1::1/64", "exit", "ipv6 route 2001:db8:2::/64 g0/0 fe80::2",
          "ipv6 route 2001:db8:3::/64 g0/1 fe80::2"}},
        {"R2",
         {"interface g0/0", "ipv6 address fe80::2 link-local", "no shutdown", "interface loopback 0",
          "ipv6 address 2001:db8:2::2/64", "exit", "ipv6 route ::/0 g0/0 fe80::1"}},
        {"R3",
         {"interface g0/0", "ipv6 address fe80::2 link-local", "no shutdown", "interface loopback 0",
          "ipv6 address 2001:db8:3::3/64", "exit", "ipv6 route ::/0 g0/0 fe80::1"}},
    };
    for (const auto& [name, lines] : config) {
      Lines all{"ipv6 unicast-routing"};
      all.insert(all.end(), lines.begin(), lines.end());
      configure(name, all);
    }
    advance_seconds(5);
  }

  void expect_ping(const std::string& from, const std::string& to) {
    const Lines out = type(from, {"ping " + to});
    EXPECT_TRUE(has_prefix(out, "Success rate is 100 percent (5/5)")) << from << " -> " << to << "\n" << join(out);
  }

  // The rows of `show ipv6 neighbors` for `addr`, each as its interface.
  std::vector<std::string> neighbor_interfaces(const std::string& addr) {
    std::vector<std::string> out;
    for (const std::string& l : type("R1", {"show ipv6 neighbors"}))
      if (l.starts_with(addr + " ")) out.push_back(l.substr(l.find_last_of(' ') + 1));
    return out;
  }
};

TEST(Ipv6LinkLocalNextHops, OneLinkLocalAddressOnTwoLinksNamesTwoNeighbours) {
  SameLinkLocalOnTwoLinks lab;
  lab.expect_ping("R1", "2001:db8:2::2");
  lab.expect_ping("R1", "2001:db8:3::3");
  lab.expect_ping("R2", "2001:db8:1::1");
  lab.expect_ping("R3", "2001:db8:1::1");
  // Each neighbour answered on its own link; neither answer replaced the other.
  EXPECT_EQ(lab.neighbor_interfaces("FE80::2"), (std::vector<std::string>{"Gi0/0", "Gi0/1"}));
  const ConsoleLab::Lines rows = lab.type("R1", {"show ipv6 neighbors"});
  for (const auto& [port, peer] : {std::pair{"Gi0/0", "R2"}, std::pair{"Gi0/1", "R3"}}) {
    const std::string mac = format_mac(lab.world.device(lab.dev(peer)).l3->ifaces[0].mac);
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const std::string& l) {
      return l.starts_with("FE80::2 ") && l.find(mac) != std::string::npos && l.ends_with(port);
    })) << peer << "\n" << ConsoleLab::join(rows);
  }

  // A link going down takes its own neighbour with it, not the other link's.
  lab.type("R1", {"configure terminal", "interface g0/1", "shutdown", "end"});
  lab.advance_seconds(1);
  EXPECT_EQ(lab.neighbor_interfaces("FE80::2"), (std::vector<std::string>{"Gi0/0"}));
  lab.expect_ping("R1", "2001:db8:2::2");
  lab.type("R1", {"configure terminal", "interface g0/1", "no shutdown", "end"});
  lab.advance_seconds(2);
  lab.expect_ping("R3", "2001:db8:1::1");
  EXPECT_EQ(lab.neighbor_interfaces("FE80::2"), (std::vector<std::string>{"Gi0/0", "Gi0/1"}));
}

TEST(Ipv6LinkLocalNextHops, ALinkLocalNextHopWithoutItsInterfaceIsRefused) {
  ConsoleLab lab;
  lab.add("R1", "router-2g");
  const ConsoleLab::Lines out =
      lab.type("R1", {"", "enable", "configure terminal", "ipv6 route 2001:db8:3::/64 fe80::2",
                      "ipv6 route 2001:db8:4::/64 2001:db8::2", "ipv6 route 2001:db8:5::/64 g0/0 fe80::2",
                      "end", "show running-config"});
  EXPECT_EQ(std::count_if(out.begin(), out.end(), [](const std::string& l) { return l.starts_with("% "); }),
            1)
      << ConsoleLab::join(out);
  EXPECT_TRUE(ConsoleLab::has(out, "% Interface has to be specified for a link-local nexthop"));
  EXPECT_TRUE(ConsoleLab::has(out, "ipv6 route 2001:DB8:4::/64 2001:DB8::2"));
  EXPECT_TRUE(ConsoleLab::has(out, "ipv6 route 2001:DB8:5::/64 GigabitEthernet0/0 FE80::2"));
  EXPECT_FALSE(ConsoleLab::has_prefix(out, "ipv6 route 2001:DB8:3::/64"));

  // Such a route in a configuration saved before is still taken away.
  std::vector<V6Static>& statics = lab.world.device(lab.dev("R1")).l3->v6.statics;
  statics.push_back(
      V6Static{*Ipv6Cidr::parse("2001:db8:3::/64"), Ipv6Addr::parse("fe80::2"), std::nullopt, 1});
  const ConsoleLab::Lines removed =
      lab.type("R1", {"configure terminal", "no ipv6 route 2001:db8:3::/64 fe80::2", "end"});
  EXPECT_FALSE(ConsoleLab::has_prefix(removed, "% ")) << ConsoleLab::join(removed);
  EXPECT_EQ(lab.world.device(lab.dev("R1")).l3->v6.statics.size(), 2u);
}

}  // namespace
}  // namespace qmx::test
