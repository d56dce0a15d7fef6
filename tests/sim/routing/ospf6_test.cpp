// The OSPFv3 engine through the real IPv6 path: palette routers cabled and
// addressed, the records written as the commands write them, the engine
// told of each change as the configuration path tells it, time stepped.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "../ipv6_fixture.h"
#include "sim/devices/device_log.h"
#include "sim/devices/device_defaults.h"
#include "sim/hooks.h"
#include "sim/routing/ospf6/ospf6.h"

namespace qmx::test {
namespace {

struct Ospf6World : Ip6World {
  Ospf6World() : Ip6World() {}

  // router-2g, optionally off with a serial card in slot 0 (Se0/0/0 and
  // Se0/0/1 then follow Gi0/0 and Gi0/1).
  DeviceKey router(bool serial = false) {
    const DeviceKey r = add("router-2g");
    if (serial) {
      w.set_power(r, false);
      EXPECT_TRUE(w.set_module(r, 0, std::string("serial-2")).ok());
      w.set_power(r, true);
    }
    for (std::size_t p = 0; p < w.device(r).ports.size(); ++p) {
      const Port& port = w.device(r).ports[p];
      if (port.name.kind == IfKind::Console || interface_for_port(stack(r), p)) continue;
      add_interface(stack(r), port.name, p, port.mac);
    }
    return r;
  }

  std::size_t iface(DeviceKey dev, std::string_view name) {
    const auto n = IfName::parse(name);
    EXPECT_TRUE(n.has_value()) << name;
    const auto i = find_interface(stack(dev), *n);
    EXPECT_TRUE(i.has_value()) << name;
    return i.value_or(0);
  }

  std::size_t loopback6(DeviceKey dev, std::string_view address) {
    L3If lo;
    lo.name = IfName::make(IfKind::Loopback, {0});
    lo.bind = bind::Loopback{};
    lo.admin_up = true;
    lo.v6.addrs.push_back(V6Addr{cidr6(address), V6Kind::Manual});
    stack(dev).ifaces.push_back(lo);
    return stack(dev).ifaces.size() - 1;
  }

  // "ipv6 unicast-routing", "ipv6 router ospf 1" with a router ID.
  void process(DeviceKey dev, std::string_view router_id) {
    routing6(dev);
    Ospf6 o;
    o.pid = 1;
    o.router_id = ip(router_id);
    stack(dev).ospf6 = o;
  }
  // "ipv6 ospf 1 area <area>" on one interface.
  void area(DeviceKey dev, std::size_t iface, uint32_t a) {
    stack(dev).ifaces[iface].ospf6.area = Ospf6IfArea{1, a};
    ospf6_refresh(w, dev);
  }

  Ospf6& ospf(DeviceKey dev) { return *stack(dev).ospf6; }

  const Ospf6Neighbor* neighbor(DeviceKey dev, std::string_view router_id) {
    for (const Ospf6Neighbor& n : ospf(dev).neighbors)
      if (n.router_id == ip(router_id)) return &n;
    return nullptr;
  }

  const Route6* route(DeviceKey dev, std::string_view prefix) {
    const Ipv6Cidr c = cidr6(prefix);
    for (const Route6& r : ospf(dev).routes)
      if (r.prefix == c.addr && r.len == c.len) return &r;
    return nullptr;
  }

