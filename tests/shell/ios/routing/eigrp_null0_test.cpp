// A course lab: the edge router R2 has a default route to Null0 and
// redistributes its static routes into EIGRP 10. R1 learns the default as
// an external EIGRP route through R2 and reaches the ISP's network beyond
// R2 by it; what R2 has no better route for it discards itself. When the
// static route goes, so does R1's default.
#include <gtest/gtest.h>

#include <string>

#include "../../console_lab.h"

namespace qmx::test {
namespace {

std::string success_line(const ConsoleLab::Lines& lines) {
  for (const std::string& l : lines)
    if (l.starts_with("Success rate is")) return l;
  return "";
}

TEST(EigrpNull0, ADefaultRouteToNull0IsRedistributedAndCarriesTrafficBeyondTheEdge) {
  ConsoleLab lab;
  lab.add("R1", "router-2g");
  lab.add("R2", "router-2g");
  lab.add("ISP", "router-2g");
  lab.link("R1", "Gi0/0", "R2", "Gi0/0");
  lab.link("R2", "Gi0/1", "ISP", "Gi0/0");
  lab.configure("R1", {"interface g0/0", "ip address 10.1.12.1 255.255.255.252", "no shutdown", "router eigrp 10",
                       "network 10.0.0.0"});
  lab.configure("R2", {"interface g0/0", "ip address 10.1.12.2 255.255.255.252", "no shutdown", "interface g0/1",
                       "ip address 198.51.100.1 255.255.255.252", "no shutdown", "ip route 0.0.0.0 0.0.0.0 null 0",
                       "router eigrp 10", "network 10.0.0.0", "redistribute static"});
  lab.configure("ISP", {"interface g0/0", "ip address 198.51.100.2 255.255.255.252", "no shutdown",
                        "ip route 10.0.0.0 255.0.0.0 198.51.100.1"});
  lab.advance_seconds(20);

  const ConsoleLab::Lines routes = lab.type("R1", {"show ip route"});
  EXPECT_TRUE(ConsoleLab::has(routes, "Gateway of last resort is 10.1.12.2 to network 0.0.0.0"))
      << ConsoleLab::join(routes);
  // 256 x (1 + 10): Null0 adds nothing, R1's Gigabit link its delay and bandwidth.
  EXPECT_TRUE(ConsoleLab::has_prefix(routes, "D*EX  0.0.0.0/0 [170/2816] via 10.1.12.2, "))
      << ConsoleLab::join(routes);
  const ConsoleLab::Lines topology = lab.type("R2", {"show ip eigrp topology"});
  EXPECT_TRUE(ConsoleLab::has(topology, "P 0.0.0.0/0, 1 successors, FD is 256")) << ConsoleLab::join(topology);
  EXPECT_TRUE(ConsoleLab::has(topology, "        via Rstatic (256/0), Null0")) << ConsoleLab::join(topology);

  // Beyond R2: the ISP's side of the link, which EIGRP does not carry.
  const std::string beyond = success_line(lab.type("R1", {"ping 198.51.100.2"}));
  EXPECT_TRUE(beyond.starts_with("Success rate is 100 percent") || beyond.starts_with("Success rate is 80 percent"))
      << beyond;
  // R2 discards what its default takes to Null0.
  EXPECT_TRUE(success_line(lab.type("R1", {"ping 192.0.2.1"})).starts_with("Success rate is 0 percent"));

  // Without the static route R1 has no default again.
  lab.type("R2", {"configure terminal", "no ip route 0.0.0.0 0.0.0.0 null 0", "end"});
  lab.advance_seconds(5);
  EXPECT_TRUE(ConsoleLab::has(lab.type("R1", {"show ip route"}), "Gateway of last resort is not set"));
}

}  // namespace
}  // namespace qmx::test
