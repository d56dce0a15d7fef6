// EIGRP between real routers: hellos form the adjacency, updates cross the
// cable and become D routes, withdrawals travel, and a huge reported delay
// never wraps into a small, preferred distance. DUAL's queries and the
// variance are driven by packets handed straight to one router whose
// "neighbours" are plain hosts that never answer on their own.
#include <gtest/gtest.h>

#include <algorithm>

#include "../ipv4_fixture.h"
#include "record/record.h"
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
  void shut(DeviceKey dev, std::size_t iface) {
    const ConfigCapture before = ConfigCapture::take(w, dev);
    L3If& i = stack(dev).ifaces[iface];
    i.admin_up = false;
    if (const auto* p = std::get_if<bind::Port>(&i.bind)) w.device(dev).ports[p->port].admin_up = false;
    w.config_changed(before);
  }
  std::size_t loopback(DeviceKey dev, std::string_view address) {
    const ConfigCapture before = ConfigCapture::take(w, dev);
    L3If lo;
    lo.name = IfName::make(IfKind::Loopback, {0});
    lo.bind = bind::Loopback{};
    lo.admin_up = true;
    lo.v4 = cidr(address);
    stack(dev).ifaces.push_back(lo);
    w.config_changed(before);
    return stack(dev).ifaces.size() - 1;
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
    eigrp_packet_received(t.w, t.r1, 0, ip("10.1.1.2"), ip("224.0.0.10"), EigrpPacket{10, update});
    const auto& entry = t.stack(t.r1).eigrp->topology.at(cidr("10.9.0.0/16"));
    ASSERT_EQ(entry.paths.size(), 1u);
    EXPECT_EQ(eigrp_path_distance(entry.paths[0]), kEigrpInfinity);
    EXPECT_EQ(entry.paths[0].reported_distance, kEigrpInfinity);
    for (const Route& r : t.eigrp_routes(t.r1)) EXPECT_NE(r.net, cidr("10.9.0.0/16"));
  }
}

// R2's network goes away, by shutting the LAN port or a loopback: the
// withdrawal reaches R1 and the route leaves its table at once.
TEST(EigrpEngine, AVanishedNetworkLeavesTheNeighboursTable) {
  for (const bool use_loopback : {false, true}) {
    SCOPED_TRACE(use_loopback ? "loopback" : "LAN port");
    TwoRouters t;
    const std::size_t lo = t.loopback(t.r2, "10.3.3.1/24");
    t.start(t.r1);
    t.start(t.r2);
    t.run_seconds(2);
    ASSERT_EQ(t.eigrp_routes(t.r1).size(), 2u);
    const Ipv4Cidr gone = use_loopback ? cidr("10.3.3.0/24") : cidr("10.2.2.0/24");
    t.shut(t.r2, use_loopback ? lo : 1);
    t.run_seconds(2);
    const auto routes = t.eigrp_routes(t.r1);
    ASSERT_EQ(routes.size(), 1u);
    EXPECT_NE(routes[0].net, gone);
    EXPECT_FALSE(t.stack(t.r1).eigrp->topology.contains(gone));
  }
}

// Quiet ticks (hellos only) leave the cached route table alone; a topology
// change is still noticed.
TEST(EigrpEngine, TheRouteTableIsRebuiltOnlyWhenTheTopologyChanges) {
  TwoRouters t;
  t.start(t.r1);
  t.start(t.r2);
  t.run_seconds(2);
  ASSERT_EQ(t.eigrp_routes(t.r1).size(), 1u);
  const uint64_t builds = route_table_builds(t.w, t.r1);
  for (int s = 0; s < 12; ++s) {
    t.run_seconds(1);
    (void)route_table(t.w, t.r1);
  }
  EXPECT_EQ(route_table_builds(t.w, t.r1), builds);
  t.shut(t.r2, 1);
  t.run_seconds(1);
  EXPECT_TRUE(t.eigrp_routes(t.r1).empty());
}