  std::size_t log_count(DeviceKey dev, std::string_view part) {
    const auto lines = device_log_console_after(w, dev, 0);
    return static_cast<std::size_t>(std::count_if(
        lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; }));
  }
};

TEST(Ospf6Engine, WithoutARouterIdItLogsOnceSendsNothingAndRefusesPackets) {
  Ospf6World net;
  const DeviceKey r1 = net.router();
  const DeviceKey r2 = net.router();
  net.link(r1, 0, r2, 0);
  net.address6(r1, 0, "2001:db8:12::1/64");
  net.address6(r2, 0, "2001:db8:12::2/64");
  net.process(r1, "1.1.1.1");
  net.process(r2, "0.0.0.0");
  net.ospf(r2).router_id.reset();
  net.area(r1, 0, 0);
  net.area(r2, 0, 0);
  const uint64_t from = net.w.trace.next_seq;
  net.run_seconds(25);
  EXPECT_EQ(net.log_count(r2, "%OSPFv3-4-NORTRID: OSPFv3 process 1 could not pick a router-id"), 1u);
  EXPECT_TRUE(net.ospf(r1).neighbors.empty());
  // R1's Hellos arrive and are refused; none leaves R2, or R1 would list it.
  EXPECT_TRUE(any_note(net.records_at(r2, from), "OSPFv3 has no router ID; packet ignored."));
}

TEST(Ospf6Engine, SerialLinkIsFullAtOnceAndTheFarLanCostsBothLinks) {
  Ospf6World net;
  const DeviceKey r1 = net.router(true);
  const DeviceKey r2 = net.router(true);
  const std::size_t s1 = net.iface(r1, "Se0/0/0");
  const std::size_t s2 = net.iface(r2, "Se0/0/0");
  const auto p1 = std::get<bind::Port>(net.stack(r1).ifaces[s1].bind).port;
  const auto p2 = std::get<bind::Port>(net.stack(r2).ifaces[s2].bind).port;
  ASSERT_TRUE(std::holds_alternative<LinkKey>(net.w.connect({r1, p1}, {r2, p2}, CableKind{cable::Serial{}})));
  // The DCE end clocks the line; whichever end that is.
  net.w.device(r1).ports[p1].clock_rate = 64000;
  net.w.device(r2).ports[p2].clock_rate = 64000;
  net.address6(r1, s1, "2001:db8:12::1/64");
  net.address6(r2, s2, "2001:db8:12::2/64");
  // R2's LAN needs a far end to be up.
  net.link(r2, 1, net.add("pc"), 0);
  net.address6(r2, net.iface(r2, "Gi0/1"), "2001:db8:22::1/64");
  net.process(r1, "1.1.1.1");
  net.process(r2, "2.2.2.2");
  net.area(r1, s1, 0);
  net.area(r2, s2, 0);
  net.area(r2, net.iface(r2, "Gi0/1"), 0);
  net.run_seconds(3);
  const Ospf6Neighbor* n = net.neighbor(r1, "2.2.2.2");
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->state, OspfNeighborState::Full);
  const Route6* r = net.route(r1, "2001:db8:22::/64");
  ASSERT_NE(r, nullptr);
  const uint32_t serial = ospf6_interface_cost(net.w, r1, s1);
  EXPECT_GT(serial, 1u);
  EXPECT_EQ(r->metric, serial + ospf6_interface_cost(net.w, r2, net.iface(r2, "Gi0/1")));
  EXPECT_EQ(r->next_hop, link_local_address(net.w, r2, s2));
  EXPECT_EQ(r->ad, 110);
  // The serial link itself is connected on both ends: no OSPF route for it.
  EXPECT_EQ(net.route(r1, "2001:db8:12::/64"), nullptr);
  EXPECT_EQ(ping6_letters(net.ping6(r1, "2001:db8:22::1")), "RRRRRD");
}

struct Chain : Ospf6World {
  // R1 -(area 0)- R2 -(area 1)- R3; loopbacks 2001:db8:N::1.
  DeviceKey r1, r2, r3;
  Chain() {
    r1 = router();
    r2 = router();
    r3 = router();
    link(r1, 0, r2, 0);
    link(r2, 1, r3, 0);
    address6(r1, 0, "2001:db8:12::1/64");
    address6(r2, 0, "2001:db8:12::2/64");
    address6(r2, 1, "2001:db8:23::2/64");
    address6(r3, 0, "2001:db8:23::3/64");
    process(r1, "1.1.1.1");
    process(r2, "2.2.2.2");
    process(r3, "3.3.3.3");
    area(r1, loopback6(r1, "2001:db8:1::1/64"), 0);
    area(r3, loopback6(r3, "2001:db8:3::1/64"), 1);
    area(r1, 0, 0);
    area(r2, 0, 0);
    area(r2, 1, 1);
    area(r3, 0, 1);
    run_seconds(50);
  }
};

