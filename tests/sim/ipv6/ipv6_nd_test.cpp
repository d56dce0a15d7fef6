// IPv6 addressing and neighbour discovery end to end: link-local addresses,
// the solicitation that a first packet waits behind, the advertisement that
// releases it, and the wait queue's limit in time.
#include <gtest/gtest.h>

#include "sim/ipv6_fixture.h"

namespace qmx::test {
namespace {

// Two routers cabled on interface 0, with ::1 and ::2 in one /64. address6 also raises the admin
// state of each port. The closing second lets the link events run, so a test starts with an idle
// link and no resolved neighbour.
struct TwoRouters : Ip6World {
  DeviceKey r1, r2;
  TwoRouters() {
    r1 = add("router-2g");
    r2 = add("router-2g");
    link(r1, 0, r2, 0);
    address6(r1, 0, "2001:db8:1::1/64");
    address6(r2, 0, "2001:db8:1::2/64");
    run_seconds(1);
  }
};

TEST(Ipv6Address, LinkLocalFollowsWhatMakesIpv6Active) {
  Ip6World net;
  const DeviceKey pc = net.add("pc");
  const DeviceKey r = net.add("router-2g");
  // A host port is IPv6-active by itself; a router interface needs a setting.
  EXPECT_TRUE(link_local_address(net.w, pc, 0).has_value());
  EXPECT_FALSE(link_local_address(net.w, r, 0).has_value());
  // The DHCPv6 client setting alone does not make the interface active; the enabled flag further
  // down does.
  net.stack(r).ifaces[0].v6.dhcp6 = true;
  EXPECT_FALSE(link_local_address(net.w, r, 0).has_value());
  net.stack(r).ifaces[0].v6.enabled = true;
  // The derived address is EUI-64: bit 0x02 of the first octet is flipped (00 becomes 02) and
  // ff:fe goes in the middle, so 00:11:22:33:44:55 gives 0211:22ff:fe33:4455 after fe80::.
  net.stack(r).ifaces[0].mac = MacAddr{{0x00, 0x11, 0x22, 0x33, 0x44, 0x55}};
  EXPECT_EQ(link_local_address(net.w, r, 0), ip6("fe80::211:22ff:fe33:4455"));
  // A configured link-local address replaces the derived one and counts as the device's own.
  net.stack(r).ifaces[0].v6.link_local = ip6("fe80::1");
  EXPECT_EQ(link_local_address(net.w, r, 0), ip6("fe80::1"));
  EXPECT_TRUE(is_own_ipv6_address(net.w, r, ip6("fe80::1")));
  // An interface index past the end must give an empty result, not an out-of-range read.
  EXPECT_FALSE(link_local_address(net.w, r, 99).has_value());
}

TEST(Ipv6Address, SourceIsTheFirstGlobalAddressElseTheLinkLocal) {
  Ip6World net;
  const DeviceKey r = net.add("router-2g");
  net.stack(r).ifaces[1].v6.addrs.push_back(V6Addr{cidr6("2001:db8:9::9/64"), V6Kind::Manual});
  net.stack(r).ifaces[0].v6.enabled = true;
  const Ipv6Addr ll0 = *link_local_address(net.w, r, 0);
  // Interface 0 has no global address: the first one of the device serves.
  EXPECT_EQ(choose_ipv6_source(net.w, r, 0, ip6("2001:db8:5::5")), ip6("2001:db8:9::9"));
  // Link-scope destinations, multicast or unicast, take the link-local address of the outgoing
  // interface, even though the device has a global address to offer.
  EXPECT_EQ(choose_ipv6_source(net.w, r, 0, ip6("ff02::1")), ll0);
  EXPECT_EQ(choose_ipv6_source(net.w, r, 0, ip6("fe80::7")), ll0);
}

TEST(Ipv6Nd, FirstPingWaitsForTheSolicitationAndAllFiveAreAnswered) {
  TwoRouters net;
  // The trace position is taken before the ping, so the note checks below see only records made
  // from here on.
  const uint64_t from = net.w.trace.next_seq;
  // No T at the front: the first echo was held during resolution and then sent, not lost.
  EXPECT_EQ(ping6_letters(net.ping6(net.r1, "2001:db8:1::2")), "RRRRRD");
  EXPECT_TRUE(any_note(net.records_at(net.r1, from),
                       "2001:db8:1::2 is not in the neighbor cache; queue the packet and send a Neighbor "
                       "Solicitation."));
  EXPECT_TRUE(any_note(net.records_at(net.r2, from), "NDP: 2001:db8:1::2 is mine; send a Neighbor Advertisement."));
  const auto rows = ipv6_neighbor_rows(net.w, net.r1);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].addr, ip6("2001:db8:1::2"));
  EXPECT_EQ(rows[0].mac, net.stack(net.r2).ifaces[0].mac);
  EXPECT_TRUE(net.stack(net.r1).v6.waiting.empty());
  // The solicitation taught R2 the sender too, so its replies never waited.
  EXPECT_EQ(ipv6_neighbor_rows(net.w, net.r2).size(), 1u);
}

