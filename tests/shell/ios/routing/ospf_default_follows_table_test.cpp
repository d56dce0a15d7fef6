// default-information originate announces a default while the edge
// router's routing table holds one from elsewhere: a static default that
// forwards, or one RIP learned from the ISP; never the OSPF default itself.
// The announcement goes with the uplink and comes back with it, and two
// edge routers with floating static defaults settle and stay settled.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../console_lab.h"

namespace qmx::test {
namespace {

using Lines = ConsoleLab::Lines;

// ISP g0/0 (203.0.113.1) - R1 g0/0 (203.0.113.2); R1 g0/1 (10.0.12.1) - R2
// g0/0 (10.0.12.2) in OSPF area 0, R1 announcing the default.
struct DefaultEdge : ConsoleLab {
  DefaultEdge(const std::vector<std::string>& isp_extra, const std::vector<std::string>& r1_extra) {
    for (const char* n : {"ISP", "R1", "R2"}) add(n, "router-2g");
    link("ISP", "Gi0/0", "R1", "Gi0/0");
    link("R1", "Gi0/1", "R2", "Gi0/0");
    std::vector<std::string> isp{"interface g0/0", "ip address 203.0.113.1 255.255.255.0", "no shutdown", "exit",
                                 "ip route 10.0.0.0 255.0.0.0 203.0.113.2"};
    isp.insert(isp.end(), isp_extra.begin(), isp_extra.end());
    configure("ISP", isp);
    std::vector<std::string> r1{"interface g0/0", "ip address 203.0.113.2 255.255.255.0", "no shutdown",
                                "interface g0/1", "ip address 10.0.12.1 255.255.255.0",  "no shutdown",
                                "exit"};
    r1.insert(r1.end(), r1_extra.begin(), r1_extra.end());
    r1.insert(r1.end(), {"router ospf 1", "router-id 1.1.1.1", "network 10.0.12.0 0.0.0.255 area 0",
                         "default-information originate"});
    configure("R1", r1);
    configure("R2", {"interface g0/0", "ip address 10.0.12.2 255.255.255.0", "no shutdown", "router ospf 1",
                     "router-id 2.2.2.2", "network 10.0.12.0 0.0.0.255 area 0"});
    advance_seconds(60);
  }

  bool r2_has_default() {
    return has_prefix(type("R2", {"show ip route"}), "O*E2  0.0.0.0/0 [110/1] via 10.0.12.1, ");
  }