// Every setting the engine reads, changed through the configuration path,
// makes it look again: here each one takes R2's LAN out of R1's table.
TEST(EigrpEngine, EveryEngineSettingIsAConfigurationChange) {
  struct Case {
    const char* what;
    void (*change)(IpStack&);
  };
  const Case cases[] = {
      {"networks", [](IpStack& s) { s.eigrp->networks = {{ip("10.1.0.0"), ip("0.0.255.255")}}; }},
      {"passive", [](IpStack& s) { s.eigrp->passive = {*IfName::parse("GigabitEthernet0/0")}; }},
      {"passive default", [](IpStack& s) { s.eigrp->passive_default = true; }},
      {"ip routing", [](IpStack& s) { s.ip_routing = false; }},
      {"interface address", [](IpStack& s) { s.ifaces[1].v4 = cidr("192.168.5.1/24"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TwoRouters t;
    t.start(t.r1);
    t.start(t.r2);
    t.run_seconds(2);
    ASSERT_EQ(t.eigrp_routes(t.r1).size(), 1u);
    const ConfigCapture before = ConfigCapture::take(t.w, t.r2);
    c.change(t.stack(t.r2));
    t.w.config_changed(before);
    t.run_seconds(16);
    EXPECT_TRUE(t.eigrp_routes(t.r1).empty());
  }
  // Settings that change what is announced rather than whether.
  struct Metric {
    const char* what;
    void (*change)(IpStack&);
    uint32_t metric;
  };
  const Metric metrics[] = {
      {"delay", [](IpStack& s) { s.ifaces[1].eigrp.delay = 1000; }, 256u * (100 + 1 + 1000)},
      {"bandwidth", [](IpStack& s) { s.ifaces[1].bandwidth_kbps = 10'000; }, 256u * (1000 + 1 + 10)},
  };
  for (const Metric& m : metrics) {
    SCOPED_TRACE(m.what);
    TwoRouters t;
    t.start(t.r1);
    t.start(t.r2);
    t.run_seconds(2);
    const ConfigCapture before = ConfigCapture::take(t.w, t.r2);
    m.change(t.stack(t.r2));
    t.w.config_changed(before);
    t.run_seconds(1);
    const auto routes = t.eigrp_routes(t.r1);
    ASSERT_EQ(routes.size(), 1u);
    EXPECT_EQ(routes[0].metric, m.metric);
  }
  // Redistributing a static route that is added later.
  TwoRouters t;
  t.start(t.r1);
  t.start(t.r2);
  {
    const ConfigCapture before = ConfigCapture::take(t.w, t.r2);
    t.stack(t.r2).eigrp->redistribute_static = true;
    t.w.config_changed(before);
  }
  t.run_seconds(2);
  const ConfigCapture before = ConfigCapture::take(t.w, t.r2);
  t.route(t.r2, "172.16.0.0/16", "10.2.2.10");
  t.w.config_changed(before);
  t.run_seconds(1);
  const auto routes = t.eigrp_routes(t.r1);
  EXPECT_TRUE(std::any_of(routes.begin(), routes.end(), [](const Route& r) {
    return r.net == cidr("172.16.0.0/16") && r.ad == 170;
  }));
}

// A ring of four: R3's loopback network goes away. Feasibility, split
// horizon and poisoned replies end it quickly: nobody keeps a route and no
// Update or Query is left in flight.
TEST(EigrpEngine, ARingForgetsALostNetworkWithoutCountingToInfinity) {
  IpWorld t;
  t.w.settings.trace_cap = 100'000;
  std::vector<DeviceKey> r;
  for (int i = 0; i < 4; ++i) r.push_back(t.add("router-2g"));
  for (int i = 0; i < 4; ++i) {
    const int j = (i + 1) % 4;
    t.link(r[i], 0, r[j], 1);
    t.address(r[i], 0, "10.0." + std::to_string(i) + ".1/24");
    t.address(r[j], 1, "10.0." + std::to_string(i) + ".2/24");
  }
  t.run_seconds(3);
  L3If lo;
  lo.name = IfName::make(IfKind::Loopback, {0});
  lo.bind = bind::Loopback{};
  lo.admin_up = true;
  lo.v4 = cidr("10.9.9.1/24");
  t.stack(r[2]).ifaces.push_back(lo);
  const std::size_t lo_at = t.stack(r[2]).ifaces.size() - 1;
  for (DeviceKey dev : r) {
    const ConfigCapture before = ConfigCapture::take(t.w, dev);
    Eigrp e;
    e.asn = 10;
    e.networks = {{ip("10.0.0.0"), std::nullopt}};
    t.stack(dev).eigrp = e;
    t.w.config_changed(before);
  }
  const auto routes_to = [&](DeviceKey dev) {
    std::size_t n = 0;
    for (const Route& x : route_table(t.w, dev)) n += x.net == cidr("10.9.9.0/24");
    return n;
  };
  t.run_seconds(10);
  for (int i : {0, 1, 3}) ASSERT_GE(routes_to(r[i]), 1u) << i;
  {
    const ConfigCapture before = ConfigCapture::take(t.w, r[2]);
    t.stack(r[2]).ifaces[lo_at].admin_up = false;
    t.w.config_changed(before);
  }
  t.run_seconds(10);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(routes_to(r[i]), 0u) << i;
    EXPECT_FALSE(t.stack(r[i]).eigrp->topology.contains(cidr("10.9.9.0/24"))) << i;
  }
  std::size_t in_flight = 0;
  t.w.events.for_each([&](uint64_t, uint64_t, const EventKind& kind) {
    const auto* f = std::get_if<ev::FrameArrival>(&kind);
    const auto* p = f ? std::get_if<Ipv4Packet>(&f->frame->payload) : nullptr;
    const auto* e = p ? std::get_if<EigrpPacket>(&p->payload) : nullptr;
    if (e && (std::holds_alternative<EigrpUpdate>(e->op) || std::holds_alternative<EigrpQuery>(e->op))) ++in_flight;
  });
  EXPECT_EQ(in_flight, 0u);
}

// R1 Gi0/0 10.1.1.1/24 to host A (10.1.1.2), Gi0/1 10.1.2.1/24 to host B
// (10.1.2.2). A and B stand in for two EIGRP neighbours: what they "send" is
// handed to R1 directly; what R1 sends them is seen arriving at the hosts.
struct Star : IpWorld {
  DeviceKey r1 = add("router-2g");
  DeviceKey a = add("pc");
  DeviceKey b = add("pc");
  Star() {
    w.settings.trace_cap = 1'000'000;
    link(r1, 0, a, 0);
    link(r1, 1, b, 0);
    address(r1, 0, "10.1.1.1/24");
    address(r1, 1, "10.1.2.1/24");
    address(a, 0, "10.1.1.2/24");
    address(b, 0, "10.1.2.2/24");
    run_seconds(3);
  }
  void start(uint8_t variance = 1) {
    const ConfigCapture before = ConfigCapture::take(w, r1);
    Eigrp e;
    e.asn = 10;
    e.networks = {{ip("10.0.0.0"), std::nullopt}};
    e.variance = variance;
    stack(r1).eigrp = e;
    w.config_changed(before);
    from_a(EigrpHello{15});
    from_b(EigrpHello{15});
  }
  void set_variance(uint8_t variance) {
    const ConfigCapture before = ConfigCapture::take(w, r1);
    stack(r1).eigrp->variance = variance;
    w.config_changed(before);
  }
  void from_a(EigrpOp op) {
    eigrp_packet_received(w, r1, 0, ip("10.1.1.2"), ip("224.0.0.10"), EigrpPacket{10, std::move(op)});
  }
  void from_b(EigrpOp op) {
    eigrp_packet_received(w, r1, 1, ip("10.1.2.2"), ip("224.0.0.10"), EigrpPacket{10, std::move(op)});
  }
  // 10.9.9.0/24 at 1 Gbit/s with the given reported delay.
  static EigrpRoute far(uint64_t delay) { return EigrpRoute{ip("10.9.9.0"), 24, 1'000'000, delay, false}; }
  static EigrpRoute gone() { return far(kEigrpUnreachableDelay); }
  const EigrpTopologyEntry* entry() {
    const auto& topology = stack(r1).eigrp->topology;
    const auto it = topology.find(cidr("10.9.9.0/24"));
    return it == topology.end() ? nullptr : &it->second;
  }
  std::vector<Route> far_routes() {
    std::vector<Route> out;
    for (const Route& r : route_table(w, r1))
      if (r.net == cidr("10.9.9.0/24")) out.push_back(r);
    return out;
  }
  // The EIGRP packets of one kind that reached `host` from trace record `from_seq` on.
  template <typename Op>
  std::vector<Op> arrived(DeviceKey host, uint64_t from_seq) {
    std::vector<Op> out;
    for (const TraceRecord& r : records_at(host, from_seq)) {
      const auto* p = std::get_if<Ipv4Packet>(&r.frame->payload);
      const auto* e = p ? std::get_if<EigrpPacket>(&p->payload) : nullptr;
      if (const Op* op = e ? std::get_if<Op>(&e->op) : nullptr) out.push_back(*op);
    }
    return out;
  }
  bool noted(std::string_view text, uint64_t from_seq) {
    for (const TraceRecord& r : w.trace.records)
      if (r.seq >= from_seq && has_note(r, text)) return true;
    return false;
  }
};

TEST(EigrpDual, WithoutAFeasibleSuccessorTheDestinationGoesActiveUntilEveryReplyIsIn) {
  Star t;
  t.start();
  // The hosts' links run at 100 Mbit/s: 100 for the bandwidth, 10 of delay.
  t.from_a(EigrpUpdate{{Star::far(100)}});   // 256 x (100 + 110) = 53760, reported 256 x 110
  t.from_b(EigrpUpdate{{Star::far(5000)}});  // reported 256 x 5010: not feasible
  ASSERT_EQ(t.far_routes().size(), 1u);
  EXPECT_EQ(t.far_routes()[0].next_hop, ip("10.1.1.2"));

  uint64_t seq = t.w.trace.next_seq;
  t.from_a(EigrpUpdate{{Star::gone()}});
  ASSERT_TRUE(t.entry() && t.entry()->active);
  EXPECT_TRUE(t.far_routes().empty());
  t.run_us(100'000);
  EXPECT_TRUE(t.noted("EIGRP: 10.9.9.0/24 has no feasible successor; go active and query neighbours.", seq));
  EXPECT_EQ(t.arrived<EigrpQuery>(t.a, seq).size(), 1u);
  EXPECT_EQ(t.arrived<EigrpQuery>(t.b, seq).size(), 1u);

  t.from_a(EigrpReply{{Star::gone()}});
  EXPECT_TRUE(t.entry()->active);
  EXPECT_TRUE(t.far_routes().empty());
  seq = t.w.trace.next_seq;
  t.from_b(EigrpReply{{Star::far(5000)}});
  t.run_us(100'000);
  EXPECT_TRUE(t.noted("EIGRP: all replies in; 10.9.9.0/24 passive again (FD 1308160).", seq));
  ASSERT_EQ(t.far_routes().size(), 1u);
  EXPECT_EQ(t.far_routes()[0].next_hop, ip("10.1.2.2"));
  EXPECT_EQ(t.far_routes()[0].metric, 1308160u);

  // A returns and goes again; this time nobody has a path left.
  t.from_a(EigrpUpdate{{Star::far(100)}});
  t.from_a(EigrpUpdate{{Star::gone()}});
  ASSERT_TRUE(t.entry() && t.entry()->active);
  t.from_a(EigrpReply{{Star::gone()}});
  t.run_us(100'000);
  seq = t.w.trace.next_seq;
  t.from_b(EigrpReply{{Star::gone()}});
  t.run_us(100'000);
  EXPECT_TRUE(t.noted("EIGRP: all replies in; 10.9.9.0/24 is unreachable.", seq));
  for (DeviceKey host : {t.a, t.b}) {
    const auto updates = t.arrived<EigrpUpdate>(host, seq);
    ASSERT_EQ(updates.size(), 1u);
    ASSERT_EQ(updates[0].routes.size(), 1u);
    EXPECT_TRUE(updates[0].routes[0].unreachable());
  }
  EXPECT_EQ(t.entry(), nullptr);
  EXPECT_TRUE(t.far_routes().empty());
}

// A's link gets delay 1000: A's path stays feasible (its reported distance
// is below FD) but rises to 256 x (100 + 1000 + 100) = 307200. B's path is
// not feasible (reported 256 x (b + 10), at or above FD 53760). When B's is
// cheaper the destination goes active and ends on it, A's path a feasible
// successor; when B's only ties A's, A stays the successor, passive.
TEST(EigrpDual, AFeasibleSuccessorThatRisesStaysOnlyWhileNoPathIsCheaper) {
  struct Case {
    uint64_t b_delay;
    bool goes_active;
  };
  for (const Case c : {Case{300, true}, Case{1090, false}}) {
    SCOPED_TRACE(c.b_delay);
    Star t;
    t.start();
    t.from_a(EigrpUpdate{{Star::far(100)}});
    t.from_b(EigrpUpdate{{Star::far(c.b_delay)}});
    ASSERT_EQ(t.entry()->feasible_distance, 53760u);
    const uint64_t seq = t.w.trace.next_seq;
    const ConfigCapture before = ConfigCapture::take(t.w, t.r1);
    t.stack(t.r1).ifaces[0].eigrp.delay = 1000;
    t.w.config_changed(before);
    t.run_us(100'000);
    ASSERT_EQ(t.entry()->active.has_value(), c.goes_active);
    EXPECT_EQ(t.arrived<EigrpQuery>(t.b, seq).size(), c.goes_active ? 1u : 0u);
    if (!c.goes_active) {
      ASSERT_EQ(t.far_routes().size(), 1u);
      EXPECT_EQ(t.far_routes()[0].next_hop, ip("10.1.1.2"));
      EXPECT_EQ(t.far_routes()[0].metric, 307200u);
      continue;
    }
    EXPECT_TRUE(t.far_routes().empty());
    t.from_a(EigrpReply{{Star::far(100)}});
    t.from_b(EigrpReply{{Star::far(c.b_delay)}});
    ASSERT_FALSE(t.entry()->active);
    EXPECT_EQ(t.entry()->feasible_distance, 104960u);
    ASSERT_EQ(t.far_routes().size(), 1u);
    EXPECT_EQ(t.far_routes()[0].next_hop, ip("10.1.2.2"));
    const auto fs = eigrp_feasible_successors(*t.entry());
    ASSERT_EQ(fs.size(), 1u);
    EXPECT_EQ(fs[0].neighbor, ip("10.1.1.2"));
  }
}

// B's path costs 1.5 times A's and B's own distance is below A's path: with
// variance 2 both carry traffic, with variance 1 only A.
TEST(EigrpDual, VarianceAddsAFeasiblePathWithinItsFactor) {
  Star t;
  t.stack(t.r1).ifaces[1].eigrp.delay = 165;
  t.start(2);
  t.from_a(EigrpUpdate{{Star::far(100)}});  // 256 x (100 + 110) = 53760
  t.from_b(EigrpUpdate{{Star::far(50)}});   // reported 256 x 60, distance 256 x (100 + 215) = 80640
  auto routes = t.far_routes();
  ASSERT_EQ(routes.size(), 2u);
  std::sort(routes.begin(), routes.end(), [](const Route& x, const Route& y) { return x.metric < y.metric; });
  EXPECT_EQ(routes[0].metric, 53760u);
  EXPECT_EQ(routes[1].metric, 80640u);
  EXPECT_EQ(routes[1].next_hop, ip("10.1.2.2"));
  t.set_variance(1);
  routes = t.far_routes();
  ASSERT_EQ(routes.size(), 1u);
  EXPECT_EQ(routes[0].next_hop, ip("10.1.1.2"));
}

// Near the top of the range: with variance 128 a path just above the best
// is a route too, and one whose distance reaches the largest metric
// (2^32 - 1, infinity) is none.
TEST(EigrpDual, TheVarianceLimitHoldsAtInfinity) {
  Star t;
  t.stack(t.r1).ifaces[1].eigrp.delay = 100;
  t.start(128);
  t.from_a(EigrpUpdate{{Star::far(16'777'000)}});  // 256 x (16777000 + 10 + 100)
  t.from_b(EigrpUpdate{{Star::far(16'776'911)}});  // 256 x (16776911 + 100 + 100)
  auto routes = t.far_routes();
  ASSERT_EQ(routes.size(), 2u);
  std::sort(routes.begin(), routes.end(), [](const Route& x, const Route& y) { return x.metric < y.metric; });
  EXPECT_EQ(routes[0].metric, 4'294'940'160u);
  EXPECT_EQ(routes[1].metric, 4'294'940'416u);
  t.from_b(EigrpUpdate{{Star::far(16'777'016)}});  // 256 x 2^24 = 2^32
  routes = t.far_routes();
  ASSERT_EQ(routes.size(), 1u);
  EXPECT_EQ(routes[0].next_hop, ip("10.1.1.2"));
}

// Saved timers of 0 (the commands take 1-65535) count as a second: the
// simulation goes on and hellos leave at most once a tick.
TEST(EigrpEngine, ZeroTimersSendAtMostOneHelloATick) {
  Star t;
  Result<EigrpIf> saved = rec::read_document<EigrpIf>(R"({"hello":[10,0],"hold":[10,0]})");
  ASSERT_TRUE(saved.ok()) << saved.error();
  t.stack(t.r1).ifaces[0].eigrp = saved.value();
  t.start();
  const uint64_t seq = t.w.trace.next_seq;
  t.run_seconds(30);
  const auto hellos = t.arrived<EigrpHello>(t.a, seq);
  EXPECT_GE(hellos.size(), 25u);
  EXPECT_LE(hellos.size(), 31u);
  for (const EigrpHello& h : hellos) EXPECT_EQ(h.hold, 1);
}

}  // namespace
}  // namespace qmx::test
