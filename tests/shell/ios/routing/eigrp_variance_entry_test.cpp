// A route that EIGRP's variance spreads over two unequal paths: R2 reaches
// R1's loopback 10.1.1.0/24 straight over a link slowed by `delay 100` and,
// cheaper, round through R3. With `variance 2` both paths are in the table;
// the routing entry names the route's own metric, the best path's.
#include <gtest/gtest.h>

#include <string>

#include "../../console_lab.h"

namespace qmx::test {
namespace {

TEST(EigrpVarianceEntry, TheEntryOfAnUnequalCostRouteNamesTheBestPathsMetric) {
  ConsoleLab lab;
  for (const char* n : {"R1", "R2", "R3"}) lab.add(n, "router-2g");
  lab.link("R1", "Gi0/0", "R2", "Gi0/0");
  lab.link("R1", "Gi0/1", "R3", "Gi0/0");
  lab.link("R3", "Gi0/1", "R2", "Gi0/1");
  lab.configure("R1", {"interface g0/0", "ip address 10.0.12.1 255.255.255.0", "no shutdown", "interface g0/1",
                       "ip address 10.0.13.1 255.255.255.0", "no shutdown", "interface lo0",
                       "ip address 10.1.1.1 255.255.255.0", "router eigrp 10", "network 10.0.0.0"});
  lab.configure("R2", {"interface g0/0", "ip address 10.0.12.2 255.255.255.0", "delay 100", "no shutdown",
                       "interface g0/1", "ip address 10.0.23.2 255.255.255.0", "no shutdown", "router eigrp 10",
                       "network 10.0.0.0", "variance 2"});
  lab.configure("R3", {"interface g0/0", "ip address 10.0.13.3 255.255.255.0", "no shutdown", "interface g0/1",
                       "ip address 10.0.23.3 255.255.255.0", "no shutdown", "router eigrp 10", "network 10.0.0.0"});
  lab.advance_seconds(30);

  const ConsoleLab::Lines table = lab.type("R2", {"show ip route"});
  ASSERT_TRUE(ConsoleLab::has_prefix(table, "D        10.1.1.0/24 [90/131072] via 10.0.23.3, ")) << ConsoleLab::join(table);
  ASSERT_TRUE(ConsoleLab::has_prefix(table, "                     [90/156160] via 10.0.12.1, ")) << ConsoleLab::join(table);
  const ConsoleLab::Lines entry = lab.type("R2", {"show ip route 10.1.1.1"});
  EXPECT_TRUE(ConsoleLab::has(entry, "  Known via \"eigrp\", distance 90, metric 131072")) << ConsoleLab::join(entry);
}

}  // namespace
}  // namespace qmx::test