  void uplink(bool up) { configure("ISP", {"interface g0/0", up ? "no shutdown" : "shutdown"}); }
};

TEST(OspfDefaultFollowsTable, TheDefaultGoesAndComesBackWithTheEdgesOwnDefault) {
  struct Case {
    const char* name;
    std::vector<std::string> isp;
    std::vector<std::string> r1;
  };
  const std::vector<Case> cases{
      {"a static default", {}, {"ip route 0.0.0.0 0.0.0.0 203.0.113.1"}},
      {"a default learned by RIP",
       {"router rip", "version 2", "network 203.0.113.0", "default-information originate"},
       {"router rip", "version 2", "network 203.0.113.0", "exit"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DefaultEdge lab(c.isp, c.r1);
    EXPECT_TRUE(lab.r2_has_default()) << ConsoleLab::join(lab.type("R2", {"show ip route"}));
    const Lines ping = lab.type("R2", {"ping 203.0.113.1"});
    // The first echo may wait out the address resolutions on the way.
    EXPECT_TRUE(ConsoleLab::has_prefix(ping, "Success rate is 100 percent (5/5)") ||
                ConsoleLab::has_prefix(ping, "Success rate is 80 percent (4/5)"))
        << ConsoleLab::join(ping);

    lab.uplink(false);
    lab.advance_seconds(5);
    EXPECT_FALSE(lab.r2_has_default()) << ConsoleLab::join(lab.type("R2", {"show ip route"}));
    EXPECT_TRUE(ConsoleLab::has(lab.type("R2", {"show ip route"}), "Gateway of last resort is not set"));

    lab.uplink(true);
    lab.advance_seconds(40);
    EXPECT_TRUE(lab.r2_has_default()) << ConsoleLab::join(lab.type("R2", {"show ip route"}));
  }
}

// ISP1 - E1 - C - E2 - ISP2: E1 and E2 each hold a floating static default
// (distance 250) towards their ISP and announce a default into OSPF.
struct FloatingExits : ConsoleLab {
  FloatingExits() {
    for (const char* n : {"ISP1", "E1", "C", "E2", "ISP2"}) add(n, "router-2g");
    link("ISP1", "Gi0/0", "E1", "Gi0/0");
    link("E1", "Gi0/1", "C", "Gi0/0");
    link("C", "Gi0/1", "E2", "Gi0/1");
    link("E2", "Gi0/0", "ISP2", "Gi0/0");
    configure("ISP1", {"interface g0/0", "ip address 203.0.113.1 255.255.255.0", "no shutdown"});
    configure("ISP2", {"interface g0/0", "ip address 198.51.100.1 255.255.255.0", "no shutdown"});
    configure("E1", {"interface g0/0", "ip address 203.0.113.2 255.255.255.0", "no shutdown", "interface g0/1",
                     "ip address 10.0.13.1 255.255.255.0", "no shutdown", "exit",
                     "ip route 0.0.0.0 0.0.0.0 203.0.113.1 250", "router ospf 1", "router-id 1.1.1.1",
                     "network 10.0.0.0 0.255.255.255 area 0", "default-information originate"});
    configure("E2", {"interface g0/0", "ip address 198.51.100.2 255.255.255.0", "no shutdown", "interface g0/1",
                     "ip address 10.0.23.2 255.255.255.0", "no shutdown", "exit",
                     "ip route 0.0.0.0 0.0.0.0 198.51.100.1 250", "router ospf 1", "router-id 2.2.2.2",
                     "network 10.0.0.0 0.255.255.255 area 0", "default-information originate"});
    configure("C", {"interface g0/0", "ip address 10.0.13.3 255.255.255.0", "no shutdown", "interface g0/1",
                    "ip address 10.0.23.3 255.255.255.0", "no shutdown", "router ospf 1", "router-id 3.3.3.3",
                    "network 10.0.0.0 0.255.255.255 area 0"});
    advance_seconds(60);
  }

  // The external LSAs in C's database, each as "<link ID> <ADV router> <seq>".
  std::vector<std::string> externals() {
    std::vector<std::string> out;
    bool in = false;
    for (const std::string& l : type("C", {"show ip ospf database"})) {
      if (l.find("Type-5 AS External Link States") != std::string::npos) in = true;
      if (!in || !l.starts_with("0.0.0.0 ")) continue;
      out.push_back(word_of({l}, "", 1) + " " + word_of({l}, "", 2) + " " + word_of({l}, "", 4));
    }
    return out;
  }

  // A router's default route lines.
  std::vector<std::string> defaults(const std::string& r) {
    std::vector<std::string> out;
    const Lines table = type(r, {"show ip route"});
    for (std::size_t i = 0; i < table.size(); ++i) {
      if (table[i].find(" 0.0.0.0/0 ") == std::string::npos) continue;
      out.push_back(table[i].substr(0, table[i].find(',')));
      while (i + 1 < table.size() && table[i + 1].starts_with("   ") && table[i + 1].find(" via ") != std::string::npos) {
        ++i;
        out.push_back(table[i].substr(0, table[i].find(',')));
      }
    }
    return out;
  }

  // Five minutes pass without the announcements or the default routes of
  // the three routers moving.
  void expect_settled(const char* when) {
    SCOPED_TRACE(when);
    const std::vector<std::string> before = externals();
    const std::vector<std::vector<std::string>> routes{defaults("E1"), defaults("C"), defaults("E2")};
    for (int minute = 0; minute < 5; ++minute) {
      advance_seconds(60);
      EXPECT_EQ(externals(), before) << "minute " << minute + 1;
      EXPECT_EQ((std::vector<std::vector<std::string>>{defaults("E1"), defaults("C"), defaults("E2")}), routes)
          << "minute " << minute + 1;
    }
  }
};

TEST(OspfDefaultFollowsTable, TwoExitsWithFloatingDefaultsSettleAndTheOneThatLosesItsUplinkStopsAnnouncing) {
  FloatingExits lab;
  const std::vector<std::string> both = lab.externals();
  ASSERT_EQ(both.size(), 2u) << ConsoleLab::join(both);
  EXPECT_TRUE(both[0].starts_with("0.0.0.0 1.1.1.1 ")) << both[0];
  EXPECT_TRUE(both[1].starts_with("0.0.0.0 2.2.2.2 ")) << both[1];
  // Each exit leaves by its own uplink rather than by the other's
  // announcement, so default traffic never goes back and forth between them.
  EXPECT_EQ(lab.defaults("E1"), std::vector<std::string>{"S*    0.0.0.0/0 [250/0] via 203.0.113.1"});
  EXPECT_EQ(lab.defaults("E2"), std::vector<std::string>{"S*    0.0.0.0/0 [250/0] via 198.51.100.1"});
  EXPECT_EQ(lab.defaults("C"), (std::vector<std::string>{"O*E2  0.0.0.0/0 [110/1] via 10.0.13.1",
                                                         "                [110/1] via 10.0.23.2"}));
  lab.expect_settled("both uplinks up");

  lab.configure("ISP1", {"interface g0/0", "shutdown"});
  lab.advance_seconds(5);
  const std::vector<std::string> one = lab.externals();
  ASSERT_EQ(one.size(), 1u) << ConsoleLab::join(one);
  EXPECT_TRUE(one[0].starts_with("0.0.0.0 2.2.2.2 ")) << one[0];
  // E1 now leaves by E2's announcement, which does not make it announce.
  EXPECT_EQ(lab.defaults("E1"), std::vector<std::string>{"O*E2  0.0.0.0/0 [110/1] via 10.0.13.3"});
  EXPECT_EQ(lab.defaults("C"), std::vector<std::string>{"O*E2  0.0.0.0/0 [110/1] via 10.0.23.2"});
  lab.expect_settled("E1's uplink down");
}

// The same edge in IPv6: R1 announces its static ::/0 into OSPFv3 while
// the next hop on its uplink can be reached.
TEST(OspfDefaultFollowsTable, TheOspfv3DefaultGoesAndComesBackWithTheStaticDefaultsNextHop) {
  ConsoleLab lab;
  for (const char* n : {"ISP", "R1", "R2"}) lab.add(n, "router-2g");
  lab.link("ISP", "Gi0/0", "R1", "Gi0/0");
  lab.link("R1", "Gi0/1", "R2", "Gi0/0");
  lab.configure("ISP", {"ipv6 unicast-routing", "interface g0/0", "ipv6 address 2001:db8:99::2/64", "no shutdown"});
  lab.configure("R1", {"ipv6 unicast-routing", "ipv6 router ospf 1", "router-id 1.1.1.1",
                       "default-information originate", "interface g0/0", "ipv6 address 2001:db8:99::1/64",
                       "no shutdown", "interface g0/1", "ipv6 address 2001:db8:12::1/64", "ipv6 ospf 1 area 0",
                       "no shutdown", "exit", "ipv6 route ::/0 2001:db8:99::2"});
  lab.configure("R2", {"ipv6 unicast-routing", "ipv6 router ospf 1", "router-id 2.2.2.2", "interface g0/0",
                       "ipv6 address 2001:db8:12::2/64", "ipv6 ospf 1 area 0", "no shutdown"});
  lab.advance_seconds(60);
  const auto announced = [&] { return ConsoleLab::has(lab.type("R2", {"show ipv6 route"}), "OE2 ::/0 [110/1]"); };
  EXPECT_TRUE(announced()) << ConsoleLab::join(lab.type("R2", {"show ipv6 route"}));

  lab.configure("ISP", {"interface g0/0", "shutdown"});
  lab.advance_seconds(5);
  EXPECT_FALSE(announced()) << ConsoleLab::join(lab.type("R2", {"show ipv6 route"}));

  lab.configure("ISP", {"interface g0/0", "no shutdown"});
  lab.advance_seconds(5);
  EXPECT_TRUE(announced()) << ConsoleLab::join(lab.type("R2", {"show ipv6 route"}));
}

}  // namespace
}  // namespace qmx::test
