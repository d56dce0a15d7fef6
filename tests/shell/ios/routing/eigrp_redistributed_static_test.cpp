// EIGRP redistributes the static routes of the routing table, not those of
// the configuration: a floating static that a better route pushes out of the
// table is withdrawn from the neighbours, and offered again when it returns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../console_lab.h"

namespace qmx::test {
namespace {

using Lines = ConsoleLab::Lines;

// R1 - R2 run EIGRP on 10.0.12.0/24, R2 - R3 OSPF on 10.0.23.0/24. R2
// redistributes its static 172.30.0.0/16 to Null0 at distance 200; R3's
// LAN 172.30.0.0/16 (a PC on g0/1) joins OSPF on demand.
struct FloatingStaticLab : ConsoleLab {
  FloatingStaticLab() {
    add("R1", "router-2g");
    add("R2", "router-2g");
    add("R3", "router-2g");
    add("PC", "pc");
    link("R1", "Gi0/0", "R2", "Gi0/0");
    link("R2", "Gi0/1", "R3", "Gi0/0");
    link("R3", "Gi0/1", "PC", "Fa0");
    configure("R1", {"interface g0/0", "ip address 10.0.12.1 255.255.255.0", "no shutdown", "router eigrp 10",
                     "network 10.0.12.0 0.0.0.255"});
    configure("R2", {"interface g0/0", "ip address 10.0.12.2 255.255.255.0", "no shutdown", "interface g0/1",
                     "ip address 10.0.23.2 255.255.255.0", "no shutdown", "ip route 172.30.0.0 255.255.0.0 Null0 200",
                     "router eigrp 10", "network 10.0.12.0 0.0.0.255", "redistribute static", "router ospf 1",
                     "router-id 2.2.2.2", "network 10.0.23.0 0.0.0.255 area 0"});
    configure("R3", {"interface g0/0", "ip address 10.0.23.3 255.255.255.0", "no shutdown", "interface g0/1",
                     "ip address 172.30.0.1 255.255.0.0", "no shutdown", "router ospf 1", "router-id 3.3.3.3",
                     "network 10.0.23.0 0.0.0.255 area 0"});
    advance_seconds(60);
  }

  std::string route_to_lan(const std::string& router) {
    for (const std::string& l : type(router, {"show ip route"}))
      if (l.find(" 172.30.0.0/16 ") != std::string::npos) return l.substr(0, l.find(" via "));
    return "";
  }
  bool r2_offers_static() {
    return has_prefix(type("R2", {"show ip eigrp topology"}), "P 172.30.0.0/16");
  }
};

TEST(EigrpRedistributedStatic, AStaticPushedOutOfTheTableIsWithdrawnAndOfferedAgainWhenItReturns) {
  FloatingStaticLab lab;
  EXPECT_EQ(lab.route_to_lan("R2"), "S     172.30.0.0/16 is directly connected, Null0");
  EXPECT_TRUE(lab.route_to_lan("R1").starts_with("D EX  172.30.0.0/16 [170/")) << lab.route_to_lan("R1");

  // OSPF brings the LAN at distance 110: the static leaves R2's table and
  // R2's topology, and R1 loses the route within a few seconds.
  lab.configure("R3", {"router ospf 1", "network 172.30.0.0 0.0.255.255 area 0"});
  lab.advance_seconds(5);
  EXPECT_EQ(lab.route_to_lan("R2"), "O     172.30.0.0/16 [110/2]");
  EXPECT_FALSE(lab.r2_offers_static()) << ConsoleLab::join(lab.type("R2", {"show ip eigrp topology"}));
  EXPECT_EQ(lab.route_to_lan("R1"), "");

  // The OSPF route gone, the static is back and offered again.
  lab.configure("R3", {"router ospf 1", "no network 172.30.0.0 0.0.255.255 area 0"});
  lab.advance_seconds(5);
  EXPECT_EQ(lab.route_to_lan("R2"), "S     172.30.0.0/16 is directly connected, Null0");
  EXPECT_TRUE(lab.r2_offers_static());
  EXPECT_TRUE(lab.route_to_lan("R1").starts_with("D EX  172.30.0.0/16 [170/")) << lab.route_to_lan("R1");
}

}  // namespace
}  // namespace qmx::test
