// The route listing's layout: classful groups and their headers, the
// candidate-default star, equal-cost continuation lines and the filter words.
#include <gtest/gtest.h>

#include "shell/ios/show/show_ip_route.h"
#include "sim/kernel/world.h"

namespace qmx::test {
namespace {

using Lines = std::vector<std::string>;

Ipv4Addr ip(uint8_t a, uint8_t b, uint8_t c, uint8_t d) { return Ipv4Addr::from_octets(a, b, c, d); }

struct RoutedRouter {
  World w = World::create();
  DeviceKey r;
  RoutedRouter() {
    r = *w.add_device("router-2g", 0, 0);
    IpStack& stack = *w.device(r).l3;
    stack.ip_routing = true;
    stack.ifaces[0].v4 = Ipv4Cidr::make(ip(10, 1, 1, 1), 24);
    w.device(r).ports[0].admin_up = true;
    // Gi0/0 cabled to a switch, so its connected routes are in the table.
    const DeviceKey s = *w.add_device("switch-24", 0, 0);
    const PortRef a{r, 0};
    const PortRef b{s, 0};
    (void)w.connect(a, b, w.auto_cable(a, b).value_or(CableKind{cable::Straight{}}));
    w.update_links();
  }
  IpStack& stack() { return *w.device(r).l3; }
  // The lines after the legend, the empty line and the gateway line.
  Lines body(RouteFilter f = RouteFilter::All) {
    // The gateway line is at index 9 and the routes start at index 11. The output must have at
    // least 11 lines, or the iterator passes the end; the four-line output of a switch that
    // doesn't route does not qualify.
    Lines all = show_ip_route(w, r, f);
    return Lines(all.begin() + 11, all.end());
  }
};

TEST(ShowIpRoute, RouteCodesAndTheCandidateDefaultStar) {
  const struct {
    RouteSource source;
    uint8_t len;
    std::string code;
  } cases[] = {
      {route_source::Ospf{true, false}, 24, "O E2"}, {route_source::Ospf{false, true}, 24, "O IA"},
      {route_source::Ospf{true, false}, 0, "O*E2"},  {route_source::Eigrp{true}, 0, "D*EX"},
      {route_source::Static{}, 0, "S*"},             {route_source::Gateway{}, 0, "S"},
      {route_source::Rip{}, 8, "R"},                 {route_source::Connected{}, 0, "C*"},
  };
  for (const auto& c : cases) {
    Route route;
    route.source = c.source;
    route.net = Ipv4Cidr::make(ip(0, 0, 0, 0), c.len);
    EXPECT_EQ(route_code(route), c.code) << c.code;
  }
}

TEST(ShowIpRoute, StaticDefaultAndFilteredListingKeepTheGatewayLine) {
  RoutedRouter t;
  t.stack().static_routes.push_back({Ipv4Cidr::make(ip(0, 0, 0, 0), 0), ip(10, 1, 1, 254), std::nullopt, 1});
  const Lines all = show_ip_route(t.w, t.r, RouteFilter::All);
  EXPECT_EQ(all[9], "Gateway of last resort is 10.1.1.254 to network 0.0.0.0");
  EXPECT_EQ(t.body(), (Lines{"S*    0.0.0.0/0 [1/0] via 10.1.1.254",
                             "      10.0.0.0/8 is variably subnetted, 2 subnets, 2 masks",
                             "C        10.1.1.0/24 is directly connected, GigabitEthernet0/0",
                             "L        10.1.1.1/32 is directly connected, GigabitEthernet0/0", ""}));
  // The header counts the whole group, filtered or not.
  EXPECT_EQ(t.body(RouteFilter::Static), (Lines{"S*    0.0.0.0/0 [1/0] via 10.1.1.254", ""}));
  // The gateway line is independent of the filter: it still names the static default although no
  // RIP route exists and the body is just the closing empty line.
  EXPECT_EQ(show_ip_route(t.w, t.r, RouteFilter::Rip)[9], "Gateway of last resort is 10.1.1.254 to network 0.0.0.0");
  EXPECT_EQ(t.body(RouteFilter::Rip), Lines{""});
}

TEST(ShowIpRoute, EqualCostRipRoutesContinueUnderTheFirst) {
  RoutedRouter t;
  Route a;
  a.source = route_source::Rip{};
  a.net = Ipv4Cidr::make(ip(10, 2, 0, 0), 24);
  a.ad = 120;
  a.metric = 1;
  a.next_hop = ip(10, 1, 1, 2);
  a.iface = 0;
  Route b = a;
  b.next_hop = ip(10, 1, 1, 3);
  t.stack().dynamic_routes = {a, b};
  // The routes keep their default timestamp, so a clock of 12 s prints as an age of 00:00:12.
  t.w.clock = 12'000'000;
  const Lines body = t.body(RouteFilter::Rip);
  ASSERT_EQ(body.size(), 4u);
  EXPECT_EQ(body[0], "      10.0.0.0/8 is variably subnetted, 3 subnets, 2 masks");
  EXPECT_EQ(body[1], "R        10.2.0.0/24 [120/1] via 10.1.1.2, 00:00:12, GigabitEthernet0/0");
  EXPECT_EQ(body[2], std::string(9 + 11, ' ') + " [120/1] via 10.1.1.3, 00:00:12, GigabitEthernet0/0");
}

TEST(ShowIpRoute, ASupernetStartsAtColumnSixAndItsPathsContinueUnderItsBracket) {
  RoutedRouter t;
  // A /16 in class C space and a /12 in class B space are shorter than their classful masks, so
  // neither gets a group header. They are added in descending order but must be listed by
  // ascending address.
  for (const uint8_t last : {2, 3})
    t.stack().static_routes.push_back({Ipv4Cidr::make(ip(192, 168, 0, 0), 16), ip(10, 1, 1, last), std::nullopt, 1});
  t.stack().static_routes.push_back({Ipv4Cidr::make(ip(172, 16, 0, 0), 12), ip(10, 1, 1, 4), std::nullopt, 1});
  EXPECT_EQ(t.body(), (Lines{"      10.0.0.0/8 is variably subnetted, 2 subnets, 2 masks",
                             "C        10.1.1.0/24 is directly connected, GigabitEthernet0/0",
                             "L        10.1.1.1/32 is directly connected, GigabitEthernet0/0",
                             "S     172.16.0.0/12 [1/0] via 10.1.1.4",
                             "S     192.168.0.0/16 [1/0] via 10.1.1.2",
                             std::string(21, ' ') + "[1/0] via 10.1.1.3", ""}));
}

TEST(ShowIpRoute, ALoopbackHostRouteIsASubnettedGroupOfOne) {
  RoutedRouter t;
  L3If lo;
  lo.name = IfName::make(IfKind::Loopback, {0});
  lo.bind = bind::Loopback{};
  lo.admin_up = true;
  // With a single mask in the group, the header carries the /32 and the row shows the bare
  // address.
  lo.v4 = Ipv4Cidr::make(ip(1, 1, 1, 1), 32);
  t.stack().ifaces.push_back(lo);
  const Lines body = t.body(RouteFilter::Connected);
  ASSERT_GE(body.size(), 2u);
  EXPECT_EQ(body[0], "      1.0.0.0/32 is subnetted, 1 subnets");
  EXPECT_EQ(body[1], "C        1.1.1.1 is directly connected, Loopback0");
}

TEST(ShowIpRoute, ASwitchThatDoesNotRouteShowsItsGateway) {
  World w = World::create();
  const DeviceKey s = *w.add_device("switch-24", 0, 0);
  w.device(s).l3->default_gateway = ip(192, 168, 1, 1);
  // The filter makes no difference on this path: the same four lines come back for either word.
  for (RouteFilter f : {RouteFilter::All, RouteFilter::Ospf})
    EXPECT_EQ(show_ip_route(w, s, f),
              (Lines{"Default gateway is 192.168.1.1", "",
                     "Host               Gateway           Last Use    Total Uses  Interface",
                     "ICMP redirect cache is empty"}));
}

}  // namespace
}  // namespace qmx::test
