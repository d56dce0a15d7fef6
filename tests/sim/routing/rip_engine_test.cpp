// RIP between real routers: updates cross the cables as broadcasts or
// multicasts, the receivers' trace explains each decision, and a lost
// network is withdrawn without counting to infinity.
#include <gtest/gtest.h>

#include <functional>

#include "../ipv4_fixture.h"
#include "sim/ipv4/route_table.h"
#include "sim/kernel/config_change.h"
#include "sim/routing/rip/rip_engine.h"

namespace qmx::test {
namespace {

struct RipWorld : IpWorld {
  RipWorld() { w.settings.trace_cap = 1'000'000; }

  // "router rip" with "network 10.0.0.0", through the configuration-change
  // path a command takes.
  void start_rip(DeviceKey dev, std::optional<uint8_t> version = std::nullopt) {
    const ConfigCapture before = ConfigCapture::take(w, dev);
    Rip rip;
    rip.version = version;
    rip.networks = {ip("10.0.0.0")};
    stack(dev).rip = rip;
    w.config_changed(before);
  }
  void change_rip(DeviceKey dev, const std::function<void(IpStack&)>& edit) {
    const ConfigCapture before = ConfigCapture::take(w, dev);
    edit(stack(dev));
    w.config_changed(before);
  }
  std::vector<const Route*> rip_routes(DeviceKey dev, std::string_view net) {
    std::vector<const Route*> out;
    for (const Route& r : route_table(w, dev))
      if (std::holds_alternative<route_source::Rip>(r.source) && r.net == cidr(net)) out.push_back(&r);
    return out;
  }
  // RIP responses a device sent since the trace record `from_seq`.
  int updates_sent(DeviceKey dev, uint64_t from_seq) {
    int n = 0;
    for (const TraceRecord& r : w.trace.records) {
      if (r.seq < from_seq || r.device != dev || !std::holds_alternative<outcome::Created>(r.outcome)) continue;
      const auto* p = std::get_if<Ipv4Packet>(&r.frame->payload);
      const auto* u = p ? std::get_if<UdpDatagram>(&p->payload) : nullptr;
      const auto* m = u ? std::get_if<RipMessage>(&u->payload) : nullptr;
      if (m && m->response) ++n;
    }
    return n;
  }
  uint64_t next_seq() const { return w.trace.records.empty() ? 0 : w.trace.records.back().seq + 1; }
};

// R1 Gi0/0 10.1.1.1 -- R2 Gi0/0 10.1.1.2, R2 Gi0/1 10.2.2.1 with a PC.
struct TwoRouters : RipWorld {
  DeviceKey r1 = add("router-2g");
  DeviceKey r2 = add("router-2g");
  DeviceKey pc = add("pc");
  TwoRouters() {
    link(r1, 0, r2, 0);
    link(r2, 1, pc, 0);
    address(r1, 0, "10.1.1.1/24");
    address(r2, 0, "10.1.1.2/24");
    address(r2, 1, "10.2.2.1/24");
    address(pc, 0, "10.2.2.10/24");
    run_seconds(3);
  }
};

TEST(RipEngine, ClassfulVersionOneExchangeInstallsAnRRoute) {
  TwoRouters t;
  t.start_rip(t.r1);
  t.start_rip(t.r2);
  t.run_seconds(5);
  EXPECT_TRUE(any_note(t.records_at(t.r1), "RIP update from 10.1.1.2: 10.2.2.0/24 metric 1. Send a triggered update."));
  const auto routes = t.rip_routes(t.r1, "10.2.2.0/24");
  ASSERT_EQ(routes.size(), 1u);
  EXPECT_EQ(routes[0]->ad, 120);
  EXPECT_EQ(routes[0]->metric, 1u);
  EXPECT_EQ(routes[0]->next_hop, ip("10.1.1.2"));
  // Split horizon: R2 never hears its own LAN back from R1.
  EXPECT_TRUE(t.stack(t.r2).rip->learned.empty());
}

TEST(RipEngine, AVersionTwoRouterIgnoresVersionOneUpdates) {
  TwoRouters t;
  t.start_rip(t.r1, 2);
  t.start_rip(t.r2);
  t.run_seconds(35);
  EXPECT_TRUE(any_note(t.records_at(t.r1), "RIP: ignored v1 packet from 10.1.1.2 (illegal version)."));
  EXPECT_TRUE(t.stack(t.r1).rip->learned.empty());
  EXPECT_TRUE(t.stack(t.r1).rip->sources.empty()) << "a refused sender is not recorded";
}

TEST(RipEngine, AnUpdateFromOutsideTheSubnetIsIgnored) {
  TwoRouters t;
  t.change_rip(t.r2, [](IpStack& ip) { ip.ifaces[0].v4 = Ipv4Cidr::make(Ipv4Addr::from_octets(10, 1, 9, 2), 24); });
  t.start_rip(t.r1);
  t.start_rip(t.r2);
  t.run_seconds(5);
  EXPECT_TRUE(any_note(t.records_at(t.r1), "RIP update from outside this subnet; ignored."));
  EXPECT_TRUE(t.stack(t.r1).rip->learned.empty());
}

TEST(RipEngine, ASilentNeighboursRouteTurnsUnreachableThenIsFlushed) {
  TwoRouters t;
  t.start_rip(t.r1);
  t.start_rip(t.r2);
  t.run_seconds(5);
  t.change_rip(t.r2, [](IpStack& ip) { ip.rip.reset(); });
  ASSERT_EQ(t.stack(t.r1).rip->learned.size(), 1u);
  const uint64_t refreshed = t.stack(t.r1).rip->learned[0].updated;
  t.run_us(refreshed + 179'000'000 - t.w.clock);
  ASSERT_EQ(t.rip_routes(t.r1, "10.2.2.0/24").size(), 1u) << "still valid before 180 s";
  t.run_seconds(2);
  ASSERT_EQ(t.stack(t.r1).rip->learned.size(), 1u);
  EXPECT_EQ(t.stack(t.r1).rip->learned[0].metric, kRipInfinity);
  EXPECT_TRUE(t.rip_routes(t.r1, "10.2.2.0/24").empty()) << "metric 16 leaves the routing table";
  t.run_seconds(60);
  EXPECT_TRUE(t.stack(t.r1).rip->learned.empty());
}

TEST(RipEngine, UpdatesFollowSummarisationAndVersionRules) {
  // R1 with 10.1.1.1/24, 10.1.2.1/30 and 172.16.1.1/24; only the entries
  // of the update for each interface matter here.
  RipWorld t;
  DeviceKey r = t.add("router-3g-4s");
  DeviceKey a = t.add("pc");
  DeviceKey b = t.add("pc");
  DeviceKey c = t.add("pc");
  t.link(r, 0, a, 0);
  t.link(r, 1, b, 0);
  t.link(r, 2, c, 0);
  t.address(r, 0, "10.1.1.1/24");
  t.address(r, 1, "10.1.2.1/30");
  t.address(r, 2, "172.16.1.1/24");
  t.run_seconds(3);
  auto entries = [&](std::size_t iface) {
    std::vector<std::string> out;
    for (const RipEntry& e : rip_build_update(t.w, r, iface))
    {
      std::string text = e.net.to_text();
      if (e.mask) text.append("/").append(e.mask->to_text());
      text.append(" ").append(std::to_string(e.metric));
      out.push_back(std::move(text));
    }
    return out;
  };
  t.change_rip(r, [&](IpStack& ip) {
    ip.rip = Rip{};
    ip.rip->networks = {test::ip("10.0.0.0"), test::ip("172.16.0.0")};
  });
  using V = std::vector<std::string>;
  // Version 1: the /30 cannot go out of a /24 of the same major network;
  // the other major network goes out summarised.
  EXPECT_EQ(entries(0), (V{"172.16.0.0 1"}));
  EXPECT_EQ(entries(2), (V{"10.0.0.0 1"}));
  t.change_rip(r, [](IpStack& ip) { ip.rip->version = 2; });
  EXPECT_EQ(entries(0), (V{"10.1.2.0/255.255.255.252 1", "172.16.0.0/255.255.0.0 1"}));
  EXPECT_EQ(entries(2), (V{"10.0.0.0/255.0.0.0 1"}));
  t.change_rip(r, [](IpStack& ip) {
    ip.rip->auto_summary = false;
    ip.rip->default_originate = true;
  });
  EXPECT_EQ(entries(2), (V{"0.0.0.0/0.0.0.0 1", "10.1.1.0/255.255.255.0 1", "10.1.2.0/255.255.255.252 1"}));
}

TEST(RipEngine, EqualPathsAreCappedAndABetterMetricReplacesThemAll) {
  TwoRouters t;
  t.start_rip(t.r1);
  t.run_seconds(1);
  auto offer = [&](std::string_view from, uint8_t metric) {
    RipMessage m{true, 1, {RipEntry{test::ip("10.9.0.0"), std::nullopt, {}, metric}}};
    rip_message_received(t.w, t.r1, 0, test::ip(from), m);
  };
  for (std::string_view from : {"10.1.1.2", "10.1.1.3", "10.1.1.4", "10.1.1.5", "10.1.1.6"}) offer(from, 3);
  EXPECT_EQ(t.stack(t.r1).rip->learned.size(), 4u);
  EXPECT_EQ(t.rip_routes(t.r1, "10.9.0.0/24").size(), 4u);
  offer("10.1.1.7", 2);
  ASSERT_EQ(t.stack(t.r1).rip->learned.size(), 1u);
  EXPECT_EQ(t.stack(t.r1).rip->learned[0].next_hop, test::ip("10.1.1.7"));
  // The same next hop announcing unreachable takes the route out at once.
  offer("10.1.1.7", 16);
  EXPECT_TRUE(t.rip_routes(t.r1, "10.9.0.0/24").empty());
}

TEST(RipEngine, ALinkGoingDownPoisonsItsRoutesAndWithdrawsItsNetwork) {
  // R1 -- R2 -- PC as before, plus R1's Gi0/1 to a second PC on 10.3.3.0/24.
  TwoRouters t;
  DeviceKey pc2 = t.add("pc");
  const LinkKey side = t.link(t.r1, 1, pc2, 0);
  t.address(t.r1, 1, "10.3.3.1/24");
  t.address(pc2, 0, "10.3.3.10/24");
  t.run_seconds(3);
  t.start_rip(t.r1);
  t.start_rip(t.r2);
  t.run_seconds(5);
  ASSERT_EQ(t.rip_routes(t.r2, "10.3.3.0/24").size(), 1u);
  t.w.disconnect(side);
  t.run_seconds(1);
  // R2 hears the withdrawal at once instead of waiting 180 s.
  EXPECT_TRUE(any_note(t.records_at(t.r2), "RIP update from 10.1.1.1: 10.3.3.0/24 unreachable. Send a triggered update."));
  EXPECT_TRUE(t.rip_routes(t.r2, "10.3.3.0/24").empty());
  ASSERT_EQ(t.stack(t.r1).rip->withdrawn.size(), 1u);
  EXPECT_EQ(t.stack(t.r1).rip->withdrawn[0].net, cidr("10.3.3.0/24"));
  t.run_seconds(61);
  EXPECT_TRUE(t.stack(t.r1).rip->withdrawn.empty());
}

TEST(RipEngine, ARequestOnAPassiveInterfaceIsTracedButNotAnswered) {
  TwoRouters t;
  t.start_rip(t.r1);
  // The default route gives R1 something to answer with.
  t.change_rip(t.r1, [](IpStack& ip) {
    ip.rip->default_originate = true;
    ip.rip->passive = {*IfName::parse("GigabitEthernet0/0")};
  });
  t.run_seconds(1);
  const uint64_t seq = t.next_seq();
  rip_message_received(t.w, t.r1, 0, test::ip("10.1.1.2"), RipMessage{false, 1, {}});
  t.run_seconds(1);
  EXPECT_EQ(t.updates_sent(t.r1, seq), 0);
  t.change_rip(t.r1, [](IpStack& ip) { ip.rip->passive.clear(); });
  const uint64_t seq2 = t.next_seq();
  rip_message_received(t.w, t.r1, 0, test::ip("10.1.1.2"), RipMessage{false, 1, {}});
  t.run_us(1000);
  EXPECT_GE(t.updates_sent(t.r1, seq2), 1);
}

// Three routers in a triangle; R3 also has a LAN. When R3's LAN goes, the
// unreachable metric spreads and the other two do not keep offering each
// other the old route.
TEST(RipEngine, ALostNetworkIsWithdrawnWithoutCountingToInfinity) {
  RipWorld t;
  DeviceKey r1 = t.add("router-3g-4s");
  DeviceKey r2 = t.add("router-3g-4s");
  DeviceKey r3 = t.add("router-3g-4s");
  DeviceKey pc = t.add("pc");
  t.link(r1, 0, r2, 0);
  t.link(r2, 1, r3, 0);
  t.link(r3, 1, r1, 1);
  const LinkKey lan = t.link(r3, 2, pc, 0);
  t.address(r1, 0, "10.0.12.1/24");
  t.address(r2, 0, "10.0.12.2/24");
  t.address(r2, 1, "10.0.23.2/24");
  t.address(r3, 0, "10.0.23.3/24");
  t.address(r3, 1, "10.0.13.3/24");
  t.address(r1, 1, "10.0.13.1/24");
  t.address(r3, 2, "10.0.3.3/24");
  t.address(pc, 0, "10.0.3.10/24");
  t.run_seconds(3);
  for (DeviceKey r : {r1, r2, r3}) t.start_rip(r);
  t.run_seconds(40);
  ASSERT_EQ(t.rip_routes(r1, "10.0.3.0/24").size(), 1u);
  ASSERT_EQ(t.rip_routes(r2, "10.0.3.0/24").size(), 1u);

  // The LAN's cable is pulled.
  t.w.disconnect(lan);
  t.run_seconds(60);
  for (DeviceKey r : {r1, r2, r3}) {
    EXPECT_TRUE(t.rip_routes(r, "10.0.3.0/24").empty());
    for (const RipRoute& l : t.stack(r).rip->learned)
      if (l.net == cidr("10.0.3.0/24")) {
        EXPECT_EQ(l.metric, kRipInfinity);
      }
  }
  // Settled: each router sends its periodic updates (one per interface
  // every 30 s) and nothing triggered.
  const uint64_t seq = t.next_seq();
  t.run_seconds(60);
  for (DeviceKey r : {r1, r2}) EXPECT_LE(t.updates_sent(r, seq), 4) << "two rounds on two interfaces";
}

}  // namespace
}  // namespace qmx::test