TEST(Ospf6Engine, AnAreaBorderRouterSummarisesEachAreaIntoTheOtherAndWithdrawsOnLeaving) {
  Chain net;
  EXPECT_TRUE(ospf6_is_abr(net.w, net.r2));
  const Route6* to_r1 = net.route(net.r3, "2001:db8:1::1/128");
  ASSERT_NE(to_r1, nullptr);
  EXPECT_EQ(to_r1->source, (Route6Source{route6::Ospf{true, false}}));
  EXPECT_EQ(to_r1->metric, 2u);
  ASSERT_NE(net.route(net.r3, "2001:db8:12::/64"), nullptr);
  const Route6* to_r3 = net.route(net.r1, "2001:db8:3::1/128");
  ASSERT_NE(to_r3, nullptr);
  EXPECT_EQ(to_r3->source, (Route6Source{route6::Ospf{true, false}}));
  EXPECT_FALSE(ospf6_lsa_list(net.ospf(net.r3), 1, Ospf3LsaType::InterAreaPrefix).empty());
  EXPECT_EQ(ping6_letters(net.ping6(net.r3, "2001:db8:1::1")), "RRRRRD");

  // "no ipv6 ospf 1 area 1" on the ABR's area-1 side: area 0 hears at once
  // that the summaries are withdrawn; area 1 loses its way out with R2.
  net.stack(net.r2).ifaces[1].ospf6.area.reset();
  ospf6_refresh(net.w, net.r2);
  net.run_seconds(1);
  EXPECT_FALSE(ospf6_is_abr(net.w, net.r2));
  EXPECT_EQ(net.route(net.r1, "2001:db8:3::1/128"), nullptr);
  EXPECT_TRUE(ospf6_lsa_list(net.ospf(net.r1), 0, Ospf3LsaType::InterAreaPrefix).empty());
  EXPECT_FALSE(net.ospf(net.r1).lsdb.empty());
  net.run_seconds(45);
  EXPECT_EQ(net.route(net.r3, "2001:db8:1::1/128"), nullptr);
}

TEST(Ospf6Engine, ADesignatedRouterOnTwoSegmentsReachesBeyondEach) {
  Ospf6World net;
  // R9 has the highest router ID, so it is DR on both of its Ethernets.
  const DeviceKey r1 = net.router();
  const DeviceKey r9 = net.router();
  const DeviceKey r3 = net.router();
  net.link(r1, 0, r9, 0);
  net.link(r9, 1, r3, 0);
  net.address6(r1, 0, "2001:db8:12::1/64");
  net.address6(r9, 0, "2001:db8:12::9/64");
  net.address6(r9, 1, "2001:db8:23::9/64");
  net.address6(r3, 0, "2001:db8:23::3/64");
  net.process(r1, "1.1.1.1");
  net.process(r9, "9.9.9.9");
  net.process(r3, "3.3.3.3");
  net.area(r1, net.loopback6(r1, "2001:db8:1::1/64"), 0);
  net.area(r3, net.loopback6(r3, "2001:db8:3::1/64"), 0);
  for (DeviceKey d : {r1, r3}) net.area(d, 0, 0);
  net.area(r9, 0, 0);
  net.area(r9, 1, 0);
  net.run_seconds(45);
  for (std::string_view far : {"2001:db8:1::1/128", "2001:db8:3::1/128"}) {
    const Route6* r = net.route(r9, far);
    ASSERT_NE(r, nullptr) << far;
    EXPECT_EQ(r->iface, far == "2001:db8:1::1/128" ? 0u : 1u) << far;
  }
}

TEST(Ospf6Engine, DefaultInformationOriginateNeedsAStaticDefault) {
  Chain net;
  net.ospf(net.r3).default_originate = true;
  ospf6_refresh(net.w, net.r3);
  net.run_seconds(2);
  EXPECT_EQ(net.route(net.r1, "::/0"), nullptr);
  EXPECT_TRUE(ospf6_lsa_list(net.ospf(net.r3), kOspf6AsScope, Ospf3LsaType::External).empty());

  net.static6(net.r3, "::/0", std::nullopt, IfName::make(IfKind::Null, {0}));
  ospf6_refresh(net.w, net.r3);
  net.run_seconds(2);
  for (DeviceKey d : {net.r1, net.r2}) {
    const Route6* r = net.route(d, "::/0");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->source, (Route6Source{route6::Ospf{false, true}}));
    EXPECT_EQ(r->metric, 1u);
  }
  // R1 reaches the ASBR in another area through the ABR's Inter-Area-Router
  // LSA.
  EXPECT_FALSE(ospf6_lsa_list(net.ospf(net.r1), 0, Ospf3LsaType::InterAreaRouter).empty());
}

