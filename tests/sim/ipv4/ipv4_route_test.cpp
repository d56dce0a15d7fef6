// The routing table: what each source contributes, the merge by distance,
// the longest-prefix lookup with its next-hop resolution, and the
// cache that keeps lookups from rebuilding the table.
#include <gtest/gtest.h>

#include "sim/ipv4_fixture.h"
#include "sim/ipv4/route_table.h"

namespace qmx::test {
namespace {

// One router whose stack the tests edit directly between calls. rows() rebuilds the table on each
// call, while lookup() goes through lookup_route and its cache, so the first shows what the table
// holds and the second what a packet would do with it.
struct Table : IpWorld {
  DeviceKey r = add("router-2g");

  // Loopbacks are up without any cabling, which keeps these tables small.
  std::size_t loopback(std::string_view addr, uint16_t n) {
    L3If i;
    // Static routes name their exit interface, so n has to match the number used there:
    // IfName::make(IfKind::Loopback, {0}) finds the loopback made with n = 0.
    i.name = IfName::make(IfKind::Loopback, {n});
    i.bind = bind::Loopback{};
    i.admin_up = true;
    i.v4 = cidr(addr);
    stack(r).ifaces.push_back(i);
    // The index is what Route::iface and the lookup result carry. The first loopback on this
    // router gets 2, which the merge test relies on where it writes "if 2" outright.
    return stack(r).ifaces.size() - 1;
  }

  // One line per route in table order. The "via" and "if" parts appear only when the route has
  // them: a connected route has no next hop, and a gateway route prints no interface.
  std::vector<std::string> rows() {
    std::vector<std::string> out;
    for (const Route& rt : build_route_table(w, r)) {
      std::string s = std::string(kRouteSourceNames[rt.source.index()]) + " " + rt.net.to_text() + " ad " +
                      std::to_string(rt.ad);
      if (rt.next_hop) s += " via " + rt.next_hop->to_text();
      if (rt.iface) s += " if " + std::to_string(*rt.iface);
      out.push_back(s);
    }
    return out;
  }

