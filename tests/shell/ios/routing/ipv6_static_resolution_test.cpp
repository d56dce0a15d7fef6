// IPv6 static routes follow their next hops: R1 and R2 are joined twice,
// on 2001:db8:12::/64 (Gi0/0) and 2001:db8:21::/64 (Gi0/1), and R1 reaches
// R2's loopback by a default through the first link with a floating one
// through the second. When the first link goes, the floating route takes
// over; a static route to a prefix R1 is connected to never hides it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../console_lab.h"

namespace qmx::test {
namespace {

using Lines = ConsoleLab::Lines;

struct TwoLinks6 : ConsoleLab {
  explicit TwoLinks6(const std::vector<std::string>& r1_routes) {
    add("R1", "router-2g");
    add("R2", "router-2g");
    link("R1", "Gi0/0", "R2", "Gi0/0");
    link("R1", "Gi0/1", "R2", "Gi0/1");
    std::vector<std::string> r1{"ipv6 unicast-routing",         "interface g0/0",
                                "ipv6 address 2001:db8:12::1/64", "no shutdown",
                                "interface g0/1",               "ipv6 address 2001:db8:21::1/64",
                                "no shutdown",                  "exit"};
    r1.insert(r1.end(), r1_routes.begin(), r1_routes.end());
    configure("R1", r1);
    configure("R2", {"ipv6 unicast-routing", "interface g0/0", "ipv6 address 2001:db8:12::2/64", "no shutdown",
                     "interface g0/1", "ipv6 address 2001:db8:21::2/64", "no shutdown", "interface loopback 0",
                     "ipv6 address 2001:db8:2::2/64"});
    advance_seconds(5);
  }

  // The path lines under R1's entry for `prefix` in `show ipv6 route`.
  std::vector<std::string> paths(const std::string& prefix) {
    const Lines out = type("R1", {"show ipv6 route"});
    std::vector<std::string> found;
    for (std::size_t i = 0; i < out.size(); ++i) {
      if (!out[i].starts_with("S   " + prefix + " ")) continue;
      found.push_back(out[i].substr(4));
      while (i + 1 < out.size() && out[i + 1].starts_with("     via ")) found.push_back(out[++i].substr(5));
    }
    return found;
  }

  bool pings(const std::string& to) {
    const Lines out = type("R1", {"ping " + to});
    // The first echo may wait out a neighbour discovery.
    return has_prefix(out, "Success rate is 100 percent (5/5)") || has_prefix(out, "Success rate is 80 percent (4/5)");
  }

  void r2_link0(bool up) { configure("R2", {"interface g0/0", up ? "no shutdown" : "shutdown"}); }
};

TEST(Ipv6StaticResolution, TheFloatingDefaultTakesOverWhileThePrimarysLinkIsDown) {
  TwoLinks6 lab({"ipv6 route ::/0 2001:db8:12::2", "ipv6 route ::/0 2001:db8:21::2 5"});
  EXPECT_EQ(lab.paths("::/0"), (std::vector<std::string>{"::/0 [1/0]", "via 2001:DB8:12::2"}));
  EXPECT_TRUE(lab.pings("2001:db8:2::2"));

  lab.r2_link0(false);
  lab.advance_seconds(2);
  EXPECT_EQ(lab.paths("::/0"), (std::vector<std::string>{"::/0 [5/0]", "via 2001:DB8:21::2"}));
  EXPECT_TRUE(lab.pings("2001:db8:2::2"));

  lab.r2_link0(true);
  lab.advance_seconds(2);
  EXPECT_EQ(lab.paths("::/0"), (std::vector<std::string>{"::/0 [1/0]", "via 2001:DB8:12::2"}));
  EXPECT_TRUE(lab.pings("2001:db8:2::2"));
}

TEST(Ipv6StaticResolution, AConnectedPrefixIsNeverReplacedByAStaticRouteToIt) {
  TwoLinks6 lab({"ipv6 route 2001:db8:12::/64 2001:db8:21::99 5", "ipv6 route 2001:db8:30::/64 2001:db8:40::1"});
  EXPECT_EQ(lab.paths("2001:DB8:12::/64"), std::vector<std::string>{});
  EXPECT_EQ(lab.paths("2001:DB8:30::/64"), std::vector<std::string>{}) << "a next hop on no connected prefix";
  EXPECT_TRUE(lab.pings("2001:db8:12::2"));
}

}  // namespace
}  // namespace qmx::test