TEST(Ospf6Engine, HelloTimersMustMatchAndASilentNeighbourGoesAfterFortySeconds) {
  Ospf6World net;
  const DeviceKey r1 = net.router();
  const DeviceKey r2 = net.router();
  net.link(r1, 0, r2, 0);
  net.address6(r1, 0, "2001:db8:12::1/64");
  net.address6(r2, 0, "2001:db8:12::2/64");
  net.process(r1, "1.1.1.1");
  net.area(r1, 0, 0);
  net.run_seconds(1);
  Ospf3Hello hello;
  hello.interface_id = 1;
  hello.priority = 1;
  hello.hello = 10;
  hello.dead = 30;
  const Ipv6Addr from = *link_local_address(net.w, r2, 0);
  ospf6_receive(net.w, r1, 0, Ipv6Packet{from, ip6("ff02::5"), 1, Ospf3Packet{ip("2.2.2.2"), 0, hello}});
  EXPECT_TRUE(net.ospf(r1).neighbors.empty());

  net.process(r2, "2.2.2.2");
  net.area(r2, 0, 0);
  net.run_seconds(2);
  ASSERT_NE(net.neighbor(r1, "2.2.2.2"), nullptr);
  // R2 falls silent: its process goes.
  net.stack(r2).ospf6.reset();
  const uint64_t heard = net.neighbor(r1, "2.2.2.2")->last_heard;
  net.run_us(heard + 39'900'000 - net.w.clock);
  EXPECT_NE(net.neighbor(r1, "2.2.2.2"), nullptr);
  // The tick after the fortieth second removes it.
  net.run_seconds(2);
  EXPECT_EQ(net.neighbor(r1, "2.2.2.2"), nullptr);
}

TEST(Ospf6Engine, ARestartedRouterNumbersPastItsOldInstances) {
  Ospf6World net;
  const DeviceKey r1 = net.router();
  const DeviceKey r2 = net.router();
  net.link(r1, 0, r2, 0);
  net.address6(r1, 0, "2001:db8:12::1/64");
  net.address6(r2, 0, "2001:db8:12::2/64");
  net.process(r1, "1.1.1.1");
  net.process(r2, "2.2.2.2");
  const std::size_t lo = net.loopback6(r2, "2001:db8:2::1/64");
  net.area(r2, lo, 0);
  net.area(r1, 0, 0);
  net.area(r2, 0, 0);
  net.run_seconds(45);
  ASSERT_NE(net.route(r1, "2001:db8:2::1/128"), nullptr);
  // Churn so that R2's own numbers run well ahead of a fresh start.
  for (int i = 0; i < 3; ++i) {
    net.stack(r2).ifaces[0].ospf6.cost = static_cast<uint32_t>(i + 2);
    ospf6_refresh(net.w, r2);
    net.run_seconds(1);
  }
  // A reload: the runtime goes, the loopback changes.
  reset_ip_runtime(net.stack(r2));
  net.stack(r2).ifaces[lo].v6.addrs = {V6Addr{cidr6("2001:db8:3::1/64"), V6Kind::Manual}};
  ospf6_refresh(net.w, r2);
  net.run_seconds(60);
  ASSERT_NE(net.neighbor(r1, "2.2.2.2"), nullptr);
  EXPECT_EQ(net.neighbor(r1, "2.2.2.2")->state, OspfNeighborState::Full);
  EXPECT_NE(net.route(r1, "2001:db8:3::1/128"), nullptr);
  EXPECT_EQ(net.route(r1, "2001:db8:2::1/128"), nullptr);
}

// The LSA counts of the LS Updates a device received from `from` on.
std::vector<std::size_t> updates_received(const Ospf6World& net, DeviceKey dev, uint64_t from) {
  std::vector<std::size_t> out;
  for (const TraceRecord& r : net.records_at(dev, from)) {
    if (!r.from) continue;  // one it sent
    const auto* p = std::get_if<Ipv6Packet>(&r.frame->payload);
    const auto* o = p ? std::get_if<Ospf3Packet>(&p->payload) : nullptr;
    const auto* u = o ? std::get_if<Ospf3LsUpdate>(&o->body) : nullptr;
    if (u) out.push_back(u->lsas.size());
  }
  return out;
}