  std::string lookup(std::string_view dst) {
    auto l = lookup_route(w, r, ip(dst));
    if (!l) return "none";
    return std::string(kRouteSourceNames[l->route.source.index()]) + " if " + std::to_string(l->iface) + " nh " +
           l->next_hop.to_text();
  }
};

TEST(Ipv4RouteTable, ConnectedAndLocalRoutesByStackKind) {
  Table t;
  const std::size_t a = t.loopback("10.0.0.1/24", 0);
  const std::size_t b = t.loopback("10.9.9.9/32", 1);
  // The /24 yields a network row and a /32 local row. The loopback that is itself a /32 yields
  // only the connected row, as both would name the same prefix.
  EXPECT_EQ(t.rows(), (std::vector<std::string>{"Connected 10.0.0.0/24 ad 0 if " + std::to_string(a),
                                                "Local 10.0.0.1/32 ad 0 if " + std::to_string(a),
                                                "Connected 10.9.9.9/32 ad 0 if " + std::to_string(b)}));
  t.stack(t.r).host = true;
  EXPECT_EQ(t.rows().size(), 2u) << "an end host has no local routes";
  t.stack(t.r).host = false;
  // The router's own address matches its connected network, never the
  // host route.
  EXPECT_EQ(t.lookup("10.0.0.1"), "Connected if " + std::to_string(a) + " nh 10.0.0.1");
}

TEST(Ipv4RouteTable, DownInterfacesAndTheirStaticRoutesDisappear) {
  Table t;
  const std::size_t a = t.loopback("10.0.0.1/24", 0);
  t.stack(t.r).static_routes.push_back(
      StaticRoute{cidr("172.16.0.0/16"), std::nullopt, IfName::make(IfKind::Loopback, {0}), 1});
  EXPECT_EQ(t.lookup("172.16.5.5"), "Static if " + std::to_string(a) + " nh 172.16.5.5");
  // The interface is switched off but stays in the vector, so index a still holds when it comes
  // back up and the static route returns without being entered again.
  t.stack(t.r).ifaces[a].admin_up = false;
  EXPECT_TRUE(t.rows().empty());
  EXPECT_EQ(t.lookup("172.16.5.5"), "none");
  t.stack(t.r).ifaces[a].admin_up = true;
  EXPECT_EQ(t.lookup("172.16.5.5"), "Static if " + std::to_string(a) + " nh 172.16.5.5");
}

TEST(Ipv4RouteTable, DefaultGatewayOnlyWhenNotRoutingAndOnANetwork) {
  Table t;
  t.loopback("10.0.0.1/24", 0);
  t.stack(t.r).ip_routing = false;
  t.gateway(t.r, "10.0.0.254");
  t.route(t.r, "0.0.0.0/0", "10.0.0.9");  // ignored while not routing
  EXPECT_EQ(t.rows().back(), "Gateway 0.0.0.0/0 ad 1 via 10.0.0.254");
  // The three rows are connected, local and gateway; a fourth would mean that the static default
  // had slipped in.
  EXPECT_EQ(t.rows().size(), 3u);
  t.gateway(t.r, "192.168.7.1");
  EXPECT_EQ(t.rows().size(), 2u) << "a gateway off every connected network is not used";
}

TEST(Ipv4RouteTable, MergeKeepsTheLowerDistanceAndEqualCostPathsOfOneSource) {
  Table t;
  t.loopback("10.0.0.1/24", 0);
  t.stack(t.r).dynamic_routes.push_back(
      Route{route_source::Ospf{}, cidr("10.8.0.0/16"), 110, 20, ip("10.0.0.2"), 2, 0});
  t.route(t.r, "10.8.0.0/16", "10.0.0.3");
  // Row 2 follows the connected and local rows of the loopback. Distance 1 beats 110 here; once
  // the static route is raised to 200, the OSPF route takes the same place and the loser is not
  // listed at all.
  EXPECT_EQ(t.rows()[2], "Static 10.8.0.0/16 ad 1 via 10.0.0.3");
  t.stack(t.r).static_routes[0].ad = 200;
  EXPECT_EQ(t.rows()[2], "Ospf 10.8.0.0/16 ad 110 via 10.0.0.2 if 2");
  EXPECT_EQ(t.rows().size(), 3u);

  t.stack(t.r).static_routes.clear();
  Rip rip;
  rip.learned = {RipRoute{2, 0, ip("10.0.0.5"), cidr("10.20.0.0/16"), 2},
                 RipRoute{2, 0, ip("10.0.0.6"), cidr("10.20.0.0/16"), 2},
                 RipRoute{2, 0, ip("10.0.0.7"), cidr("10.20.0.0/16"), 3},
                 RipRoute{2, 0, ip("10.0.0.8"), cidr("10.30.0.0/16"), 16}};
  t.stack(t.r).rip = rip;
  EXPECT_EQ(t.rows(), (std::vector<std::string>{"Connected 10.0.0.0/24 ad 0 if 2", "Local 10.0.0.1/32 ad 0 if 2",
                                                "Ospf 10.8.0.0/16 ad 110 via 10.0.0.2 if 2",
                                                "Rip 10.20.0.0/16 ad 120 via 10.0.0.5 if 2",
                                                "Rip 10.20.0.0/16 ad 120 via 10.0.0.6 if 2"}));
}

TEST(Ipv4RouteTable, NextHopsResolveThroughTheWholeTable) {
  Table t;
  const std::size_t lo = t.loopback("10.0.0.1/24", 0);
  const std::string a = std::to_string(lo);
  t.route(t.r, "192.168.50.0/24", "192.168.1.1");  // via two static routes, typed first
  t.route(t.r, "0.0.0.0/0", "10.0.0.254");
  t.route(t.r, "172.16.0.0/16", "10.0.0.2");
  t.route(t.r, "192.168.0.0/16", "172.16.0.9");  // via a static route
  t.route(t.r, "10.77.0.0/16", "203.0.113.9");   // via the default route
  t.route(t.r, "10.8.0.0/16", "10.9.0.1");       // round in a circle, beside the default
  t.route(t.r, "10.9.0.0/16", "10.8.0.1");
  t.stack(t.r).dynamic_routes.push_back(
      Route{route_source::Ospf{}, cidr("10.20.0.0/16"), 110, 20, ip("10.0.0.3"), lo, 0});
  t.route(t.r, "10.30.0.0/16", "10.20.0.5");  // via an OSPF route
  t.stack(t.r).static_routes.push_back(StaticRoute{cidr("10.66.0.0/16"), std::nullopt, IfName::make(IfKind::Null, {0}), 1});
  const std::vector<std::pair<std::string, std::string>> cases{
      {"8.8.8.8", "Static if " + a + " nh 10.0.0.254"},
      {"172.16.1.1", "Static if " + a + " nh 10.0.0.2"},
      {"192.168.9.9", "Static if " + a + " nh 10.0.0.2"},
      {"192.168.50.1", "Static if " + a + " nh 10.0.0.2"},
      {"10.77.1.1", "Static if " + a + " nh 10.0.0.254"},
      {"10.8.1.1", "Static if " + a + " nh 10.0.0.254"},
      {"10.30.1.1", "Static if " + a + " nh 10.0.0.3"},
      {"10.66.1.1", "none"},
  };
  for (const auto& [dst, want] : cases) EXPECT_EQ(t.lookup(dst), want) << dst;
  // The circle is never installed: its destinations leave by the default.
  for (const std::string& row : t.rows())
    EXPECT_TRUE(row.find("10.8.0.0") == std::string::npos && row.find("10.9.0.0") == std::string::npos) << row;

  // A default never resolves through another default, so with its next hop
  // gone it leaves the table rather than lean on the floating one.
  t.stack(t.r).static_routes.clear();
  t.route(t.r, "0.0.0.0/0", "203.0.113.1");
  t.route(t.r, "0.0.0.0/0", "10.0.0.254");
  t.stack(t.r).static_routes[1].ad = 250;
  EXPECT_EQ(t.lookup("8.8.8.8"), "Static if " + a + " nh 10.0.0.254");
  EXPECT_EQ(t.rows().back(), "Static 0.0.0.0/0 ad 250 via 10.0.0.254");
}

TEST(Ipv4RouteTable, LookupsUseTheCachedTableUntilAnInputChanges) {
  Table t;
  const std::size_t a = t.loopback("10.0.0.1/24", 0);
  t.route(t.r, "0.0.0.0/0", "10.0.0.254");
  // Fills the cache before the counter is read; otherwise the first build would fall inside the
  // loop and spoil the comparison.
  t.lookup("8.8.8.8");
  const uint64_t builds = route_table_builds(t.w, t.r);
  for (int i = 0; i < 100; ++i) t.lookup("8.8.8.8");
  EXPECT_EQ(route_table_builds(t.w, t.r), builds);

  t.route(t.r, "172.16.0.0/16", "10.0.0.2");
  EXPECT_EQ(t.lookup("172.16.0.1"), "Static if " + std::to_string(a) + " nh 10.0.0.2");
  EXPECT_EQ(route_table_builds(t.w, t.r), builds + 1);
  // A plain field write with no call to invalidate anything: the next lookup has to notice the
  // change by itself, at the cost of exactly one more build.
  t.stack(t.r).ifaces[a].admin_up = false;
  EXPECT_EQ(t.lookup("172.16.0.1"), "none");
  EXPECT_EQ(route_table_builds(t.w, t.r), builds + 2);
  // A copy of the world carries its cache but compares equal regardless.
  World copy = t.w;
  // The lookups above have filled the cache in t.w, so emptying the copy's makes the two differ
  // there and shows that equality leaves it out.
  copy.device(t.r).l3->route_cache = RouteCache{};
  EXPECT_TRUE(copy == t.w);
}

}  // namespace
}  // namespace qmx::test
