// ARP on a routed interface and the output path's choice of destination MAC:
// what is learned, answered, ignored and released; broadcasts, multicasts,
// sub-interfaces and loopbacks.
#include <gtest/gtest.h>

#include "sim/ipv4_fixture.h"
#include "sim/ipv4/ip_output.h"

namespace qmx::test {
namespace {

// Two PCs on one cable; B sends hand-made ARP packets to A.
struct ArpPair : IpWorld {
  DeviceKey a = add("pc");
  DeviceKey b = add("pc");
  MacAddr b_mac;
  ArpPair() {
    link(a, 0, b, 0);
    address(a, 0, "10.0.0.2/24");
    address(b, 0, "10.0.0.3/24");
    b_mac = stack(b).ifaces[0].mac;
  }
  // Puts one broadcast ARP frame on the cable straight from B's port, past B's own ARP code, and
  // returns the first record A wrote since the call. That record carries both what A noted on
  // arrival and what it noted while sending a reply.
  TraceRecord from_b(ArpOp op, std::string_view sender, std::string_view target) {
    const uint64_t from = w.trace.next_seq;
    static constexpr MacAddr kAll{{0xff, 0xff, 0xff, 0xff, 0xff, 0xff}};
    w.transmit(b, 0, Frame{kAll, b_mac, std::nullopt, ArpPacket{op, b_mac, ip(sender), MacAddr{}, ip(target)}});
    // The frame reaches A 100 µs after it is sent, so 1000 µs is ample. The refresh check in
    // LearnsOnlyWhatConcernsIt counts on exactly this length.
    run_us(1000);
    auto at_a = records_at(a, from);
    EXPECT_FALSE(at_a.empty());
    // The function returns a value, so it can't use ASSERT; a missing record fails the EXPECT
    // above and the blank record avoids indexing an empty list.
    return at_a.empty() ? TraceRecord{} : at_a[0];
  }
};

// The steps build on one another: the table has to stay empty through the first three packets, so
// that the entry found after the fourth can only come from that one.
TEST(Ipv4ArpIngress, LearnsOnlyWhatConcernsIt) {
  ArpPair t;
  auto r = t.from_b(ArpOp::Request, "10.0.0.3", "10.0.0.7");
  EXPECT_EQ(dropped(r), "ARP request for 10.0.0.7 is not for this device; ignored.");
  EXPECT_TRUE(t.stack(t.a).arp.empty());

  // Sender and target are the same address, which makes the packet gratuitous. It counts as
  // processed, not dropped, yet creates no entry.
  r = t.from_b(ArpOp::Reply, "10.0.0.3", "10.0.0.3");
  EXPECT_TRUE(has_note(r, "Gratuitous ARP: the sender announces its address."));
  EXPECT_TRUE(std::holds_alternative<outcome::Processed>(r.outcome));
  EXPECT_TRUE(t.stack(t.a).arp.empty()) << "a stranger's announcement is not learned";

  r = t.from_b(ArpOp::Request, "0.0.0.0", "10.0.0.2");
  EXPECT_TRUE(has_note(r, "ARP: 10.0.0.2 is my address; send an ARP reply."));
  EXPECT_TRUE(t.stack(t.a).arp.empty()) << "an address probe is never learned";

  // A real sender asking for A's own address is the case that creates an entry. The note about it
  // comes last on arrival, and the reply adds its own notes to the same record.
  r = t.from_b(ArpOp::Request, "10.0.0.3", "10.0.0.2");
  EXPECT_EQ(texts(r.in_notes).back(), "ARP: record 10.0.0.3 → " + format_mac(t.b_mac) + " in the ARP table.");
  EXPECT_EQ(texts(r.out_notes),
            (std::vector<std::string>{"ARP: 10.0.0.2 is my address; send an ARP reply.", "Port Fa0 sends the frame."}));
  ASSERT_TRUE(t.stack(t.a).arp.contains(ip("10.0.0.3")));

  // Known now: a request for someone else still refreshes the entry.
  t.run_seconds(10);
  // The same packet as in the first step, but the sender is now in the table. Sent at T, it
  // arrives at T + 100 and the clock stops at T + 1000, hence clock - 1000 + 100. The ten seconds
  // before it keep the new stamp apart from the old one.
  t.from_b(ArpOp::Request, "10.0.0.3", "10.0.0.7");
  EXPECT_EQ(t.stack(t.a).arp.at(ip("10.0.0.3")).learned, t.w.clock - 1000 + 100);
}

// The static MAC differs from B's real one, so an overwrite by the reply would show.
TEST(Ipv4ArpIngress, StaticEntriesStayButReleaseTheirWaitingPackets) {
  ArpPair t;
  const MacAddr fixed{{0x02, 0, 0, 0, 0, 0x33}};
  t.stack(t.a).arp[ip("10.0.0.3")] = ArpEntry{fixed, 0, 0, true};
  // Queued by hand on interface 0 instead of through send_ipv4, so that a packet is waiting even
  // though an entry for its next hop exists.
  t.stack(t.a).pending.push_back(
      Pending{0, ip("10.0.0.3"), Ipv4Packet{ip("10.0.0.2"), ip("10.0.0.3"), 128, 1, UdpDatagram{}}, 0});
  auto r = t.from_b(ArpOp::Reply, "10.0.0.3", "10.0.0.2");
  // Comparing the whole entry also covers the learned time: the reply neither replaces nor
  // refreshes a static entry.
  EXPECT_EQ(t.stack(t.a).arp.at(ip("10.0.0.3")), (ArpEntry{fixed, 0, 0, true}));
  EXPECT_TRUE(t.stack(t.a).pending.empty());
  EXPECT_TRUE(has_note(r, "ARP resolved: send the queued packet to 10.0.0.3."));
}

// Packets 1 to 3 wait for B and packet 4 waits for an address nobody holds, so B's reply must
// release three and leave one.
TEST(Ipv4ArpIngress, AReplyReleasesItsPacketsInOrderAndLeavesTheOthers) {
  ArpPair t;
  t.run_seconds(1);
  for (uint16_t id : {1, 2, 3}) send_ipv4(t.w, t.a, Ipv4Packet{Ipv4Addr{}, ip("10.0.0.3"), 128, id, UdpDatagram{}});
  send_ipv4(t.w, t.a, Ipv4Packet{Ipv4Addr{}, ip("10.0.0.4"), 128, 4, UdpDatagram{}});
  // No time has passed since the sends, so B can't have answered yet and all four packets are
  // still queued.
  ASSERT_EQ(t.stack(t.a).pending.size(), 4u);
  const uint64_t from = t.w.trace.next_seq;
  t.run_us(1000);  // B answers the request for its address
  ASSERT_EQ(t.stack(t.a).pending.size(), 1u);
  EXPECT_EQ(t.stack(t.a).pending[0].next_hop, ip("10.0.0.4"));
  std::vector<uint16_t> ids;
  // B's records also hold the ARP frames; only IPv4 payloads are collected, in order of arrival.
  for (const TraceRecord& r : t.records_at(t.b, from))
    if (const auto* p = std::get_if<Ipv4Packet>(&r.frame->payload)) ids.push_back(p->id);
  EXPECT_EQ(ids, (std::vector<uint16_t>{1, 2, 3}));
}

// A lifetime excludes its last instant: an entry is valid at an age of one microsecond less and
// expired at the full age. Four hours are 14,400,000,000 µs and two minutes are 120,000,000 µs.
TEST(Ipv4ArpLifetime, FourHoursOnARouterTwoMinutesOnAHostStaticForEver) {
  IpStack router;
  IpStack host;
  host.host = true;
  // Learned at 1000 and not at 0, so the checks prove that age is measured from the learned time.
  const ArpEntry e{MacAddr{}, 0, 1000, false};
  EXPECT_TRUE(arp_entry_valid(router, e, 1000 + 14'400'000'000ull - 1));
  EXPECT_FALSE(arp_entry_valid(router, e, 1000 + 14'400'000'000ull));
  EXPECT_TRUE(arp_entry_valid(host, e, 1000 + 119'999'999));
  EXPECT_FALSE(arp_entry_valid(host, e, 1000 + 120'000'000));
  // The largest clock value there is; a static entry outlives even that.
  EXPECT_TRUE(arp_entry_valid(host, ArpEntry{MacAddr{}, 0, 0, true}, ~uint64_t{0}));
  // Here the clock is 0 and the entry was learned at 1000. A plain unsigned subtraction would wrap
  // to a huge age and expire the entry.
  EXPECT_TRUE(arp_entry_valid(host, e, 0)) << "learned ahead of the clock counts as age 0";
}

struct RouterOutput : IpWorld {
  DeviceKey r1 = add("router-2g");
  DeviceKey pc = add("pc");
  RouterOutput() {
    link(r1, 0, pc, 0);
    address(r1, 0, "10.0.0.1/24");
    address(pc, 0, "10.0.0.2/24");
    run_seconds(1);
  }
  // The first frame the router sends after `fn`.
  std::optional<TraceRecord> sent_by_router(const std::function<void()>& fn) {
    const uint64_t from = w.trace.next_seq;
    fn();
    // A record without `from` is a frame the device sent itself. The helper doesn't run the clock,
    // so it sees what `fn` sends at once, not what a later event would send.
    for (const TraceRecord& r : records_at(r1, from))
      if (!r.from) return r;
    return std::nullopt;
  }
};

TEST(Ipv4Output, DestinationMacsWithoutArp) {
  RouterOutput t;
  const Ipv4Packet p{ip("10.0.0.1"), ip("10.0.0.255"), 255, 1, UdpDatagram{}};
  const std::vector<std::pair<std::string, MacAddr>> cases{
      {"10.0.0.255", MacAddr{{0xff, 0xff, 0xff, 0xff, 0xff, 0xff}}},
      {"255.255.255.255", MacAddr{{0xff, 0xff, 0xff, 0xff, 0xff, 0xff}}},
      {"224.0.0.5", MacAddr{{0x01, 0x00, 0x5e, 0x00, 0x00, 0x05}}},
      {"239.129.2.3", MacAddr{{0x01, 0x00, 0x5e, 0x01, 0x02, 0x03}}},
  };
  for (const auto& [hop, mac] : cases) {
    // The packet is the same each time and only the next hop changes, so the MAC has to come from
    // the next hop and not from the packet's destination.
    auto r = t.sent_by_router([&] { output_ipv4(t.w, t.r1, 0, ip(hop), p); });
    ASSERT_TRUE(r) << hop;
    EXPECT_EQ(r->frame->dst, mac) << hop;
  }
  EXPECT_TRUE(t.stack(t.r1).arp_outstanding.empty());
}

TEST(Ipv4Output, SubInterfacesTagUnlessNativeAndLoopbacksSwallow) {
  RouterOutput t;
  L3If sub;
  sub.name = IfName{IfKind::GigabitEthernet, {0, 0}, 10};
  sub.bind = bind::Sub{0, 10, false};
  sub.admin_up = true;
  sub.mac = t.stack(t.r1).ifaces[0].mac;
  sub.v4 = cidr("10.10.0.1/24");
  t.stack(t.r1).ifaces.push_back(sub);
  // The interface is addressed by index from here on, since a later push_back may move the
  // elements and leave a reference dangling.
  const std::size_t s = t.stack(t.r1).ifaces.size() - 1;
  const Ipv4Packet p{ip("10.10.0.1"), ip("10.10.0.255"), 255, 1, UdpDatagram{}};

  // The subnet broadcast needs no ARP, so the frame leaves within the call and the helper can see
  // it.
  auto r = t.sent_by_router([&] { output_ipv4(t.w, t.r1, s, ip("10.10.0.255"), p); });
  ASSERT_TRUE(r);
  EXPECT_EQ(r->frame->tag, std::optional<uint16_t>(10));
  EXPECT_EQ(texts(r->out_notes),
            (std::vector<std::string>{"Subinterface Gi0/0.10 tags the frame with VLAN 10.", "Port Gi0/0 sends the frame."}));

  // Only the native flag changes. VLAN 10 stays configured, yet both the tag and the note about
  // tagging disappear.
  std::get<bind::Sub>(t.stack(t.r1).ifaces[s].bind).native = true;
  r = t.sent_by_router([&] { output_ipv4(t.w, t.r1, s, ip("10.10.0.255"), p); });
  ASSERT_TRUE(r);
  EXPECT_EQ(r->frame->tag, std::nullopt);
  EXPECT_EQ(texts(r->out_notes), (std::vector<std::string>{"Port Gi0/0 sends the frame."}));

  L3If lo;
  lo.name = IfName::make(IfKind::Loopback, {0});
  lo.bind = bind::Loopback{};
  lo.admin_up = true;
  lo.v4 = cidr("1.1.1.1/24");
  t.stack(t.r1).ifaces.push_back(lo);
  EXPECT_FALSE(t.sent_by_router([&] { EXPECT_TRUE(send_ipv4(t.w, t.r1, Ipv4Packet{Ipv4Addr{}, ip("1.1.1.9"), 255, 1, UdpDatagram{}})); }));
}

}  // namespace
}  // namespace qmx::test