TEST(Ipv6Nd, TwoPacketsToOneUnresolvedHopBothWaitAndLeaveInOrder) {
  TwoRouters net;
  // The source is left empty here. send_ipv6 reports success although the packet is only queued,
  // and the queued copy already carries the chosen source, 2001:db8:1::1.
  EXPECT_TRUE(send_ipv6(net.w, net.r1, Ipv6Packet{{}, ip6("2001:db8:1::2"), 64,
                                                  Icmp6Message{Icmp6EchoRequest{7, 1, 10}}}));
  EXPECT_TRUE(send_ipv6(net.w, net.r1, Ipv6Packet{{}, ip6("2001:db8:1::2"), 64,
                                                  Icmp6Message{Icmp6EchoRequest{7, 2, 10}}}));
  // ASSERT, because the next check reads the first element.
  ASSERT_EQ(net.stack(net.r1).v6.waiting.size(), 2u);
  EXPECT_EQ(net.stack(net.r1).v6.waiting[0].packet.src, ip6("2001:db8:1::1"));
  const uint64_t from = net.w.trace.next_seq;
  net.run_seconds(1);
  EXPECT_TRUE(net.stack(net.r1).v6.waiting.empty());
  std::vector<uint16_t> seqs;
  for (const TraceRecord& r : net.records_at(net.r2, from)) {
    // R2's records also hold the neighbour discovery messages, so whatever is not an echo request
    // is passed over.
    const auto* p = std::get_if<Ipv6Packet>(&r.frame->payload);
    if (!p) continue;
    const auto* m = std::get_if<Icmp6Message>(&p->payload);
    if (const auto* e = m ? std::get_if<Icmp6EchoRequest>(m) : nullptr) seqs.push_back(e->seq);
  }
  EXPECT_EQ(seqs, (std::vector<uint16_t>{1, 2}));
}

TEST(Ipv6Nd, PacketsToASilentNeighbourAreDroppedThreeSecondsAfterQueueing) {
  TwoRouters net;
  // Echoes are queued at 0, 2 and 4 s, each for 3 s.
  const uint64_t start = net.w.clock;
  // Three echoes with a time-out of 2'000'000 us each: the job is done at 6 s, while its last
  // packet may stay queued until 7 s.
  const JobKey job = start_ping6_job(net.w, net.r1, ip6("2001:db8:1::99"), 3, 100, 2'000'000, 0);
  // Takes a time since the start and advances the clock by the difference. The subtraction is
  // unsigned, so calls must go forward in time; an earlier time would wrap to a huge step.
  auto waiting_at = [&](uint64_t us) {
    net.w.advance(start + us - net.w.clock);
    return net.stack(net.r1).v6.waiting.size();
  };
  // At 2.1 s the echoes of 0 and 2 s wait; by 3.1 s the first has been dropped; at 4.1 s those of
  // 2 and 4 s wait.
  EXPECT_EQ(waiting_at(2'100'000), 2u);
  EXPECT_EQ(waiting_at(3'100'000), 1u);
  EXPECT_EQ(waiting_at(4'100'000), 2u);
  EXPECT_EQ(ping6_letters(net.collect(job)), "TTTD");
  // The ping has already timed out, yet its last packet is still queued: a time-out does not take
  // it back. It goes at exactly 4 + 3 = 7 s, since an advance also runs what is due on its target.
  EXPECT_EQ(waiting_at(6'900'000), 1u);
  EXPECT_EQ(waiting_at(7'000'000), 0u);
}

TEST(Ipv6Nd, WaitingPacketOfAnInterfaceThatIsGoneIsSkipped) {
  TwoRouters net;
  IpStack& ip = net.stack(net.r1);
  // Interface 42 does not exist on this router. The release must still remove the packet from the
  // queue without using 42 as an index, and the neighbour entry for 42 must not be listed as a
  // row.
  ip.v6.waiting.push_back(WaitingPacket6{ip6("2001:db8:1::2"), 42, Ipv6Packet{}, net.w.clock});
  ip.v6.neighbors[NeighborKey6{ip6("2001:db8:1::7"), 42}] = NeighborEntry6{0, MacAddr{}, false};
  release_waiting_packets6(net.w, net.r1, 42, ip6("2001:db8:1::2"));
  EXPECT_TRUE(ip.v6.waiting.empty());
  EXPECT_TRUE(ipv6_neighbor_rows(net.w, net.r1).empty());
}

TEST(Ipv6Nd, MulticastDestinationMapsTo3333) {
  TwoRouters net;
  const uint64_t from = net.w.trace.next_seq;
  // With an empty source the link-local address of interface 0 is filled in. The destination MAC
  // is 33:33 followed by the low 32 bits of the group, so ff02::1 ends in 00:00:00:01.
  send_icmpv6_on_link(net.w, net.r1, 0, {}, ip6("ff02::1"), Icmp6Message{Icmp6EchoRequest{1, 1, 1}});
  net.run_seconds(1);
  const auto at_r2 = net.records_at(net.r2, from);
  ASSERT_FALSE(at_r2.empty());
  EXPECT_EQ(at_r2[0].frame->dst, (MacAddr{{0x33, 0x33, 0, 0, 0, 1}}));
  const auto* p = std::get_if<Ipv6Packet>(&at_r2[0].frame->payload);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->src, *link_local_address(net.w, net.r1, 0));
  // Neighbour discovery relies on 255: a router lowers the hop limit, so a packet that still has
  // 255 comes from the same link.
  EXPECT_EQ(p->hop_limit, 255);
}

}  // namespace
}  // namespace qmx::test