TEST(Ospf6Engine, ABurstOfNewsCostsEachNeighbourTwoWholeDatabasesAndOneHeldBackSpfRun) {
  // R1 - R2 - R3 on two Ethernets of area 0.
  Ospf6World net;
  const DeviceKey r1 = net.router();
  const DeviceKey r2 = net.router();
  const DeviceKey r3 = net.router();
  net.link(r1, 0, r2, 0);
  net.link(r2, 1, r3, 0);
  net.address6(r1, 0, "2001:db8:12::1/64");
  net.address6(r2, 0, "2001:db8:12::2/64");
  net.address6(r2, 1, "2001:db8:23::2/64");
  net.address6(r3, 0, "2001:db8:23::3/64");
  net.process(r1, "1.1.1.1");
  net.process(r2, "2.2.2.2");
  net.process(r3, "3.3.3.3");
  net.area(r1, 0, 0);
  net.area(r2, 0, 0);
  net.area(r2, 1, 0);
  net.area(r3, 0, 0);
  net.run_seconds(50);
  ASSERT_NE(net.route(r3, "2001:db8:12::/64"), nullptr);
  ASSERT_GT(net.ospf(r2).lsdb.size(), 3u);

  // Three instances of a prefix LSA of a router beyond R1 reach R2 at one
  // instant, each adding a prefix: the first goes on at once, the others
  // join the held-back flood.
  const Ospf6LsdbKey key{0, Ospf3LsaType::IntraAreaPrefix, 0, ip("9.9.9.9")};
  Ospf3Lsa lsa = net.ospf(r2).lsdb.at(Ospf6LsdbKey{0, Ospf3LsaType::IntraAreaPrefix, 0, ip("1.1.1.1")});
  lsa.adv_router = key.adv_router;
  lsa.seq = 0x8000'0000u;
  Ospf3IntraAreaPrefixLsa grown;
  const uint32_t spf_before = net.ospf(r2).spf_runs;
  const uint64_t from = net.w.trace.next_seq;
  for (const char* prefix : {"2001:db8:77::", "2001:db8:78::", "2001:db8:79::"}) {
    grown.prefixes.push_back(Ospf3Prefix{ip6(prefix), 64, 1});
    lsa.body = grown;
    lsa.seq += 1;
    ospf6_receive_update(net.w, r2, 0, ip("1.1.1.1"), {lsa});
  }
  const std::size_t database = net.ospf(r2).lsdb.size();
  net.run_us(1'000);
  // R3 (and R1) have the whole database with the first instance; the run
  // waits for the rest of the burst.
  EXPECT_EQ(updates_received(net, r3, from), (std::vector<std::size_t>{database}));
  EXPECT_EQ(updates_received(net, r1, from), (std::vector<std::size_t>{database}));
  EXPECT_EQ(net.ospf(r3).lsdb.at(key).seq, 0x8000'0001u);
  EXPECT_EQ(net.ospf(r2).spf_runs, spf_before);
  net.run_us(kOspf6SpfHold - 1'001);
  EXPECT_EQ(net.ospf(r2).spf_runs, spf_before);
  net.run_us(1);
  EXPECT_EQ(net.ospf(r2).spf_runs, spf_before + 1);
  net.run_us(1'000);
  // Then the whole database once more, with the last instance in it.
  EXPECT_EQ(updates_received(net, r3, from), (std::vector<std::size_t>{database, database}));
  EXPECT_EQ(net.ospf(r3).lsdb.at(key).seq, lsa.seq);

  // The same instance again is nothing new and goes nowhere.
  net.run_seconds(1);
  const uint64_t quiet = net.w.trace.next_seq;
  ospf6_receive_update(net.w, r2, 0, ip("1.1.1.1"), {lsa});
  net.run_seconds(1);
  EXPECT_TRUE(updates_received(net, r3, quiet).empty());
  EXPECT_TRUE(updates_received(net, r1, quiet).empty());
}

TEST(Ospf6Engine, PositionsPastTheInterfaceListAreNeverRead) {
  Ospf6World net;
  const DeviceKey r1 = net.router();
  const DeviceKey r2 = net.router();
  net.link(r1, 0, r2, 0);
  net.address6(r1, 0, "2001:db8:12::1/64");
  net.address6(r2, 0, "2001:db8:12::2/64");
  net.process(r1, "1.1.1.1");
  net.process(r2, "2.2.2.2");
  net.area(r1, 0, 0);
  net.area(r2, 0, 0);
  net.run_seconds(2);
  Ospf6& o = net.ospf(r1);
  Ospf6Neighbor ghost = o.neighbors.at(0);
  ghost.iface = 99;
  ghost.router_id = ip("9.9.9.9");
  ghost.state = OspfNeighborState::Full;
  o.neighbors.push_back(ghost);
  o.dr_bdr[99] = {ip("9.9.9.9"), {}};
  o.wait_started[99] = 0;
  o.hello_due[99] = 0;
  ospf6_build_lsas(net.w, r1);
  ospf6_run_spf(net.w, r1);
  ospf6_adjacency_step(net.w, r1, 99);
  ospf6_elect_dr(net.w, r1, 99);
  ospf6_refresh(net.w, r1);
  EXPECT_EQ(net.neighbor(r1, "9.9.9.9"), nullptr);
  EXPECT_FALSE(net.ospf(r1).dr_bdr.contains(99));
  net.run_seconds(45);
  ASSERT_NE(net.neighbor(r1, "2.2.2.2"), nullptr);
  EXPECT_EQ(net.neighbor(r1, "2.2.2.2")->state, OspfNeighborState::Full);
}

// A 12 x 12 grid of routers, each with a four-port Ethernet side and a
// loopback, all started at one instant so that every adjacency comes up in
// the same second: every update reaches every router, and each one holds a
// route to every other loopback.
TEST(Ospf6Engine, AGridOfOneHundredAndFortyFourRoutersConverges) {
  constexpr int kSide = 12;
  Ospf6World net;
  std::vector<DeviceKey> routers;
  std::vector<std::vector<std::size_t>> ports;  // east, west, south, north
  for (int i = 0; i < kSide * kSide; ++i) {
    const DeviceKey r = net.add("router-2g");
    net.w.set_power(r, false);
    ASSERT_TRUE(net.w.set_module(r, 0, std::string("fe-2")).ok());
    net.w.set_power(r, true);
    routers.push_back(r);
    std::vector<std::size_t>& own = ports.emplace_back();
    for (std::size_t p = 0; p < net.w.device(r).ports.size(); ++p) {
      const IfKind kind = net.w.device(r).ports[p].name.kind;
      if (kind != IfKind::GigabitEthernet && kind != IfKind::FastEthernet) continue;
      own.push_back(p);
      if (!interface_for_port(net.stack(r), p))
        add_interface(net.stack(r), net.w.device(r).ports[p].name, p, net.w.device(r).ports[p].mac);
    }
    ASSERT_EQ(own.size(), 4u);
    net.process(r, "10.0." + std::to_string(i / 256) + "." + std::to_string(i % 256 + 1));
  }
  int link = 0;
  const auto join = [&](int x, int px, int y, int py) {
    const std::size_t ix = *interface_for_port(net.stack(routers[x]), ports[x][px]);
    const std::size_t iy = *interface_for_port(net.stack(routers[y]), ports[y][py]);
    net.link(routers[x], ports[x][px], routers[y], ports[y][py]);
    const std::string prefix = "2001:db8:" + std::to_string(link++) + "::";
    net.address6(routers[x], ix, prefix + "1/64");
    net.address6(routers[y], iy, prefix + "2/64");
    net.stack(routers[x]).ifaces[ix].ospf6.area = Ospf6IfArea{1, 0};
    net.stack(routers[y]).ifaces[iy].ospf6.area = Ospf6IfArea{1, 0};
  };
  for (int r = 0; r < kSide; ++r)
    for (int c = 0; c < kSide; ++c) {
      const int i = r * kSide + c;
      if (c + 1 < kSide) join(i, 0, i + 1, 1);
      if (r + 1 < kSide) join(i, 2, i + kSide, 3);
    }
  for (int i = 0; i < kSide * kSide; ++i) {
    const std::size_t lo = net.loopback6(routers[i], "2001:db8:ffff::" + std::to_string(i + 1) + "/128");
    net.stack(routers[i]).ifaces[lo].ospf6.area = Ospf6IfArea{1, 0};
  }
  for (DeviceKey r : routers) ospf6_refresh(net.w, r);

  // The loopbacks reached, each once however many equal-cost paths lead
  // to it across the grid.
  const auto loopbacks = [&](DeviceKey r) {
    std::set<Ipv6Addr> reached;
    for (const Route6& route : net.ospf(r).routes)
      if (route.len == 128 && route.prefix.bytes[4] == 0xff && route.prefix.bytes[5] == 0xff)
        reached.insert(route.prefix);
    return static_cast<long>(reached.size());
  };
  net.run_seconds(60);
  for (int i = 0; i < kSide * kSide; ++i)
    EXPECT_EQ(loopbacks(routers[i]), kSide * kSide - 1) << "router " << i;
  // Corner to corner over the many equal-cost paths between them.
  EXPECT_EQ(ping6_letters(net.ping6(routers.front(), "2001:db8:ffff::" + std::to_string(kSide * kSide))), "RRRRRD");
}

}  // namespace
}  // namespace qmx::test
