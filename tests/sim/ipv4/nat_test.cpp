// NAT on the real path: inside hosts behind a router reach the outside
// through overload, a pool and static port translations, and the replies
// find their way back to the right host.
#include <gtest/gtest.h>

#include "sim/ipv4/acl.h"
#include "sim/ipv4/ip_output.h"
#include "sim/ipv4/nat.h"
#include "sim/ipv4_fixture.h"

namespace qmx::test {
namespace {

// Three PCs on a switch behind R1 (inside Gi0/0 10.0.0.1); R1's outside
// Gi0/1 faces R2 at 203.0.113.2.
struct NatNet : IpWorld {
  DeviceKey sw, r1, r2;
  std::vector<DeviceKey> pcs;
  NatNet() {
    sw = add("switch-24");
    r1 = add("router-2g");
    r2 = add("router-2g");
    for (std::size_t i = 0; i < 3; ++i) {
      pcs.push_back(add("pc"));
      link(pcs[i], 0, sw, i);
      address(pcs[i], 0, "10.0.0." + std::to_string(10 + i) + "/24");
      gateway(pcs[i], "10.0.0.1");
    }
    link(r1, 0, sw, 10);
    link(r1, 1, r2, 0);
    address(r1, 0, "10.0.0.1/24");
    address(r1, 1, "203.0.113.1/24");
    address(r2, 0, "203.0.113.2/24");
    stack(r1).ifaces[0].nat = NatRole::Inside;
    stack(r1).ifaces[1].nat = NatRole::Outside;
    Acl inside;
    inside.insert_entry(AclEntry::parse("permit 10.0.0.0 0.0.0.255", false).value());
    stack(r1).acls.acls["1"] = inside;
    run_seconds(3);
    // Both routers learn each other before the tests' own traffic.
    collect(w.start_ping(r1, ip("203.0.113.2"), PingParams{}));
  }

  void echo(std::size_t pc, uint16_t id, std::string_view dst = "203.0.113.2") {
    send_ipv4(w, pcs[pc], Ipv4Packet{Ipv4Addr{}, ip(dst), 128, 1, IcmpEchoRequest{id, 1, 32}});
  }

