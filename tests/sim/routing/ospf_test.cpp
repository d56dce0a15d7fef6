#include <gtest/gtest.h>

#include "ospf_fixture.h"

namespace qmx::test {
namespace {

constexpr std::string_view kFull =
    "%OSPF-5-ADJCHG: Process 1, Nbr 2.2.2.2 on GigabitEthernet0/0 from LOADING to FULL, Loading Done";

TEST(OspfAdjacency, TwoRoutersElectFormFullAndRouteToEachOther) {
  OspfWorld t;
  const auto [r1, r2] = t.pair();
  t.ospf(r1);
  t.ospf(r2);
  const std::size_t gi = t.iface(r1, "Gi0/0");
  t.run_seconds(30);
  // Still waiting for the election: both routers know each other but
  // neither is adjacent yet.
  ASSERT_NE(t.neighbor(r1, "2.2.2.2"), nullptr);
  EXPECT_EQ(t.neighbor(r1, "2.2.2.2")->state, OspfNeighborState::TwoWay);
  EXPECT_EQ(t.route(r1, "2.2.2.2/32"), nullptr);

  t.run_seconds(30);
  ASSERT_NE(t.neighbor(r1, "2.2.2.2"), nullptr);
  EXPECT_EQ(t.neighbor(r1, "2.2.2.2")->state, OspfNeighborState::Full);
  EXPECT_EQ(t.neighbor(r2, "1.1.1.1")->state, OspfNeighborState::Full);
  EXPECT_EQ(t.process(r1).dr_bdr[gi], std::pair(ip("10.0.0.2"), ip("10.0.0.1")));
  EXPECT_EQ(t.log_count(r1, kFull), 1u);

  // The DR's Network LSA lists both routers, lower router ID first.
  const auto nets = ospf_lsa_list(t.process(r1), 0, LsaType::Network);
  ASSERT_EQ(nets.size(), 1u);
  EXPECT_EQ(std::get<NetworkLsa>(*nets[0]->body).attached, (std::vector{ip("1.1.1.1"), ip("2.2.2.2")}));

  const Route* r = t.route(r1, "2.2.2.2/32");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->ad, 110);
  EXPECT_EQ(r->metric, 2u);
  EXPECT_EQ(r->next_hop, ip("10.0.0.2"));
  EXPECT_EQ(r->iface, gi);
  EXPECT_EQ(r->source, RouteSource{route_source::Ospf{}});
  EXPECT_EQ(outcome_letters(t.ping(r1, "2.2.2.2")), "RRRRD");

