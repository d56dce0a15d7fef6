// Local delivery and ICMP errors: UDP without a service, which packets may
// draw an ICMP error at all, and events that name a device without a stack
// or an interface that does not exist.
#include <gtest/gtest.h>

#include "sim/ipv4_fixture.h"
#include "sim/ipv4/ip_output.h"

namespace qmx::test {
namespace {

struct PcAndServer : IpWorld {
  DeviceKey pc = add("pc");
  DeviceKey server = add("server");
  PcAndServer() {
    link(pc, 0, server, 0);
    address(pc, 0, "10.0.0.2/24");
    address(server, 0, "10.0.0.5/24");
    run_seconds(1);
    // Both ARP caches warm, so every test below sees one frame each way.
    EXPECT_EQ(outcome_letters(ping(pc, "10.0.0.5", 1)), "RD");
  }
  // The source is left unset and send_ipv4 fills it in: the quoted header in the port unreachable
  // test shows 10.0.0.2.
  Ipv4Packet udp(std::string_view dst, uint16_t port) {
    return Ipv4Packet{Ipv4Addr{}, ip(dst), 128, 77, UdpDatagram{1025, port, UdpData{12}}};
  }
};

// Each destination gets a fresh network, so the record counts start from the same warm caches. The
// server notes and drops the segment alike in all three cases; only the unicast one sends anything
// back.
TEST(Ipv4LocalDelivery, UdpWithoutAServiceDrawsPortUnreachableOnlyForUnicast) {
  for (std::string_view dst : {"10.0.0.5", "255.255.255.255", "10.0.0.255"}) {
    PcAndServer net;
    const uint64_t from = net.w.trace.next_seq;
    EXPECT_TRUE(send_ipv4(net.w, net.pc, net.udp(dst, 9999)));
    net.run_us(100'000);
    const auto at_server = net.records_at(net.server, from);
    ASSERT_EQ(at_server.size(), 1u) << dst;
    EXPECT_EQ(texts(at_server[0].in_notes).back(), "No service listens on UDP port 9999.");
    EXPECT_TRUE(has_note(at_server[0], "UDP segment, destination port 9999."));
    EXPECT_EQ(dropped(at_server[0]), "No service listens on UDP port 9999.");
    const bool unicast = dst == "10.0.0.5";
    const auto back = net.records_at(net.pc, from);
    // The PC's first record is the UDP frame it sent. A second one exists only if the ICMP error
    // came back, which is why the broadcasts stop at one.
    ASSERT_EQ(back.size(), unicast ? 2u : 1u) << dst;
    if (!unicast) continue;
    const auto& icmp = std::get<IcmpMessage>(std::get<Ipv4Packet>(back[1].frame->payload).payload);
    const auto& unreach = std::get<IcmpDestUnreachable>(icmp);
    EXPECT_EQ(unreach.code, UnreachCode::Port);
    // The error quotes the packet that caused it: both addresses, protocol 17 (UDP) and ports 1025
    // and 9999. The slot that ICMP packets use for their pair of numbers stays empty.
    EXPECT_EQ(unreach.orig, (OrigInfo{ip("10.0.0.2"), ip("10.0.0.5"), 17, std::nullopt, std::pair{1025, 9999}}));
    EXPECT_TRUE(has_note(back[1], "ICMP message for a local application."));
  }
}

struct ThroughRouter : IpWorld {
  DeviceKey pc = add("pc");
  DeviceKey r1 = add("router-2g");
  ThroughRouter() {
    link(pc, 0, r1, 0);
    address(pc, 0, "10.0.0.2/24");
    gateway(pc, "10.0.0.1");
    address(r1, 0, "10.0.0.1/24");
    run_seconds(1);
    // This ping warms both ARP caches. With a cold one the router would drop its ICMP error and
    // send an ARP request, which also leaves out notes and would blur the check on them.
    EXPECT_EQ(outcome_letters(ping(pc, "10.0.0.1", 1)), "RD");
  }
};

// All four packets arrive with TTL 1 and are dropped with the same text. Whether an ICMP error
// really went out shows only in the out notes, which sit on the record of the arriving frame, so
// there is one record either way.
TEST(Ipv4IcmpErrors, NeverAboutAnIcmpErrorNorFromAnUnspecifiedSource) {
  const OrigInfo orig{ip("10.0.0.2"), ip("10.9.9.9"), 1, std::pair{1, 1}, std::nullopt};
  struct Case {
    const char* name;
    Ipv4Packet packet;
    bool answered;
  };
  const std::vector<Case> cases{
      {"echo", {ip("10.0.0.2"), ip("10.9.9.9"), 1, 5, IcmpMessage{IcmpEchoRequest{1, 1, 32}}}, true},
      {"time exceeded", {ip("10.0.0.2"), ip("10.9.9.9"), 1, 5, IcmpMessage{IcmpTimeExceeded{orig}}}, false},
      {"unreachable", {ip("10.0.0.2"), ip("10.9.9.9"), 1, 5, IcmpMessage{IcmpDestUnreachable{UnreachCode::Net, orig}}},
       false},
      {"from 0.0.0.0", {Ipv4Addr{}, ip("10.9.9.9"), 1, 5, IcmpMessage{IcmpEchoRequest{1, 1, 32}}}, false},
  };
  for (const Case& c : cases) {
    ThroughRouter net;
    const uint64_t from = net.w.trace.next_seq;
    // Sent straight to the router's MAC, as a host would after routing it.
    const MacAddr pc_mac = net.stack(net.pc).ifaces[0].mac;
    const MacAddr r1_mac = net.stack(net.r1).ifaces[0].mac;
    // Going past the PC's send path keeps the packets as written; send_ipv4 would fill in the
    // unspecified source that the last case needs.
    net.w.transmit(net.pc, 0, Frame{r1_mac, pc_mac, std::nullopt, c.packet});
    net.run_us(100'000);
    const auto at_r1 = net.records_at(net.r1, from);
    ASSERT_EQ(at_r1.size(), 1u) << c.name;
    EXPECT_EQ(dropped(at_r1[0]), "TTL expired; send ICMP time exceeded.") << c.name;
    EXPECT_EQ(at_r1[0].out_notes.empty(), !c.answered) << c.name;
  }
}

TEST(Ipv4IcmpErrors, NoRouteAnswersNetUnreachableFromTheIngressSide) {
  ThroughRouter net;
  const auto notices = net.ping(net.pc, "172.16.0.1", 1);
  ASSERT_EQ(outcome_letters(notices), "UD");
  const auto& u = std::get<probe::Unreachable>(std::get<notice::PingResult>(notices[0]).result);
  EXPECT_EQ(u.code, UnreachCode::Net);
  EXPECT_EQ(u.from, ip("10.0.0.1"));
  EXPECT_TRUE(any_note(net.records_at(net.r1), "No route to 172.16.0.1; send ICMP destination unreachable."));
}

// Most of these calls have nothing to compare afterwards; the test is that they return without a
// crash. The hub has no IP stack, and 42 and 99 are beyond the PC's interfaces.
TEST(Ipv4Robustness, StacklessDevicesAndMissingInterfacesAreSkipped) {
  ThroughRouter net;
  const DeviceKey hub = net.add("hub");
  net.w.schedule(ev::Ipv4Local{hub, Ipv4Packet{}}, 0);
  net.w.schedule_device_timer(net.pc, timer::ArpRetry{1, ip("10.0.0.9"), 99}, 0);
  // Put in the queue before the reply below arrives, since only a waiting packet exercises the
  // release on a missing interface.
  net.stack(net.pc).pending.push_back(Pending{42, ip("10.0.0.9"), Ipv4Packet{}, 0});
  net.run_us(10);
  EXPECT_FALSE(send_ipv4(net.w, hub, Ipv4Packet{}));
  deliver_ipv4_locally(net.w, hub, 0, Ipv4Packet{});
  receive_on_routed_interface(net.w, net.pc, 99, Frame{});
  output_ipv4(net.w, net.pc, 99, ip("10.0.0.1"), Ipv4Packet{});
  send_frame_on_interface(net.w, net.pc, 99, Frame{});
  send_arp_request(net.w, hub, 0, ip("10.0.0.1"), 1);
  EXPECT_FALSE(ip_interface_is_up(net.w, net.pc, 99));
  EXPECT_FALSE(ip_interface_is_up(net.w, hub, 0));
  // The released packet names an interface that is gone: skipped.
  ArpPacket reply{ArpOp::Reply, MacAddr{{2, 0, 0, 0, 0, 9}}, ip("10.0.0.9"), net.stack(net.pc).ifaces[0].mac,
                  ip("10.0.0.2")};
  arp_received(net.w, net.pc, 0, reply);
  // The packet can't be sent, but it must still leave the queue, or it would wait there for good.
  EXPECT_TRUE(net.stack(net.pc).pending.empty());
  // Lets anything the calls above may have scheduled run as well.
  net.run_seconds(5);
}

}  // namespace
}  // namespace qmx::test