  bool got_reply(DeviceKey dev, std::string_view dst, uint16_t id, uint64_t from) const {
    for (const TraceRecord& r : records_at(dev, from)) {
      const auto* p = std::get_if<Ipv4Packet>(&r.frame->payload);
      if (!p || p->dst != ip(dst)) continue;
      const auto* m = std::get_if<IcmpMessage>(&p->payload);
      if (m && std::holds_alternative<IcmpEchoReply>(*m) && std::get<IcmpEchoReply>(*m).id == id) return true;
    }
    return false;
  }
};

TEST(Nat, OverloadOnTheInterfaceGivesTheSecondHostPort1024AndRepliesFindTheirHost) {
  NatNet net;
  net.stack(net.r1).nat.rules.push_back(
      NatRule{"1", nat_target::Interface{net.stack(net.r1).ifaces[1].name}, true});
  const uint64_t from = net.w.trace.next_seq;
  const uint16_t w = 4242;
  net.echo(0, w);
  net.run_seconds(1);
  net.echo(1, w);
  net.run_seconds(1);
  const auto at_r1 = net.records_at(net.r1, from);
  EXPECT_TRUE(any_note(at_r1, "NAT: new translation 10.0.0.10:4242 → 203.0.113.1:4242."));
  EXPECT_TRUE(any_note(at_r1, "NAT: new translation 10.0.0.11:4242 → 203.0.113.1:1024."));
  EXPECT_TRUE(any_note(at_r1, "NAT: translate destination 203.0.113.1 to inside local 10.0.0.11."));
  EXPECT_TRUE(net.got_reply(net.pcs[0], "10.0.0.10", w, from));
  EXPECT_TRUE(net.got_reply(net.pcs[1], "10.0.0.11", w, from));

  // The next echo of the first host reuses its entry; the router's own
  // ping leaves untranslated.
  net.echo(0, w);
  net.run_seconds(1);
  EXPECT_TRUE(any_note(net.records_at(net.r1, from), "NAT: translate source to inside global 203.0.113.1 (existing entry)."));
  EXPECT_EQ(net.stack(net.r1).nat.translations.size(), 2u);
  EXPECT_EQ(outcome_letters(net.collect(net.w.start_ping(net.r1, ip("203.0.113.2"), PingParams{}))), "RRRRD");
  EXPECT_EQ(net.stack(net.r1).nat.translations.size(), 2u);
}

TEST(Nat, APoolWithoutOverloadServesTwoHostsAndDropsTheThird) {
  NatNet net;
  NatConfig& nat = net.stack(net.r1).nat;
  nat.pools.push_back(NatPool{"P", ip("203.0.113.10"), ip("203.0.113.11"), ip("255.255.255.0")});
  nat.rules.push_back(NatRule{"GONE", nat_target::Pool{"P"}, false});  // skipped: no such list
  nat.rules.push_back(NatRule{"1", nat_target::Pool{"P"}, false});
  const uint64_t from = net.w.trace.next_seq;
  for (std::size_t i = 0; i < 3; ++i) {
    net.echo(i, 7);
    net.run_seconds(1);
  }
  const auto at_r1 = net.records_at(net.r1, from);
  EXPECT_TRUE(any_note(at_r1, "NAT: new translation 10.0.0.10:7 → 203.0.113.10:7."));
  EXPECT_TRUE(any_note(at_r1, "NAT: new translation 10.0.0.11:7 → 203.0.113.11:7."));
  EXPECT_TRUE(std::any_of(at_r1.begin(), at_r1.end(), [](const TraceRecord& r) {
    return dropped(r) == "NAT: no free global address in the pool; packet dropped.";
  }));
  EXPECT_EQ(nat.miss_count, 3u);
  // The address-only entry serves the host whatever it sends next.
  send_ipv4(net.w, net.pcs[0], Ipv4Packet{Ipv4Addr{}, ip("203.0.113.2"), 128, 2, UdpDatagram{5000, 69, {}}});
  net.run_seconds(1);
  EXPECT_TRUE(any_note(net.records_at(net.r1, from), "NAT: translate source to inside global 203.0.113.10 (existing entry)."));
}

TEST(Nat, AStaticPortTranslationLetsAnOutsideSynReachTheInsideServer) {
  NatNet net;
  net.stack(net.r1).nat.static_ports.push_back(
      StaticPort{NatProto::Tcp, {ip("10.0.0.12"), 80}, {ip("203.0.113.10"), 8080}});
  const uint64_t from = net.w.trace.next_seq;
  // The first SYNs wait out ARP at each router.
  for (int i = 0; i < 3; ++i) {
    TcpSegment syn;
    syn.src_port = 40000;
    syn.dst_port = 8080;
    syn.flags.syn = true;
    send_ipv4(net.w, net.r2, Ipv4Packet{Ipv4Addr{}, ip("203.0.113.10"), 255, 9, syn});
    net.run_seconds(1);
  }
  bool reached = false;
  for (const TraceRecord& r : net.records_at(net.pcs[2], from)) {
    const auto* p = std::get_if<Ipv4Packet>(&r.frame->payload);
    const auto* s = p ? std::get_if<TcpSegment>(&p->payload) : nullptr;
    if (s && p->dst == ip("10.0.0.12") && s->dst_port == 80) reached = true;
  }
  EXPECT_TRUE(reached);
  EXPECT_TRUE(any_note(net.records_at(net.r1, from), "NAT: translate destination 203.0.113.10 to inside local 10.0.0.12."));
}

// The ICMP errors about translated packets reach the host that sent the
// packet, quoting it as that host sent it: R2's port unreachable and its
// net unreachable for an echo to either inside host (the second one's flows
// left from global port and echo identifier 1024), and towards R2 the port
// unreachable of the inside server, published on another port than its
// own, and R1's own time exceeded for a datagram it had translated towards
// that server.
TEST(Nat, AnIcmpErrorAboutATranslatedPacketIsTranslatedBackWithItsQuotedPortsAndIdentifier) {
  NatNet net;
  IpStack& r1 = net.stack(net.r1);
  r1.nat.rules.push_back(NatRule{"1", nat_target::Interface{r1.ifaces[1].name}, true});
  r1.nat.static_ports.push_back(StaticPort{NatProto::Udp, {ip("10.0.0.12"), 4444}, {ip("203.0.113.10"), 6900}});
  net.route(net.r1, "0.0.0.0/0", "203.0.113.2");
  struct Case {
    const char* what;
    bool echo;  // an echo request with identifier `sport`, else a UDP datagram
    DeviceKey from;
    Ipv4Addr dst;
    uint8_t ttl;
    uint16_t sport, dport;
    Ipv4Addr error_src;  // the error's source as the sender sees it
    bool exceeded;       // time exceeded, else destination unreachable
    OrigInfo quoted;     // what the error must quote
  };
  const auto udp = [&](std::string_view src, std::string_view dst, uint16_t sport, uint16_t dport) {
    return OrigInfo{ip(src), ip(dst), 17, std::nullopt, std::pair{sport, dport}};
  };
  const auto echo = [&](std::string_view src, uint16_t id) {
    return OrigInfo{ip(src), ip("198.51.100.99"), 1, std::pair{id, 1}, std::nullopt};
  };
  const Case cases[] = {
      {"first inside host's echo", true, net.pcs[0], ip("198.51.100.99"), 64, 7, 0, ip("203.0.113.2"), false,
       echo("10.0.0.10", 7)},
      {"second inside host's echo, identifier 1024", true, net.pcs[1], ip("198.51.100.99"), 64, 7, 0,
       ip("203.0.113.2"), false, echo("10.0.0.11", 7)},
      {"first inside host", false, net.pcs[0], ip("203.0.113.2"), 64, 5000, 9999, ip("203.0.113.2"), false,
       udp("10.0.0.10", "203.0.113.2", 5000, 9999)},
      {"second inside host, global port 1024", false, net.pcs[1], ip("203.0.113.2"), 64, 5000, 9999, ip("203.0.113.2"),
       false, udp("10.0.0.11", "203.0.113.2", 5000, 9999)},
      {"outside host to the published server", false, net.r2, ip("203.0.113.10"), 64, 4000, 6900, ip("203.0.113.10"),
       false, udp("203.0.113.2", "203.0.113.10", 4000, 6900)},
      {"the router's own error for the published server", false, net.r2, ip("203.0.113.10"), 1, 4001, 6900,
       ip("203.0.113.1"), true, udp("203.0.113.2", "203.0.113.10", 4001, 6900)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint64_t from = net.w.trace.next_seq;
    // The first datagram may meet a cold ARP cache at a router.
    for (uint16_t id = 1; id <= 3; ++id) {
      const L4Payload payload = c.echo ? L4Payload{IcmpMessage{IcmpEchoRequest{c.sport, 1, 32}}}
                                       : L4Payload{UdpDatagram{c.sport, c.dport, {}}};
      send_ipv4(net.w, c.from, Ipv4Packet{Ipv4Addr{}, c.dst, c.ttl, id, payload});
      net.run_seconds(1);
    }
    std::optional<OrigInfo> got;
    for (const TraceRecord& r : net.records_at(c.from, from)) {
      const auto* p = std::get_if<Ipv4Packet>(&r.frame->payload);
      const auto* m = p ? std::get_if<IcmpMessage>(&p->payload) : nullptr;
      if (!m || p->src != c.error_src || p->dst != c.quoted.src) continue;
      if (const auto* u = std::get_if<IcmpDestUnreachable>(m); u && !c.exceeded) got = u->orig;
      if (const auto* t = std::get_if<IcmpTimeExceeded>(m); t && c.exceeded) got = t->orig;
    }
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, c.quoted);
  }
  EXPECT_TRUE(any_note(net.records_at(net.r1), "NAT: ICMP error about a translated packet; translate destination "
                                                "203.0.113.1 and the quoted source to inside local 10.0.0.11."));
  EXPECT_TRUE(any_note(net.records_at(net.r1), "NAT: ICMP error about a translated packet; translate source and "
                                                "quoted destination to inside global 203.0.113.10."));
}

TEST(Nat, OverloadWithEveryPortTakenDropsRatherThanSharingAPort) {
  NatNet net;
  NatConfig& nat = net.stack(net.r1).nat;
  nat.rules.push_back(NatRule{"1", nat_target::Interface{net.stack(net.r1).ifaces[1].name}, true});
  const Ipv4Addr g = ip("203.0.113.1");
  for (uint32_t port = 1024; port <= 65535; ++port)
    nat.translations.push_back(NatTranslation{ip("10.0.1.1"), static_cast<uint16_t>(port), g,
                                              static_cast<uint16_t>(port), ip("203.0.113.2"), 0, NatProto::Icmp, false});
  nat.translations.push_back(NatTranslation{ip("10.0.1.2"), 7, g, 7, ip("203.0.113.2"), 0, NatProto::Icmp, false});
  EXPECT_EQ(pat_port(nat, g, NatProto::Icmp, 7), std::nullopt);
  EXPECT_EQ(pat_port(nat, g, NatProto::Udp, 7), 7);
  const Ipv4Packet echo{ip("10.0.0.10"), ip("203.0.113.2"), 127, 1, IcmpEchoRequest{7, 1, 32}};
  EXPECT_EQ(nat_translate_outbound(net.w, net.r1, echo, 1), std::nullopt);
  EXPECT_EQ(nat.miss_count, 1u);
  // Clearing the table frees the ports again.
  nat.translations.clear();
  EXPECT_EQ(pat_port(nat, g, NatProto::Icmp, 7), 7);
}

}  // namespace
}  // namespace qmx::test
