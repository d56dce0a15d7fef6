// IPv6 forwarding, the routing table and its lookup, and the ICMPv6 errors a
// router answers with, through real links between three routers.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "sim/ipv6_fixture.h"

namespace qmx::test {
namespace {

// R1 Gi0/0 2001:db8:12::1 — Gi0/0 R2 Gi0/1 2001:db8:23::2 — Gi0/0 R3.
struct ThreeRouters : Ip6World {
  DeviceKey r1, r2, r3;
  ThreeRouters() {
    r1 = add("router-2g");
    r2 = add("router-2g");
    r3 = add("router-2g");
    link(r1, 0, r2, 0);
    link(r2, 1, r3, 0);
    address6(r1, 0, "2001:db8:12::1/64");
    address6(r2, 0, "2001:db8:12::2/64");
    address6(r2, 1, "2001:db8:23::2/64");
    address6(r3, 0, "2001:db8:23::3/64");
    // R2 alone is set to route. R1 and R3 each have just a default route to it, and R3 needs its
    // own for the replies to find their way back.
    routing6(r2);
    static6(r1, "::/0", "2001:db8:12::2");
    static6(r3, "::/0", "2001:db8:23::2");
    run_seconds(1);
  }
};

TEST(Ipv6Forward, RouterForwardsBetweenItsNetworks) {
  ThreeRouters net;
  const uint64_t from = net.w.trace.next_seq;
  // The default count is five, hence five R before the D.
  EXPECT_EQ(ping6_letters(net.ping6(net.r1, "2001:db8:23::3")), "RRRRRD");
  // The destination is on a network connected to R2, so the next hop is the destination itself.
  EXPECT_TRUE(any_note(net.records_at(net.r2, from),
                       "IPv6 route lookup: forward 2001:db8:23::3 out Gi0/1 (next hop 2001:db8:23::3)."));
}

TEST(Ipv6Forward, NoRouteAnswersUnreachableAndTheOriginSeesU) {
  ThreeRouters net;
  const uint64_t from = net.w.trace.next_seq;
  // R1's default route carries the packet to R2, which has no match. U rather than T shows that
  // R2's message came back and was tied to the probe.
  EXPECT_EQ(ping6_letters(net.ping6(net.r1, "2001:db8:99::1", 2)), "UUD");
  EXPECT_TRUE(any_note(net.records_at(net.r2, from), "No IPv6 route to 2001:db8:99::1; send ICMPv6 unreachable."));
  // The origin without any route drops at once, without a message.
  IpStack& r3 = net.stack(net.r3);
  r3.v6.statics.clear();
  // With its static route gone R3 knows its connected network alone, and the false result reports
  // the failure to the caller.
  EXPECT_FALSE(send_ipv6(net.w, net.r3, Ipv6Packet{{}, ip6("2001:db8:99::1"), 64, Icmp6Message{}}));
}

TEST(Ipv6Forward, HopLimitOneExpiresAndTwoIsForwardedWithOne) {
  ThreeRouters net;
  net.ping6(net.r1, "2001:db8:23::3", 1);  // neighbours resolved
  const uint64_t from = net.w.trace.next_seq;
  // R2 takes one off before forwarding, so 2 reaches R3 as 1, while the next packet's 1 runs out
  // at R2.
  send_ipv6(net.w, net.r1, Ipv6Packet{{}, ip6("2001:db8:23::3"), 2, Icmp6Message{Icmp6EchoRequest{9, 1, 8}}});
  send_ipv6(net.w, net.r1, Ipv6Packet{{}, ip6("2001:db8:23::3"), 1, Icmp6Message{Icmp6EchoRequest{9, 2, 8}}});
  net.run_seconds(1);
  // Filtered by R1's source address, which leaves out other IPv6 traffic on that link. A single
  // entry of 1 proves both that the first packet passed and that the second did not.
  std::vector<uint8_t> arriving_at_r3;
  for (const TraceRecord& r : net.records_at(net.r3, from))
    if (const auto* p = std::get_if<Ipv6Packet>(&r.frame->payload); p && p->src == ip6("2001:db8:12::1"))
      arriving_at_r3.push_back(p->hop_limit);
  EXPECT_EQ(arriving_at_r3, (std::vector<uint8_t>{1}));
  EXPECT_TRUE(any_note(net.records_at(net.r2, from), "Hop limit expired; send ICMPv6 time exceeded."));
}

TEST(Ipv6Forward, AnErrorInTransitNeverDrawsASecondError) {
  ThreeRouters net;
  net.ping6(net.r1, "2001:db8:23::3", 1);
  const uint64_t from = net.w.trace.next_seq;
  // A time-exceeded message that itself runs out of hops at R2.
  const Ipv6Packet error{ip6("2001:db8:12::1"), ip6("2001:db8:23::3"), 1,
                         Icmp6Message{Icmp6TimeExceeded{Orig6Info{ip6("2001:db8:23::3"), ip6("2001:db8:12::9"),
                                                                  std::pair<uint16_t, uint16_t>{1, 1}}}}};
  send_ipv6(net.w, net.r1, error);
  // A packet from :: and one from a group are not answered either.
  send_ipv6(net.w, net.r1, Ipv6Packet{ip6("ff02::1"), ip6("2001:db8:99::1"), 64, Icmp6Message{Icmp6EchoRequest{}}});
  net.run_seconds(1);
  // An error would be sent to the source of the packet that caused it, so frames to R1's address
  // and to the group are the ones examined.
  for (const TraceRecord& r : net.records_at(net.r1, from)) {
    const auto* p = std::get_if<Ipv6Packet>(&r.frame->payload);
    if (!p || (p->dst != ip6("2001:db8:12::1") && p->dst != ip6("ff02::1"))) continue;
    const auto* m = p ? std::get_if<Icmp6Message>(&p->payload) : nullptr;
    EXPECT_FALSE(m && (std::holds_alternative<Icmp6TimeExceeded>(*m) || std::holds_alternative<Icmp6DestUnreachable>(*m)))
        << r.summary();
  }
  // R2 writes this note even though no message follows. It proves that the packet got as far as R2
  // and expired there, and must not be read as proof that an error was sent.
  EXPECT_TRUE(any_note(net.records_at(net.r2, from), "Hop limit expired; send ICMPv6 time exceeded."));
}

TEST(Ipv6Forward, PingToOwnAddressNeverTouchesALink) {
  ThreeRouters net;
  const uint64_t from = net.w.trace.next_seq;
  EXPECT_EQ(ping6_letters(net.ping6(net.r2, "2001:db8:23::2", 2)), "RRD");
  // Both neighbours of R2 must have seen nothing at all, not even a solicitation for the address.
  EXPECT_TRUE(net.records_at(net.r1, from).empty());
  EXPECT_TRUE(net.records_at(net.r3, from).empty());
}

// A router whose two interfaces are cabled to a second one, so they come up.
struct CabledRouter : Ip6World {
  DeviceKey r, peer;
  CabledRouter() {
    r = add("router-2g");
    peer = add("router-2g");
    link(r, 0, peer, 0);
    link(r, 1, peer, 1);
    // Raises the peer's ports alone. The router's own ports come up as a test gives them
    // addresses, so an interface left without one counts as down.
    for (std::size_t p = 0; p < 2; ++p) w.device(peer).ports[p].admin_up = true;
  }
};

TEST(Ipv6RouteTable, StaticDistancesNullRoutesAndOrder) {
  CabledRouter net;
  const DeviceKey r = net.r;
  net.address6(r, 0, "2001:db8:1::1/64");
  net.address6(r, 0, "2001:db8:1::2/64");
  const IfName null0 = IfName::make(IfKind::Null, {0});
  // The worse distance is added first, so the distance-1 route has to win by its distance and not
  // by its place in the list.
  net.static6(r, "2001:db8::/32", "2001:db8:1::9", std::nullopt, 5);
  net.static6(r, "2001:db8::/32", "2001:db8:1::8", std::nullopt, 1);
  net.static6(r, "2001:db8:5::/48", std::nullopt, null0);
  net.static6(r, "2001:db8:6::/48", std::nullopt, IfName::make(IfKind::GigabitEthernet, {0, 1}));  // down
  const auto table = build_route_table6(net.w, r);
  std::vector<std::string> got;
  for (const Route6& e : table)
    got.push_back(std::string(kRoute6SourceNames[e.source.index()]) + " " + e.prefix.to_text() + "/" +
                  std::to_string(e.len) + " " + std::to_string(e.ad));
  // Each address brings its connected route with its local one right
  // after it; the distance-5 route gives way to the distance-1 one and the
  // route through a down interface is left out.
  EXPECT_EQ(got, (std::vector<std::string>{"Connected 2001:db8:1::/64 0", "Local 2001:db8:1::1/128 0",
                                           "Connected 2001:db8:1::/64 0", "Local 2001:db8:1::2/128 0",
                                           "Static 2001:db8::/32 1", "Static 2001:db8:5::/48 1"}));
  // 2001:db8:7::1 lies in neither /48 nor the connected /64, so the /32 applies; its next hop is
  // on the network of interface 0.
  EXPECT_EQ(lookup_route6(net.w, r, ip6("2001:db8:7::1")), (RouteHop6{0, ip6("2001:db8:1::8")}));
  // The /32 covers this address too, but the longer /48 to Null wins and the lookup yields no hop
  // instead of falling back.
  EXPECT_FALSE(lookup_route6(net.w, r, ip6("2001:db8:5::1")).has_value());
  // On a connected network the destination is its own next hop.
  EXPECT_EQ(lookup_route6(net.w, r, ip6("2001:db8:1::77")), (RouteHop6{0, ip6("2001:db8:1::77")}));
}

TEST(Ipv6RouteTable, EqualDistancesKeepBothAndTheLaterWins) {
  CabledRouter net;
  const DeviceKey r = net.r;
  net.address6(r, 0, "2001:db8:1::1/64");
  net.address6(r, 1, "2001:db8:2::1/64");
  net.static6(r, "2001:db8::/32", "2001:db8:1::9");
  net.static6(r, "2001:db8::/32", "2001:db8:2::9");
  // The two routes differ in next hop, and the interface follows from it: the one added last leads
  // out of interface 1.
  EXPECT_EQ(lookup_route6(net.w, r, ip6("2001:db8:7::1")), (RouteHop6{1, ip6("2001:db8:2::9")}));
}

TEST(Ipv6RouteTable, LinkLocalNextHopUsesTheNeighbourCacheElseTheFirstUpInterface) {
  CabledRouter net;
  const DeviceKey r = net.r;
  net.address6(r, 0, "2001:db8:1::1/64");
  net.address6(r, 1, "2001:db8:2::1/64");
  net.static6(r, "::/0", "fe80::9");
  // A link-local address does not tell which network it is on, so with an empty neighbour cache
  // interface 0 is taken.
  EXPECT_EQ(lookup_route6(net.w, r, ip6("2001:db8:7::1")), (RouteHop6{0, ip6("fe80::9")}));
  // Keyed by address and interface. The entry places fe80::9 on interface 1, and the lookup after
  // it must follow although the routes themselves are unchanged.
  net.stack(r).v6.neighbors[NeighborKey6{ip6("fe80::9"), 1}] = NeighborEntry6{0, MacAddr{}, true};
  EXPECT_EQ(lookup_route6(net.w, r, ip6("2001:db8:7::1")), (RouteHop6{1, ip6("fe80::9")}));
}

TEST(Ipv6RouteTable, HostUsesItsGatewayBeforeTheLearnedRouter) {
  Ip6World net;
  const DeviceKey pc = net.add("pc");
  // The second host is there so that the first one's interface has a live link.
  net.link(pc, 0, net.add("pc"), 0);
  net.address6(pc, 0, "2001:db8:1::10/64");
  net.stack(pc).v6.learned_router = LearnedRouter6{ip6("fe80::1"), 0};
  EXPECT_EQ(lookup_route6(net.w, pc, ip6("2001:db8:9::9")), (RouteHop6{0, ip6("fe80::1")}));
  net.stack(pc).v6.gateway = ip6("fe80::2");
  const auto table = build_route_table6(net.w, pc);
  // The connected network and one default route: the gateway replaces the learned router rather
  // than standing beside it.
  ASSERT_EQ(table.size(), 2u);  // no local route on a host
  EXPECT_EQ(table[1].next_hop, ip6("fe80::2"));
  // A learned router on an interface that has gone is left out.
  net.stack(pc).v6.gateway.reset();
  // No interface has index 9. The gateway was cleared first, since it would otherwise supply the
  // default route and hide the effect.
  net.stack(pc).v6.learned_router->iface = 9;
  EXPECT_EQ(build_route_table6(net.w, pc).size(), 1u);
}

TEST(Ipv6RouteTable, LookupsUseTheCachedTableUntilAnInputChanges) {
  CabledRouter net;
  const DeviceKey r = net.r;
  net.address6(r, 0, "2001:db8:1::1/64");
  net.address6(r, 1, "2001:db8:2::1/64");
  net.static6(r, "2001:db8:9::/48", "2001:db8:1::9");
  net.stack(r).ospf6 = Ospf6{};
  const Ipv6Addr far = ip6("2001:db8:9::1");
  ASSERT_EQ(lookup_route6(net.w, r, far), (RouteHop6{0, ip6("2001:db8:1::9")}));
  // Read after the first lookup, which has already built the table; the fifty that follow must not
  // add to the count.
  const uint64_t builds = route_table6_builds(net.w, r);
  for (int i = 0; i < 50; ++i) lookup_route6(net.w, r, far);
  EXPECT_EQ(route_table6_builds(net.w, r), builds);

  // Each change of an input shows in the very next lookup.
  struct Change {
    const char* what;
    std::function<void()> apply;
    std::optional<RouteHop6> want;
  };
  // Same network bits each time, with the length chosen by the caller. At distance 110 the route
  // would lose to a static one of equal length, so it wins below by being longer.
  const auto ospf_route = [&](uint8_t len) {
    return Route6{std::size_t{1}, 2, route6::Ospf{}, ip6("fe80::2"), ip6("2001:db8:9::"), len, 110};
  };
  L3If& i0 = net.stack(r).ifaces[0];
  L3If& i1 = net.stack(r).ifaces[1];
  Port& p0 = net.w.device(r).ports[0];
  const RouteHop6 via_static{0, ip6("2001:db8:1::9")};
  // The steps build on each other and cannot be reordered: each starts from the state the one
  // before it left, such as the port that stays shut for the two steps after it.
  const std::vector<Change> changes{
      {"an OSPFv3 route", [&] { net.stack(r).ospf6->routes = {ospf_route(64)}; },
       RouteHop6{1, ip6("fe80::2")}},
      {"the OSPFv3 route withdrawn", [&] { net.stack(r).ospf6->routes.clear(); }, via_static},
      {"the next hop's interface shut", [&] { p0.admin_up = false; }, std::nullopt},
      {"its network on another interface",
       [&] {
         // Interface 0 is down at this point, so the static route's next hop 2001:db8:1::9 can be
         // reached again through interface 1, and the same route changes its exit.
         i1.v6.addrs.push_back(V6Addr{cidr6("2001:db8:1::5/64"), V6Kind::Manual});
       },
       RouteHop6{1, ip6("2001:db8:1::9")}},
      {"that address removed", [&] { i1.v6.addrs.pop_back(); }, std::nullopt},
      {"the interface up again", [&] { p0.admin_up = true; }, via_static},
      {"its address removed", [&] { i0.v6.addrs.clear(); }, std::nullopt},
      {"a longer static", [&] { net.static6(r, "2001:db8:9::/64", "2001:db8:2::7"); },
       RouteHop6{1, ip6("2001:db8:2::7")}},
      {"a longer OSPFv3 route", [&] { net.stack(r).ospf6->routes = {ospf_route(80)}; },
       RouteHop6{1, ip6("fe80::2")}},
      {"the process removed", [&] { net.stack(r).ospf6.reset(); }, RouteHop6{1, ip6("2001:db8:2::7")}},
  };
  uint64_t expected = builds;
  for (const Change& c : changes) {
    c.apply();
    // The lookup comes before the count because the table is rebuilt on demand, not when the
    // change is made.
    EXPECT_EQ(lookup_route6(net.w, r, far), c.want) << c.what;
    // Exactly one build per step: none would mean a stale table, and two would mean the cache did
    // not hold.
    EXPECT_EQ(route_table6_builds(net.w, r), ++expected) << c.what;
  }
  // A copy of the world carries its cache but compares equal regardless.
  World copy = net.w;
  // Emptying the copy's cache makes the two worlds differ in that field alone, so the comparison
  // proves that equality leaves it out.
  copy.device(r).l3->route6_cache = Route6Cache{};
  EXPECT_TRUE(copy == net.w);
}

}  // namespace
}  // namespace qmx::test
