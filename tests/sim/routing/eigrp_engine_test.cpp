// EIGRP between real routers: hellos form the adjacency, updates cross the
// cable and become D routes, and a huge reported delay never wraps into a
// small, preferred distance.
#include <gtest/gtest.h>

#include "../ipv4_fixture.h"
#include "sim/hooks.h"
#include "sim/ipv4/route_table.h"
#include "sim/kernel/config_change.h"
#include "sim/routing/eigrp/eigrp_engine.h"

namespace qmx::test {
namespace {

// R1 Gi0/0 10.1.1.1/30 -- R2 Gi0/0 10.1.1.2/30, R2 Gi0/1 10.2.2.1/24 to a PC.
struct TwoRouters : IpWorld {
  DeviceKey r1 = add("router-2g");
  DeviceKey r2 = add("router-2g");
  DeviceKey pc = add("pc");
  TwoRouters() {
    w.settings.trace_cap = 1'000'000;
    link(r1, 0, r2, 0);
    link(r2, 1, pc, 0);
    address(r1, 0, "10.1.1.1/30");
    address(r2, 0, "10.1.1.2/30");
    address(r2, 1, "10.2.2.1/24");
    address(pc, 0, "10.2.2.10/24");
    run_seconds(3);
  }
  void start(DeviceKey dev) {
    const ConfigCapture before = ConfigCapture::take(w, dev);
    Eigrp e;
    e.asn = 10;
    e.networks = {{ip("10.0.0.0"), std::nullopt}};
    stack(dev).eigrp = e;
    w.config_changed(before);
  }
  std::vector<Route> eigrp_routes(DeviceKey dev) {
    std::vector<Route> out;
    for (const Route& r : route_table(w, dev))
      if (std::holds_alternative<route_source::Eigrp>(r.source)) out.push_back(r);
    return out;
  }
};

TEST(EigrpEngine, NeighboursFormAndTheFarNetworkBecomesADRoute) {
  TwoRouters t;
  t.start(t.r1);
  t.start(t.r2);
  t.run_seconds(2);
  ASSERT_EQ(t.stack(t.r1).eigrp->neighbors.size(), 1u);
  EXPECT_EQ(t.stack(t.r1).eigrp->neighbors[0].addr, ip("10.1.1.2"));
  const auto routes = t.eigrp_routes(t.r1);
  ASSERT_EQ(routes.size(), 1u);
  EXPECT_EQ(routes[0].net, cidr("10.2.2.0/24"));
  EXPECT_EQ(routes[0].ad, 90);
  EXPECT_EQ(routes[0].metric, 28416u);  // (1 + 10 + 100) x 256: the LAN runs at 100 Mbit/s
  EXPECT_EQ(routes[0].next_hop, ip("10.1.1.2"));
  // Split horizon: R2 never learns its own LAN back from R1.
  const auto& lan = t.stack(t.r2).eigrp->topology.at(cidr("10.2.2.0/24"));
  ASSERT_EQ(lan.paths.size(), 1u);
  EXPECT_FALSE(lan.paths[0].neighbor);
}

TEST(EigrpEngine, AHugeReportedDelaySaturatesInsteadOfWrapping) {
  TwoRouters t;
  t.start(t.r1);
  t.start(t.r2);
  t.run_seconds(2);
  for (const uint64_t delay : {uint64_t{1} << 63, kEigrpInfinity - 1}) {
    EigrpUpdate update{{EigrpRoute{ip("10.9.0.0"), 16, 1'000'000, delay, false}}};
    eigrp_packet_received(t.w, t.r1, 0, ip("10.1.1.2"), EigrpPacket{10, update});
    const auto& entry = t.stack(t.r1).eigrp->topology.at(cidr("10.9.0.0/16"));
    ASSERT_EQ(entry.paths.size(), 1u);
    EXPECT_EQ(eigrp_path_distance(entry.paths[0]), kEigrpInfinity);
    EXPECT_EQ(entry.paths[0].reported_distance, kEigrpInfinity);
    for (const Route& r : t.eigrp_routes(t.r1)) EXPECT_NE(r.net, cidr("10.9.0.0/16"));
  }
}

}  // namespace
}  // namespace qmx::test
