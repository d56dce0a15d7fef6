// Router advertisements and what they make of an autoconfiguring interface:
// SLAAC addresses, the learned router, the A, M and O flags; and the DHCPv6
// exchange behind them, with its retries, its pool draws and its refusals.
#include <gtest/gtest.h>

#include "sim/ipv6_fixture.h"

namespace qmx::test {
namespace {

// R1 routes IPv6 with 2001:db8:1::1/64 on Gi0/0; R2's Gi0/0 faces it.
struct RouterAndClient : Ip6World {
  DeviceKey r1, r2;
  RouterAndClient() {
    r1 = add("router-2g");
    r2 = add("router-2g");
    link(r1, 0, r2, 0);
    address6(r1, 0, "2001:db8:1::1/64");
    routing6(r1);
    // The client side gets IPv6 enabled but no global address, so whatever address a test finds on
    // it later was learned or leased. Interface and port are both raised before the links are
    // updated.
    L3If& c = stack(r2).ifaces[0];
    c.v6.enabled = true;
    c.admin_up = true;
    w.device(r2).ports[0].admin_up = true;
    w.update_links();
  }
  V6If& client() { return stack(r2).ifaces[0].v6; }
  // Gives R1 a pool and ties its interface to it by name. An empty prefix leaves the pool with a
  // DNS server but no addresses to lease.
  void pool(std::string_view prefix) {
    Dhcp6Pool p{"LAN", std::nullopt, {ip6("2001:db8::53")}, std::nullopt};
    if (!prefix.empty()) p.prefix = cidr6(prefix);
    w.device(r1).services.dhcp6_pools.push_back(p);
    stack(r1).ifaces[0].v6.dhcp6_server = "LAN";
  }
  // Returns copies in list order, so tests can compare the whole result and catch an extra address
  // as well as a missing one.
  std::vector<V6Addr> addrs_of(V6Kind kind) {
    std::vector<V6Addr> out;
    for (const V6Addr& a : client().addrs)
      if (a.kind == kind) out.push_back(a);
    return out;
  }
};

TEST(Ipv6Slaac, AutoconfigBuildsOneAddressHoweverManyAdvertisements) {
  RouterAndClient net;
  net.client().autoconfig = true;
  net.run_seconds(35);  // several periodic advertisements
  // The address follows from the prefix and the interface's MAC, so each advertisement leads to
  // the same one and a repeat must not add a second entry.
  const Ipv6Addr expected = eui64_address(ip6("2001:db8:1::"), net.stack(net.r2).ifaces[0].mac);
  EXPECT_EQ(net.addrs_of(V6Kind::Slaac), (std::vector<V6Addr>{V6Addr{Ipv6Cidr{expected, 64}, V6Kind::Slaac}}));
  ASSERT_TRUE(net.stack(net.r2).v6.learned_router.has_value());
  EXPECT_EQ(net.stack(net.r2).v6.learned_router->addr, *link_local_address(net.w, net.r1, 0));
  // Turning autoconfiguration off on the router's side stops new prefixes.
  net.client().addrs.clear();
  // The list was emptied first because this flag stops new addresses and is not expected to take
  // back the one already built.
  net.stack(net.r1).ifaces[0].v6.nd_no_autoconfig = true;
  net.run_seconds(11);
  EXPECT_TRUE(net.addrs_of(V6Kind::Slaac).empty());
}

TEST(Ipv6Slaac, AnInterfaceWithoutAutoconfigIgnoresAdvertisementsButLearnsTheRouter) {
  RouterAndClient net;
  net.client().enabled = true;
  const uint64_t from = net.w.trace.next_seq;
  net.run_seconds(11);
  // No address and no learned router result. What the client does keep from the router is a single
  // neighbour row, and the note shows that an advertisement really arrived, without which the
  // empty results would prove nothing.
  EXPECT_TRUE(net.client().addrs.empty());
  EXPECT_FALSE(net.stack(net.r2).v6.learned_router.has_value());
  EXPECT_EQ(ipv6_neighbor_rows(net.w, net.r2).size(), 1u);
  EXPECT_TRUE(any_note(net.records_at(net.r2, from), "Router Advertisement ignored (autoconfiguration off)."));
}

TEST(Ipv6Slaac, AdvertisedPrefixesAreTheSlash64Ones) {
  // The /48 is skipped, and two addresses in one /64 give that prefix twice: the list keeps the
  // order of its input and is not made unique.
  EXPECT_EQ(ra_prefixes_from_addresses({cidr6("2001:db8:1::1/64"), cidr6("2001:db8:2::1/48"),
                                        cidr6("2001:db8:1::9/64")}),
            (std::vector<Ipv6Cidr>{cidr6("2001:db8:1::/64"), cidr6("2001:db8:1::/64")}));
  std::vector<V6Addr> addrs{{cidr6("2001:db8:1::5/64"), V6Kind::Slaac},
                            {cidr6("2001:db8:1::6/64"), V6Kind::Manual},
                            {cidr6("2001:db8:2::5/64"), V6Kind::Slaac}};
  // An address must be of kind Slaac and lie in the prefix to be removed. That takes ::5 from the
  // first network, while ::6 stays as manual and 2001:db8:2::5 stays as it is in another prefix.
  remove_slaac_addresses(addrs, cidr6("2001:db8:1::/64"));
  EXPECT_EQ(addrs.size(), 2u);
  EXPECT_EQ(addrs[0].kind, V6Kind::Manual);
}

TEST(Ipv6Slaac, ManagedFlagStartsTheClientStatefullyAndOffFlagAddsNoSlaac) {
  RouterAndClient net;
  net.pool("2001:db8:1::/64");
  V6If& server = net.stack(net.r1).ifaces[0].v6;
  // No test code starts the DHCPv6 client here: the managed flag in the advertisement has to do
  // it, while the second flag keeps SLAAC from adding an address beside the lease.
  server.nd_managed = true;
  server.nd_no_autoconfig = true;
  net.client().autoconfig = true;
  net.run_seconds(12);
  EXPECT_TRUE(net.addrs_of(V6Kind::Slaac).empty());
  EXPECT_EQ(net.stack(net.r2).v6.dhcp6_client.phase, Dhcp6ClientPhase::Bound);
  EXPECT_EQ(net.addrs_of(V6Kind::Dhcp).size(), 1u);
}

TEST(Dhcpv6, SolicitAndRequestLeaveOneBindingAndTheClientBound) {
  RouterAndClient net;
  net.pool("2001:db8:1::/64");
  // The last argument asks for an address as well as the other settings; with false the client
  // asks for information alone.
  dhcpv6_client_start(net.w, net.r2, 0, true);
  net.run_seconds(1);
  // A reference to the server's live list, so the count checked at the end includes whatever the
  // second exchange did.
  const auto& bindings = net.w.device(net.r1).services.dhcp6_bindings;
  ASSERT_EQ(bindings.size(), 1u);
  EXPECT_EQ(bindings[0].client, net.stack(net.r2).ifaces[0].mac);
  EXPECT_EQ(bindings[0].client_ll, *link_local_address(net.w, net.r2, 0));
  EXPECT_TRUE(prefix_contains6(cidr6("2001:db8:1::/64"), bindings[0].address));
  const Dhcp6ClientState& c = net.stack(net.r2).v6.dhcp6_client;
  EXPECT_EQ(c.phase, Dhcp6ClientPhase::Bound);
  EXPECT_EQ(c.dns, (std::vector<Ipv6Addr>{ip6("2001:db8::53")}));
  // The binding holds a bare address; on the client it appears with length 64.
  EXPECT_EQ(net.addrs_of(V6Kind::Dhcp), (std::vector<V6Addr>{V6Addr{Ipv6Cidr{bindings[0].address, 64}, V6Kind::Dhcp}}));
  // The same client asking again is given its address once more.
  net.stack(net.r2).v6.dhcp6_client.phase = Dhcp6ClientPhase::Idle;
  // The MAC is unchanged, so the server must find the existing binding rather than draw a new
  // address.
  dhcpv6_client_start(net.w, net.r2, 0, true);
  net.run_seconds(1);
  EXPECT_EQ(bindings.size(), 1u);
}

TEST(Dhcpv6, SilentNetworkSeesFourSolicitsASecondApartThenTheClientGivesUp) {
  RouterAndClient net;
  const uint64_t start = net.w.clock;
  dhcpv6_client_start(net.w, net.r2, 0, true);
  std::vector<uint64_t> solicits;
  const uint64_t from = net.w.trace.next_seq;
  // Stops between the fourth solicit at 3 s and the end of its wait at 4 s; the 200,000 us run
  // further down then crosses that point.
  net.run_us(3'900'000);
  for (const TraceRecord& r : net.records_at(net.r1, from)) {
    const auto* p = std::get_if<Ipv6Packet>(&r.frame->payload);
    const auto* u = p ? std::get_if<UdpDatagram>(&p->payload) : nullptr;
    // Whole-second division drops the small delay on the link, so a message arriving just after
    // 1,000,000 us counts as 1.
    if (u && std::holds_alternative<Dhcpv6Message>(u->payload)) solicits.push_back((r.time - start) / 1'000'000);
  }
  EXPECT_EQ(solicits, (std::vector<uint64_t>{0, 1, 2, 3}));
  EXPECT_EQ(net.stack(net.r2).v6.dhcp6_client.phase, Dhcp6ClientPhase::Soliciting);
  net.run_us(200'000);
  EXPECT_EQ(net.stack(net.r2).v6.dhcp6_client.phase, Dhcp6ClientPhase::GaveUp);
}

TEST(Dhcpv6, PoolsWithoutRoomAnswerNoAddrsAvailAndNeverHandOutsideTheirPrefix) {
  struct Case {
    std::string_view prefix;
    std::size_t clients_served;
  };
  // The two lowest addresses of a prefix are not handed out. A /128 or /127 therefore has none to
  // give, and a /126 has four less two, which serves two of the four clients.
  for (const Case& c : {Case{"", 0}, Case{"2001:db8:1::/128", 0}, Case{"2001:db8:1::/127", 0},
                        Case{"2001:db8:1::/126", 2}}) {
    RouterAndClient net;
    net.pool(c.prefix);
    const uint64_t from = net.w.trace.next_seq;
    // Four clients, told apart by their identifiers.
    for (uint8_t n = 0; n < 4; ++n) {
      // The server keys its bindings by MAC, so changing the last byte makes R2 a new client each
      // time: 0x10, 0x11, 0x12, 0x13.
      net.stack(net.r2).ifaces[0].mac.bytes[5] = static_cast<uint8_t>(0x10 + n);
      // Clears what the previous client was told, so that each one begins a fresh exchange.
      net.stack(net.r2).v6.dhcp6_client = Dhcp6ClientState{};
      dhcpv6_client_start(net.w, net.r2, 0, true);
      net.run_seconds(1);
    }
    const auto& bindings = net.w.device(net.r1).services.dhcp6_bindings;
    EXPECT_EQ(bindings.size(), c.clients_served) << c.prefix;
    for (const Dhcp6Binding& b : bindings) {
      EXPECT_TRUE(prefix_contains6(cidr6(c.prefix), b.address)) << b.address.to_text();
      // The last two bits must be 2 or 3, the two addresses a /126 leaves once ::0 and ::1 are set
      // aside.
      EXPECT_GE(b.address.bytes[15] & 3, 2) << b.address.to_text();
    }
    if (bindings.size() == 2) {
      EXPECT_NE(bindings[0].address, bindings[1].address);
    }
    // This is the state of the fourth client, which gets nothing in any of the cases. A refusal
    // ends its attempt within the one second run, where silence would take four.
    EXPECT_EQ(net.stack(net.r2).v6.dhcp6_client.phase, Dhcp6ClientPhase::GaveUp) << c.prefix;
    EXPECT_TRUE(any_note(net.records_at(net.r2, from), "DHCPv6 ADVERTISE: the server has no address (NoAddrsAvail)."));
    EXPECT_TRUE(any_note(net.records_at(net.r1, from), c.prefix.empty()
                                                           ? "DHCPv6: pool LAN has no address prefix."
                                                           : "DHCPv6: pool LAN is exhausted; no address to offer."))
        << c.prefix;
  }
}

TEST(Dhcpv6, ServerRefusalsLeaveTheClientRetrying) {
  RouterAndClient net;
  net.pool("2001:db8:1::/64");
  // Replaces the valid name set by pool(), so the interface points at a pool that does not exist.
  // The server then stays silent, and half a second later the client is still waiting on its first
  // solicit.
  net.stack(net.r1).ifaces[0].v6.dhcp6_server = "NOPE";
  const uint64_t from = net.w.trace.next_seq;
  dhcpv6_client_start(net.w, net.r2, 0, true);
  net.run_us(500'000);
  EXPECT_TRUE(any_note(net.records_at(net.r1, from), "DHCPv6 pool NOPE does not exist; ignored."));
  EXPECT_EQ(net.stack(net.r2).v6.dhcp6_client.phase, Dhcp6ClientPhase::Soliciting);
  // A stale transaction's answer is ignored.
  Dhcpv6Message stale;
  stale.kind = Dhcpv6Kind::Reply;
  // Flipping the lowest bit guarantees an id different from the current one, whatever that is.
  stale.xid = net.stack(net.r2).v6.dhcp6_client.xid ^ 1;
  // Handed straight to the client's receive function, so the id check is tested without a server
  // or a link.
  dhcpv6_client_received(net.w, net.r2, 0, Ipv6Packet{}, stale);
  EXPECT_EQ(net.stack(net.r2).v6.dhcp6_client.phase, Dhcp6ClientPhase::Soliciting);
}

TEST(Dhcpv6, InformationOnlyRequestYieldsDnsAndNoAddress) {
  RouterAndClient net;
  net.pool("2001:db8:1::/64");
  dhcpv6_client_start(net.w, net.r2, 0, false);
  net.run_seconds(1);
  const Dhcp6ClientState& c = net.stack(net.r2).v6.dhcp6_client;
  EXPECT_EQ(c.phase, Dhcp6ClientPhase::Informed);
  EXPECT_EQ(c.dns, (std::vector<Ipv6Addr>{ip6("2001:db8::53")}));
  // The server answers from the same pool but must draw nothing from it: no address on the client
  // and no binding on the router.
  EXPECT_TRUE(net.client().addrs.empty());
  EXPECT_TRUE(net.w.device(net.r1).services.dhcp6_bindings.empty());
}

TEST(Dhcpv6, ClientOnAnInterfaceThatIsGoneGivesUpWithoutTouchingIt) {
  RouterAndClient net;
  dhcpv6_client_start(net.w, net.r2, 77, true);
  // Five seconds is longer than the four that an unanswered client takes, so the test accepts
  // giving up at once as well as after the retries.
  net.run_seconds(5);
  EXPECT_EQ(net.stack(net.r2).v6.dhcp6_client.phase, Dhcp6ClientPhase::GaveUp);
}

}  // namespace
}  // namespace qmx::test
