// Static routes whose next hops are reached only through other static
// routes: R1 reaches R2's loopbacks 10.5.0.1, 10.6.0.1 and 10.7.0.1 through
// chains of next hops. Whatever order the routes are typed in and however
// long the chain, a route R1 lists is a route its pings take, and routes
// that lead round in a circle are never listed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../../console_lab.h"

namespace qmx::test {
namespace {

using Lines = ConsoleLab::Lines;

// R1 g0/0 (10.0.12.1) - R2 g0/0 (10.0.12.2); R2 has loopbacks 10.5.0.1/24,
// 10.6.0.1/24 and 10.7.0.1/24 and nothing else to learn.
struct StaticChain : ConsoleLab {
  explicit StaticChain(const std::vector<std::string>& r1_routes) {
    add("R1", "router-2g");
    add("R2", "router-2g");
    link("R1", "Gi0/0", "R2", "Gi0/0");
    std::vector<std::string> r1{"interface g0/0", "ip address 10.0.12.1 255.255.255.0", "no shutdown", "exit"};
    r1.insert(r1.end(), r1_routes.begin(), r1_routes.end());
    configure("R1", r1);
    configure("R2", {"interface g0/0", "ip address 10.0.12.2 255.255.255.0", "no shutdown", "interface lo0",
                     "ip address 10.5.0.1 255.255.255.0", "interface lo1", "ip address 10.6.0.1 255.255.255.0",
                     "interface lo2", "ip address 10.7.0.1 255.255.255.0"});
    advance_seconds(5);
  }

  // R1's static entries, as `show ip route static` lists them.
  std::vector<std::string> statics() {
    std::vector<std::string> out;
    for (const std::string& l : type("R1", {"show ip route static"}))
      if (l.starts_with("S")) out.push_back(l);
    return out;
  }

  // The first echo to R2 may wait out its address resolution.
  bool pings(const std::string& to) {
    const Lines out = type("R1", {"ping " + to});
    return has_prefix(out, "Success rate is 100 percent (5/5)") || has_prefix(out, "Success rate is 80 percent (4/5)");
  }
};

const std::string kVia5 = "ip route 10.5.0.0 255.255.255.0 10.6.0.1";
const std::string kVia6 = "ip route 10.6.0.0 255.255.255.0 10.7.0.1";
const std::string kVia7 = "ip route 10.7.0.0 255.255.255.0 10.0.12.2";

TEST(StaticRecursion, EveryOrderAndEveryDepthGivesTheSameForwardingTable) {
  const std::vector<std::string> want{"S        10.5.0.0/24 [1/0] via 10.6.0.1",
                                      "S        10.6.0.0/24 [1/0] via 10.7.0.1",
                                      "S        10.7.0.0/24 [1/0] via 10.0.12.2"};
  const std::vector<std::vector<std::string>> orders{
      {kVia7, kVia6, kVia5}, {kVia5, kVia6, kVia7}, {kVia6, kVia5, kVia7}};
  for (const auto& order : orders) {
    SCOPED_TRACE(order.front());
    StaticChain lab(order);
    EXPECT_EQ(lab.statics(), want) << ConsoleLab::join(lab.statics());
    const Lines entry = lab.type("R1", {"show ip route 10.5.0.1"});
    EXPECT_TRUE(ConsoleLab::has(entry, "Routing entry for 10.5.0.0/24")) << ConsoleLab::join(entry);
    EXPECT_TRUE(ConsoleLab::has(entry, "  * 10.0.12.2, via GigabitEthernet0/0")) << ConsoleLab::join(entry);
    for (const char* to : {"10.5.0.1", "10.6.0.1", "10.7.0.1"}) EXPECT_TRUE(lab.pings(to)) << to;
  }
}

TEST(StaticRecursion, ALinkInTheChainGoingTakesEveryRouteBehindIt) {
  StaticChain lab({kVia5, kVia6, kVia7});
  lab.configure("R1", {"no " + kVia7});
  EXPECT_EQ(lab.statics(), std::vector<std::string>{});
  EXPECT_EQ(lab.type("R1", {"show ip route 10.5.0.1"}), (Lines{"% Network not in table"}));
  lab.configure("R1", {kVia7});
  EXPECT_EQ(lab.statics().size(), 3u);
  EXPECT_TRUE(lab.pings("10.5.0.1"));
}

TEST(StaticRecursion, RoutesThatResolveThroughEachOtherAreNeverInstalled) {
  const std::vector<std::string> loop{"ip route 10.8.0.0 255.255.255.0 10.9.0.1",
                                      "ip route 10.9.0.0 255.255.255.0 10.8.0.1"};
  for (const bool with_default : {false, true}) {
    SCOPED_TRACE(with_default ? "beside a default route" : "alone");
    std::vector<std::string> routes = loop;
    if (with_default) routes.insert(routes.begin(), "ip route 0.0.0.0 0.0.0.0 10.0.12.2");
    StaticChain lab(routes);
    const std::vector<std::string> listed = lab.statics();
    EXPECT_FALSE(std::any_of(listed.begin(), listed.end(),
                             [](const std::string& l) { return l.find("10.8.0.0") != std::string::npos ||
                                                               l.find("10.9.0.0") != std::string::npos; }))
        << ConsoleLab::join(listed);
    EXPECT_EQ(listed.size(), with_default ? 1u : 0u) << ConsoleLab::join(listed);
  }
}

}  // namespace
}  // namespace qmx::test
