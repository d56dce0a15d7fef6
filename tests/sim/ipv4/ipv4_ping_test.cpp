// End-to-end IPv4: pings and traceroutes across switches and routers, ARP
// resolution with its queue, retries and drops, through the real send path,
// cabling, switching and local delivery.
#include <gtest/gtest.h>

#include "sim/ipv4_fixture.h"
#include "sim/ipv4/route_table.h"

namespace qmx::test {
namespace {

// Both PCs sit in one subnet, so no gateway is needed. The flag goes on to IpWorld and decides
// whether the switch ports forward soon or only after the full spanning tree wait.
struct TwoPcsOnSwitch : IpWorld {
  DeviceKey sw, pc1, pc2;
  explicit TwoPcsOnSwitch(bool fast_stp) : IpWorld(fast_stp) {
    sw = add("switch-24");
    pc1 = add("pc");
    pc2 = add("pc");
    link(pc1, 0, sw, 0);
    link(pc2, 0, sw, 1);
    address(pc1, 0, "192.168.1.10/24");
    address(pc2, 0, "192.168.1.11/24");
  }
};

TEST(Ipv4Ping, TwoPcsAcrossASwitchResolveAndGetFourReplies) {
  TwoPcsOnSwitch net(true);
  // Lets the switch ports start forwarding first; otherwise the early echoes would be lost for a
  // reason other than ARP.
  net.run_seconds(5);
  const uint64_t from = net.w.trace.next_seq;
  // One letter per result and a D for the closing notice. The first echo is answered too, because
  // a host queues it while ARP resolves, unlike the router further down.
  EXPECT_EQ(outcome_letters(net.ping(net.pc1, "192.168.1.11")), "RRRRD");

  // The first frame the PC sends is the ARP request that its queued echo
  // waits for.
  const auto at_pc1 = net.records_at(net.pc1, from);
  ASSERT_FALSE(at_pc1.empty());
  EXPECT_TRUE(std::holds_alternative<ArpPacket>(at_pc1[0].frame->payload));
  // The note about the queued echo lands on the ARP request's record, since that request is the
  // first frame the send causes.
  EXPECT_EQ(texts(at_pc1[0].out_notes),
            (std::vector<std::string>{
                "192.168.1.11 is not in the ARP cache; queue the packet and send an ARP request.",
                "Port Fa0 sends the frame."}));
  EXPECT_TRUE(any_note(net.records_at(net.sw, from), "The switch learns " +
                                                         format_mac(net.w.device(net.pc1).ports[0].mac) +
                                                         " on port Fa0/1 (VLAN 1)."));
  // The reply releases the waiting echo.
  EXPECT_TRUE(any_note(at_pc1, "ARP resolved: send the queued packet to 192.168.1.11."));
  EXPECT_TRUE(any_note(net.records_at(net.pc2, from), "ICMP echo request: reply with an echo reply."));
  // The queue and the table of open requests must both be empty, or ARP would go on retrying an
  // address it has already resolved.
  EXPECT_TRUE(net.stack(net.pc1).pending.empty());
  EXPECT_TRUE(net.stack(net.pc1).arp_outstanding.empty());
}

// Spanning tree spends 15 seconds listening and 15 learning. The first ping starts after 5 seconds
// and falls inside that time; the second starts after 30 more and falls outside.
TEST(Ipv4Ping, WithoutFastSpanningTreeTheFirstThirtySecondsTimeOut) {
  TwoPcsOnSwitch net(false);
  net.run_seconds(5);
  EXPECT_EQ(outcome_letters(net.ping(net.pc1, "192.168.1.11")), "TTTTD");
  net.run_seconds(30);
  EXPECT_EQ(outcome_letters(net.ping(net.pc1, "192.168.1.11")), "RRRRD");
}

TEST(Ipv4Ping, RouterWithAnEmptyArpCacheDropsTheFirstEcho) {
  IpWorld net;
  const DeviceKey r1 = net.add("router-2g");
  const DeviceKey pc = net.add("pc");
  net.link(r1, 0, pc, 0);
  net.address(r1, 0, "10.0.0.1/24");
  net.address(pc, 0, "10.0.0.2/24");
  net.run_seconds(1);
  const uint64_t from = net.w.trace.next_seq;
  // The first echo times out because the router drops it while asking for the MAC. The answer
  // arrives before the second echo, so the other three get through.
  EXPECT_EQ(outcome_letters(net.ping(r1, "10.0.0.2")), "TRRRD");
  const auto at_r1 = net.records_at(r1, from);
  ASSERT_FALSE(at_r1.empty());
  EXPECT_EQ(texts(at_r1[0].out_notes),
            (std::vector<std::string>{"10.0.0.2 is not in the ARP cache; drop the packet and send an ARP request.",
                                      "Port Gi0/0 sends the frame."}));
  // The echo was dropped, not queued, so nothing may be waiting here even after the ARP reply
  // came.
  EXPECT_TRUE(net.stack(r1).pending.empty());
}

TEST(Ipv4Ping, HostAnswersFromItsOwnAddressAndPingsToItselfStayInside) {
  IpWorld net;
  const DeviceKey pc = net.add("pc");
  const DeviceKey r1 = net.add("router-2g");
  net.link(r1, 0, pc, 0);
  net.address(pc, 0, "10.0.0.2/24");
  net.address(r1, 0, "10.0.0.1/24");
  net.run_seconds(1);
  for (auto [dev, ttl] : {std::pair{pc, 128}, std::pair{r1, 255}}) {
    const uint64_t from = net.w.trace.next_seq;
    // Read before the ping, so that the echo and the reply can be counted: both take an
    // identification number from the same counter when a device talks to itself.
    const uint16_t id_before = net.stack(dev).next_id;
    const auto notices = net.ping(dev, dev == pc ? "10.0.0.2" : "127.0.0.1", 1);
    ASSERT_EQ(outcome_letters(notices), "RD");
    const auto& reply = std::get<probe::Reply>(std::get<notice::PingResult>(notices[0]).result);
    EXPECT_EQ(reply.ttl, ttl);
    EXPECT_EQ(reply.rtt, 20u);  // 10 µs there, 10 µs back
    EXPECT_EQ(reply.from, dev == pc ? ip("10.0.0.2") : ip("127.0.0.1"));
    EXPECT_EQ(net.stack(dev).next_id, id_before + 2);  // the echo and its reply
    EXPECT_EQ(net.w.trace.next_seq, from) << "nothing left the device";
  }
}

struct PcRouterServer : IpWorld {
  DeviceKey pc, r1, server;
  PcRouterServer() {
    pc = add("pc");
    r1 = add("router-2g");
    server = add("server");
    link(pc, 0, r1, 0);
    link(r1, 1, server, 0);
    address(pc, 0, "192.168.1.10/24");
    gateway(pc, "192.168.1.1");
    address(r1, 0, "192.168.1.1/24");
    address(r1, 1, "10.0.0.1/24");
    address(server, 0, "10.0.0.5/24");
    gateway(server, "10.0.0.1");
    run_seconds(1);
    // The server has spoken to its gateway, so the router knows its MAC
    // and forwards the first probe that reaches it instead of dropping it
    // for want of ARP.
    EXPECT_EQ(outcome_letters(ping(server, "10.0.0.1", 1)), "RD");
  }
};

// Three probes go out per TTL. Those with TTL 1 die at the router (XXX), those with TTL 2 reach
// the server (RRR), and the trace ends there, well before the limit of 30. The router can answer
// the first probe at once because the PC's ARP request for its gateway has taught it the PC's MAC.
TEST(Ipv4Traceroute, OneRouterAnswersTimeExceededThenTheServerReplies) {
  PcRouterServer net;
  const uint64_t from = net.w.trace.next_seq;
  const auto notices = net.collect(net.w.start_traceroute(net.pc, ip("10.0.0.5"), 3, 30));
  EXPECT_EQ(outcome_letters(notices), "XXXRRRD");
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& hop = std::get<notice::TraceHop>(notices[i]);
    EXPECT_EQ(hop.ttl, 1);
    // Probes are numbered from 1 within each hop, while `i` starts at 0.
    EXPECT_EQ(hop.probe, i + 1);
    // Sourced from the interface that leads back to the PC.
    EXPECT_EQ(std::get<probe::TimeExceeded>(hop.result).from, ip("192.168.1.1"));
  }
  // Notices 3 to 5 are the second hop. The D comes after them and holds no hop, so the loop must
  // stop at 6.
  for (std::size_t i = 3; i < 6; ++i) EXPECT_EQ(std::get<notice::TraceHop>(notices[i]).ttl, 2);
  const auto at_r1 = net.records_at(net.r1, from);
  EXPECT_TRUE(any_note(at_r1, "TTL expired; send ICMP time exceeded."));
  // This is the server's reply on its way back: it starts at 128 and the router takes off one. The
  // probe checked next starts at 2 and leaves with 1.
  EXPECT_TRUE(any_note(at_r1, "Route lookup: 192.168.1.10 matches 192.168.1.0/24 directly connected, out Gi0/0. "
                              "TTL decremented to 127."));
  EXPECT_TRUE(any_note(at_r1, "Route lookup: 10.0.0.5 matches 10.0.0.0/24 directly connected, out Gi0/1. "
                              "TTL decremented to 1."));
}

// Two routers joined by 172.16.100.0/30, a static route each way: the notes
// of a routed hop name the next hop, and every address is written whole,
// octets of one, two and three digits and zeros alike. With the trace off
// the same pings get through and nothing is written.
struct TwoRouters : IpWorld {
  DeviceKey pc, r1, r2, server;
  TwoRouters() {
    pc = add("pc");
    r1 = add("router-2g");
    r2 = add("router-2g");
    server = add("server");
    link(pc, 0, r1, 0);
    link(r1, 1, r2, 0);
    link(r2, 1, server, 0);
    address(pc, 0, "192.168.1.10/24");
    gateway(pc, "192.168.1.1");
    address(r1, 0, "192.168.1.1/24");
    address(r1, 1, "172.16.100.1/30");
    address(r2, 0, "172.16.100.2/30");
    address(r2, 1, "10.0.0.254/8");
    address(server, 0, "10.20.3.5/8");
    gateway(server, "10.0.0.254");
    route(r1, "10.0.0.0/8", "172.16.100.2");
    route(r2, "192.168.1.0/24", "172.16.100.1");
    run_seconds(1);
  }
};

TEST(Ipv4TraceNotes, ARoutedHopNamesItsNextHopAndEveryAddressWhole) {
  TwoRouters net;
  net.ping(net.pc, "10.20.3.5", 2);
  const uint64_t from = net.w.trace.next_seq;
  // With the caches warm both echoes get through. The notes below follow one of them: it leaves
  // the PC with TTL 128, r1 lowers that to 127 and r2 to 126. The reply starts at 128 again and r2
  // lowers it to 127.
  EXPECT_EQ(outcome_letters(net.ping(net.pc, "10.20.3.5", 2)), "RRD");
  EXPECT_TRUE(net.noted("IPv4 packet 192.168.1.10 → 10.20.3.5 (TTL 128).", from));
  EXPECT_TRUE(
      net.noted("Route lookup: 10.20.3.5 matches 10.0.0.0/8 via 172.16.100.2, out Gi0/1. "
                "TTL decremented to 127.",
                from));
  EXPECT_TRUE(net.noted("IPv4 packet 10.20.3.5 → 192.168.1.10 (TTL 127).", from));
  EXPECT_TRUE(
      net.noted("Route lookup: 192.168.1.10 matches 192.168.1.0/24 via 172.16.100.1, out Gi0/0. "
                "TTL decremented to 127.",
                from));
  EXPECT_TRUE(
      net.noted("Route lookup: 10.20.3.5 matches 10.0.0.0/8 directly connected, out Gi0/1. "
                "TTL decremented to 126.",
                from));
}

TEST(Ipv4TraceNotes, WithTheTraceOffPingsCrossTheRoutersAndNothingIsWritten) {
  TwoRouters net;
  // The cap is set to zero and the ring is replaced, so records from building the network can't
  // spoil the check that it is empty.
  net.w.settings.trace_cap = 0;
  net.w.trace = TraceRing{};
  // As above, this ping loses its echoes to ARP and is there only to fill the caches.
  net.ping(net.pc, "10.20.3.5", 2);
  EXPECT_EQ(outcome_letters(net.ping(net.pc, "10.20.3.5", 4)), "RRRRD");
  EXPECT_TRUE(net.w.trace.records.empty());
  // Notes meant for outgoing frames must not pile up when no record is written to take them.
  EXPECT_TRUE(net.w.pending_out_notes.empty());
}

// Requests go out at 0, 1 and 2 seconds. At 3 seconds the PC gives up and discards both the
// waiting echo and the open request.
TEST(Ipv4Arp, UnansweredRequestsRepeatTwiceThenTheWaitingPacketsGo) {
  IpWorld net;
  const DeviceKey pc = net.add("pc");
  const DeviceKey r1 = net.add("router-2g");
  net.link(pc, 0, r1, 0);
  net.address(pc, 0, "10.0.0.2/24");
  net.address(r1, 0, "10.0.0.1/24");
  net.run_seconds(1);
  const uint64_t t = net.w.clock;
  const uint64_t from = net.w.trace.next_seq;
  PingParams p;
  p.count = 1;
  // Ten seconds, so the ping itself is still waiting when ARP gives up at three.
  p.timeout = 10'000'000;
  net.w.start_ping(pc, ip("10.0.0.9"), p);
  // Stops one microsecond short of three seconds to show that nothing is discarded early; the
  // single microsecond run below crosses the limit.
  net.run_us(2'999'999);
  EXPECT_EQ(net.stack(pc).pending.size(), 1u);
  EXPECT_TRUE(net.stack(pc).arp_outstanding.contains(ip("10.0.0.9")));
  net.run_us(1);
  EXPECT_TRUE(net.stack(pc).pending.empty());
  EXPECT_TRUE(net.stack(pc).arp_outstanding.empty());
  std::vector<uint64_t> requests;
  // Arriving frames have `from` set and are left out, so only the PC's own requests are counted,
  // with times relative to the start of the ping.
  for (const TraceRecord& r : net.records_at(pc, from))
    if (!r.from && std::holds_alternative<ArpPacket>(r.frame->payload)) requests.push_back(r.time - t);
  EXPECT_EQ(requests, (std::vector<uint64_t>{0, 1'000'000, 2'000'000}));
}

TEST(Ipv4Arp, SecondMissWithinASecondSendsNoSecondRequest) {
  IpWorld net;
  const DeviceKey pc = net.add("pc");
  const DeviceKey r1 = net.add("router-2g");
  net.link(pc, 0, r1, 0);
  net.address(pc, 0, "10.0.0.2/24");
  net.address(r1, 0, "10.0.0.1/24");
  net.run_seconds(1);
  const uint64_t from = net.w.trace.next_seq;
  auto udp = [&] {
    return Ipv4Packet{Ipv4Addr{}, ip("10.0.0.9"), 128, 1, UdpDatagram{1025, 9999, UdpData{10}}};
  };
  send_ipv4(net.w, pc, udp());
  net.run_us(500'000);
  send_ipv4(net.w, pc, udp());
  // In all 600 ms have passed since the first miss, less than the second after which a retry is
  // due. A second request could therefore only come from the second packet.
  net.run_us(100'000);
  std::size_t requests = 0;
  for (const TraceRecord& r : net.records_at(pc, from))
    requests += !r.from && std::holds_alternative<ArpPacket>(r.frame->payload);
  EXPECT_EQ(requests, 1u);
  // Both packets wait on the one open request; the second is queued and not dropped.
  EXPECT_EQ(net.stack(pc).pending.size(), 2u);
}

}  // namespace
}  // namespace qmx::test