  // Shutting the interface removes the neighbour at the re-evaluation.
  t.w.device(r1).ports[0].admin_up = false;
  t.w.update_links();
  t.run_seconds(1);
  EXPECT_EQ(t.neighbor(r1, "2.2.2.2"), nullptr);
  EXPECT_EQ(t.log_count(r1,
                        "%OSPF-5-ADJCHG: Process 1, Nbr 2.2.2.2 on GigabitEthernet0/0 from FULL to DOWN, "
                        "Neighbor Down: Interface down or detached"),
            1u);
  EXPECT_EQ(t.route(r1, "2.2.2.2/32"), nullptr);
}

TEST(OspfAdjacency, SilentNeighbourExpiresAfterItsDeadInterval) {
  OspfWorld t;
  const auto [r1, r2] = t.pair();
  t.ospf(r1);
  t.ospf(r2);
  t.run_seconds(60);
  ASSERT_EQ(t.neighbor(r1, "2.2.2.2")->state, OspfNeighborState::Full);
  // "no network" on R2: it stops sending.
  t.process(r2).networks.clear();
  ospf_refresh(t.w, r2);
  // A Hello already on the wire still arrives.
  t.run_seconds(1);
  const uint64_t last = t.neighbor(r1, "2.2.2.2")->last_heard;
  t.w.advance(last + 39'500'000 - t.w.clock);
  ASSERT_NE(t.neighbor(r1, "2.2.2.2"), nullptr);
  EXPECT_EQ(t.neighbor(r1, "2.2.2.2")->last_heard, last);
  // Removed by the next per-second tick.
  t.run_seconds(2);
  EXPECT_EQ(t.neighbor(r1, "2.2.2.2"), nullptr);
  EXPECT_EQ(t.log_count(r1, "from FULL to DOWN, Neighbor Down: Dead timer expired"), 1u);
}

TEST(OspfAdjacency, ShortHelloIntervalKeepsTheAdjacency) {
  OspfWorld t;
  const auto [r1, r2] = t.pair();
  for (DeviceKey r : {r1, r2}) {
    OspfIf& o = t.stack(r).ifaces[t.iface(r, "Gi0/0")].ospf;
    o.hello = 1;
    o.dead = 4;
  }
  t.ospf(r1);
  t.ospf(r2);
  t.run_seconds(120);
  EXPECT_EQ(t.log_count(r1, "from LOADING to FULL"), 1u);
  EXPECT_EQ(t.log_count(r1, "from FULL to DOWN"), 0u);
  EXPECT_EQ(t.log_count(r2, "from FULL to DOWN"), 0u);
  EXPECT_NE(t.route(r1, "2.2.2.2/32"), nullptr);
}

TEST(OspfAdjacency, HellosThatCannotFormAnAdjacencyAreRefused) {
  struct Case {
    const char* name;
    void (*setup)(OspfWorld&, DeviceKey r2);
    const char* note;
  };
  const Case cases[] = {
      {"hello 5 against 10",
       [](OspfWorld& t, DeviceKey r2) {
         OspfIf& o = t.stack(r2).ifaces[t.iface(r2, "Gi0/0")].ospf;
         o.hello = 5;
         o.dead = 20;
       },
       "OSPF hello/dead interval mismatch; no adjacency."},
      {"own router ID", [](OspfWorld& t, DeviceKey r2) { t.stack(r2).ifaces.back().v4 = cidr("1.1.1.1/32"); },
       "OSPF hello with my own router ID (duplicate router ID)."},
      {"mask",
       [](OspfWorld& t, DeviceKey r2) { t.stack(r2).ifaces[t.iface(r2, "Gi0/0")].v4 = cidr("10.0.0.2/29"); },
       "OSPF network mask mismatch; no adjacency."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OspfWorld t;
    const auto [r1, r2] = t.pair();
    c.setup(t, r2);
    t.ospf(r1);
    t.ospf(r2);
    t.run_seconds(25);
    EXPECT_TRUE(t.any_note(r1, c.note));
    EXPECT_TRUE(t.process(r1).neighbors.empty());
  }
}

TEST(OspfHellos, EachInterfaceSendsAtItsOwnInterval) {
  // A saved hello interval of 0 sends once a second and never loops.
  OspfWorld t;
  const auto [r1, r2] = t.pair();
  t.stack(r1).ifaces[t.iface(r1, "Gi0/0")].ospf.hello = 0;
  t.ospf(r1);
  t.ospf(r2);
  const uint64_t start = t.w.trace.next_seq;
  t.run_seconds(30);
  std::size_t fast = 0;
  std::size_t slow = 0;
  for (const TraceRecord& r : t.w.trace.records) {
    if (r.seq < start) continue;
    const auto* packet = std::get_if<Ipv4Packet>(&r.frame->payload);
    const auto* ospf = packet ? std::get_if<OspfPacket>(&packet->payload) : nullptr;
    if (!ospf || !std::holds_alternative<OspfHello>(ospf->body)) continue;
    if (r.device == r2 && ospf->router_id == ip("1.1.1.1")) ++fast;
    if (r.device == r1 && ospf->router_id == ip("2.2.2.2")) ++slow;
  }
  EXPECT_GE(fast, 25u);
  EXPECT_LE(fast, 31u);
  EXPECT_GE(slow, 3u);
  EXPECT_LE(slow, 5u);
}

TEST(OspfRoutes, PathCostsHoldAtTheLargestMetric) {
  OspfWorld t;
  const DeviceKey r1 = t.router();
  const DeviceKey r2 = t.router();
  const DeviceKey r3 = t.router();
  t.link(r1, 0, r2, 0);
  t.link(r2, 1, r3, 0);
  t.address(r1, t.iface(r1, "Gi0/0"), "10.0.0.1/30");
  t.address(r2, t.iface(r2, "Gi0/0"), "10.0.0.2/30");
  t.address(r2, t.iface(r2, "Gi0/1"), "10.0.1.1/30");
  t.address(r3, t.iface(r3, "Gi0/0"), "10.0.1.2/30");
  t.loopback(r3, 0, "3.3.3.3/32");
  t.stack(r1).ifaces[t.iface(r1, "Gi0/0")].ospf.cost = 4294967000u;
  t.stack(r2).ifaces[t.iface(r2, "Gi0/1")].ospf.cost = 4294967000u;
  for (DeviceKey r : {r1, r2, r3}) t.ospf(r);
  t.run_seconds(60);
  const Route* r = t.route(r1, "3.3.3.3/32");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->metric, 4294967295u);
}

TEST(OspfDatabase, RestartedRouterOutnumbersItsOldInstances) {
  OspfWorld t;
  const auto [r1, r2] = t.pair();
  const std::size_t lo1 = t.loopback(r2, 1, "3.3.3.3/32");
  t.ospf(r1);
  t.ospf(r2);
  t.run_seconds(60);
  ASSERT_NE(t.route(r1, "3.3.3.3/32"), nullptr);
  // Each toggle gives R2's router LSA two new instances.
  for (int i = 0; i < 20; ++i) {
    t.stack(r2).ifaces[lo1].admin_up = !t.stack(r2).ifaces[lo1].admin_up;
    ospf_refresh(t.w, r2);
    t.run_seconds(1);
  }
  ASSERT_NE(t.route(r1, "3.3.3.3/32"), nullptr);
  // "clear ip ospf process", then Loopback1 shut: the restarted process
  // numbers from 0x80000001 again, below what R1 holds.
  ospf_reset_runtime(t.process(r2));
  t.stack(r2).ifaces[lo1].admin_up = false;
  ospf_refresh(t.w, r2);
  t.run_seconds(60);
  EXPECT_EQ(t.route(r1, "3.3.3.3/32"), nullptr);
  EXPECT_NE(t.route(r1, "2.2.2.2/32"), nullptr);
  const Ipv4Addr id = t.process(r2).chosen_router_id.value_or(Ipv4Addr{});
  const LsdbKey key{0, LsaKey{LsaType::Router, id, id}};
  ASSERT_TRUE(t.process(r1).lsdb.contains(key));
  EXPECT_EQ(t.process(r1).lsdb.at(key), t.process(r2).lsdb.at(key));
}

TEST(OspfDatabase, OwnInstancesAreNumberedFromTheFirstSequenceNumber) {
  OspfWorld t;
  const auto [r1, r2] = t.pair();
  t.ospf(r1);
  const LsdbKey key{0, LsaKey{LsaType::Router, ip("1.1.1.1"), ip("1.1.1.1")}};
  ASSERT_TRUE(t.process(r1).lsdb.contains(key));
  EXPECT_EQ(t.process(r1).lsdb.at(key).header.seq, 0x80000001u);
  // Before any adjacency the segment is a stub of its own network.
  const auto& links = std::get<RouterLsa>(*t.process(r1).lsdb.at(key).body).links;
  EXPECT_NE(
      std::find(links.begin(), links.end(), RouterLink{StubLink{ip("10.0.0.0"), ip("255.255.255.252"), 1}}),
      links.end());
  EXPECT_NE(
      std::find(links.begin(), links.end(), RouterLink{StubLink{ip("1.1.1.1"), ip("255.255.255.255"), 1}}),
      links.end());
}

TEST(OspfAreas, BorderRouterSummarisesARangeAndAnnouncesADefault) {
  OspfWorld t;
  const auto [r1, r2] = t.pair();
  t.loopback(r2, 1, "10.1.1.1/24");
  t.loopback(r2, 2, "10.1.2.1/24");
  t.ospf(r1);
  Ospf o;
  o.pid = 1;
  o.networks.emplace_back(ip("10.0.0.0"), ip("0.0.0.3"), 0);
  o.networks.emplace_back(ip("2.2.2.2"), ip("0.0.0.0"), 0);
  o.networks.emplace_back(ip("10.1.0.0"), ip("0.0.255.255"), 1);
  o.ranges.emplace_back(1, ip("10.1.0.0"), ip("255.255.0.0"));
  o.default_originate = true;
  t.stack(r2).ospf = o;
  t.stack(r2).ip_routing = true;
  t.stack(r2).static_routes.push_back(
      StaticRoute{cidr("0.0.0.0/0"), std::nullopt, IfName::make(IfKind::Null, {0}), 1});
  ospf_refresh(t.w, r2);
  t.run_seconds(60);

  const auto summaries = ospf_lsa_list(t.process(r1), 0, LsaType::Summary);
  ASSERT_EQ(summaries.size(), 1u);
  EXPECT_EQ(summaries[0]->header.key.link_state_id, ip("10.1.0.0"));
  EXPECT_EQ(std::get<SummaryLsa>(*summaries[0]->body).mask, ip("255.255.0.0"));
  const Route* inter = t.route(r1, "10.1.0.0/16");
  ASSERT_NE(inter, nullptr);
  EXPECT_EQ(inter->source, RouteSource{(route_source::Ospf{false, true})});
  EXPECT_EQ(inter->metric, 2u);

  // The border router itself discards what the range covers but it lacks.
  const Route* discard = t.route(r2, "10.1.0.0/16");
  ASSERT_NE(discard, nullptr);
  EXPECT_FALSE(discard->next_hop.has_value());
  EXPECT_FALSE(discard->iface.has_value());

  const Route* def = t.route(r1, "0.0.0.0/0");
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(def->source, RouteSource{(route_source::Ospf{true, false})});
  EXPECT_EQ(def->metric, 1u);
  EXPECT_EQ(def->next_hop, ip("10.0.0.2"));

  // Without the static default the External LSA is withdrawn.
  t.stack(r2).static_routes.clear();
  ospf_refresh(t.w, r2);
  t.run_seconds(1);
  EXPECT_EQ(t.route(r1, "0.0.0.0/0"), nullptr);
}

// R1 - R2 - R3 in a line, where R1 and R2 each hold themselves DR of their
// segment (the state a flap used to leave): each announces its own Network
// LSA and a Transit link to it. R2 does not link back to R1's network, so
// nothing is reached through it, and no route ever leaves Gi0/0 for an
// address beyond its own subnet.
TEST(OspfRoutes, ARouterThatNamesAnotherDrIsNotReachedThroughTheSegment) {
  OspfWorld t;
  const auto [r1, r2] = t.pair();
  const DeviceKey r3 = t.router();
  t.link(r2, 1, r3, 0);
  t.address(r2, t.iface(r2, "Gi0/1"), "10.0.23.2/24");
  t.address(r3, t.iface(r3, "Gi0/0"), "10.0.23.3/24");
  t.loopback(r3, 0, "3.3.3.3/32");
  for (DeviceKey r : {r1, r2, r3}) t.ospf(r);
  t.run_seconds(60);
  const std::size_t gi = t.iface(r1, "Gi0/0");
  ASSERT_NE(t.route(r1, "3.3.3.3/32"), nullptr);
  ASSERT_EQ(t.process(r1).dr_bdr[gi].first, ip("10.0.0.2"));

  t.process(r1).dr_bdr[gi] = {ip("10.0.0.1"), Ipv4Addr{}};
  ospf_build_lsas(t.w, r1);
  // Looked at at once: the next Hello or tick sets R1 right again.
  EXPECT_EQ(ospf_lsa_list(t.process(r1), 0, LsaType::Network).size(), 3u);
  ospf_run_spf(t.w, r1);
  for (const Route& r : t.stack(r1).dynamic_routes) {
    ASSERT_TRUE(r.iface && r.next_hop) << r.net.to_text();
    const auto& own = t.stack(r1).ifaces[*r.iface].v4;
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(Ipv4Cidr::make(*r.next_hop, own->len).network(), own->network())
        << r.net.to_text() << " via " << r.next_hop->to_text();
  }
  EXPECT_EQ(t.route(r1, "3.3.3.3/32"), nullptr);
  EXPECT_EQ(t.route(r1, "2.2.2.2/32"), nullptr);
}

}  // namespace
}  // namespace qmx::test
