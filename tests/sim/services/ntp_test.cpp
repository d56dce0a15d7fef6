// NTP between a router, a second router and a server: synchronisation, the
// polling rhythm and the loss of a silent server, which server a client
// keeps, masters, refusals, and the "*" of log timestamps.
#include "sim/services/ntp/ntp.h"

#include <gtest/gtest.h>

#include <limits>

#include "sim/devices/device_log.h"
#include "sim/hooks.h"
#include "sim/ipv4_fixture.h"
#include "sim/kernel/clock.h"
#include "sim/services/applications/udp_service.h"

namespace qmx::test {
namespace {

struct Timed : IpWorld {
  DeviceKey r1 = add("router-2g");
  DeviceKey r2 = add("router-2g");
  DeviceKey server = add("server");
  Timed() {
    link(r1, 0, server, 0);
    link(r1, 1, r2, 0);
    address(r1, 0, "10.0.0.1/24");
    address(r1, 1, "10.1.0.1/24");
    address(r2, 0, "10.1.0.2/24");
    address(server, 0, "10.0.0.5/24");
    run_seconds(1);
  }
  NtpClientState& client(DeviceKey dev) { return w.device(dev).ntp_client; }
  // The world has one clock in microseconds. A device's own time is derived from that clock and
  // the device's offset, so synchronising moves the offset and leaves the shared clock alone.
  int64_t now_ms(DeviceKey dev) { return device_time_ms(w.clock, w.device(dev).clock.offset_ms); }
  // A reply as the UDP delivery hands it over.
  void reply(DeviceKey dev, std::string_view from, uint8_t stratum, int64_t transmit_ms = 0) {
    // Calls the receiver directly instead of sending over a link, which lets a test choose the
    // stratum and the time and needs no such server to exist. The destination is r1's address, so
    // pass r1 as dev.
    Ipv4Packet packet{ip(from), ip("10.0.0.1"), 64, 1, UdpDatagram{123, 123, UdpData{}}};
    ntp_message_received(w, dev, packet,
                         NtpMessage{NtpMode::Server, stratum, ip("127.127.1.1"), transmit_ms});
  }
};

TEST(Ntp, ARouterTakesTheServersTimeAndItsStratumPlusOne) {
  Timed net;
  net.w.device(net.r1).ios.ntp.servers = {ip("10.0.0.5")};
  net.w.device(net.r1).ios.logging.timestamps = true;
  EXPECT_EQ(log_timestamp(net.w, net.r1, "x").front(), '*');
  net.run_seconds(3);
  const NtpClientState& c = net.client(net.r1);
  ASSERT_TRUE(c.synced);
  EXPECT_EQ(c.sync_server, ip("10.0.0.5"));
  // The server is stratum 1, so r1 becomes 2 and r2 behind it 3.
  EXPECT_EQ(c.sync_stratum, 2);
  // Reach is NTP's record of recent answers kept as bits, the newest lowest; one answered request
  // gives 1.
  EXPECT_EQ(net.client(net.r1).peer(ip("10.0.0.5"))->reach, 1);
  EXPECT_NEAR(static_cast<double>(net.now_ms(net.r1)), static_cast<double>(net.now_ms(net.server)), 50.0);
  EXPECT_TRUE(udp_service_listening(net.w, net.r1, 123));
  EXPECT_EQ(log_timestamp(net.w, net.r1, "x").substr(0, 4), "Jan ");

  // The second router hears the first one's stratum and moves one below it.
  net.w.device(net.r2).ios.ntp.servers = {ip("10.1.0.1")};
  net.run_seconds(3);
  EXPECT_TRUE(net.client(net.r2).synced);
  EXPECT_EQ(net.client(net.r2).sync_stratum, 3);
}

TEST(Ntp, ASilentServerIsLostAfterEightUnansweredRequests) {
  Timed net;
  net.w.device(net.r1).ios.ntp.servers = {ip("10.0.0.5")};
  net.run_seconds(3);
  ASSERT_TRUE(net.client(net.r1).synced);
  // The time of the first request, the one that was answered. The run below stops half a second
  // before sent + 576 s, still synchronised after eight unanswered requests, and the two seconds
  // after it carry the clock past the tenth.
  const uint64_t sent = *net.client(net.r1).peer(ip("10.0.0.5"))->sent;
  net.w.set_power(net.server, false);
  // Requests 2 to 9 go unanswered; the tenth, 9 × 64 s after the first, ends
  // synchronisation.
  net.run_us(sent + 9 * 64'000'000 - net.w.clock - 500'000);
  EXPECT_TRUE(net.client(net.r1).synced);
  net.run_seconds(2);
  EXPECT_FALSE(net.client(net.r1).synced);
  EXPECT_EQ(net.client(net.r1).peer(ip("10.0.0.5"))->reach, 0);
  EXPECT_FALSE(udp_service_listening(net.w, net.r1, 123));
}

TEST(Ntp, ASilentPeerIsAskedEverySecondAndAnAnsweringOneEvery64) {
  Timed net;
  net.w.device(net.r1).ios.ntp.servers = {ip("10.0.0.9"), ip("10.0.0.5")};
  net.run_seconds(5);
  ASSERT_TRUE(net.client(net.r1).synced);
  const auto asked = [&](uint64_t seconds) {
    const uint64_t from = net.w.trace.next_seq;
    net.run_seconds(seconds);
    std::pair<int, int> n{0, 0};
    for (const TraceRecord& r : net.records_at(net.r1, from)) {
      if (has_note(r, "NTP: ask 10.0.0.9 for the time.")) ++n.first;
      if (has_note(r, "NTP: ask 10.0.0.5 for the time.")) ++n.second;
    }
    return n;
  };
  const auto [silent, answering] = asked(55);
  EXPECT_GE(silent, 50);
  EXPECT_EQ(answering, 0);
  EXPECT_EQ(asked(10).second, 1);
  // Taking a server out of the configuration forgets it at the next tick,
  // and with it the synchronisation it gave.
  net.w.device(net.r1).ios.ntp.servers = {ip("10.0.0.9")};
  net.run_seconds(2);
  EXPECT_EQ(net.client(net.r1).peer(ip("10.0.0.5")), nullptr);
  EXPECT_FALSE(net.client(net.r1).synced);
}

TEST(Ntp, AClientKeepsItsServerUnlessABetterStratumAnswers) {
  struct Case {
    uint8_t other;
    bool switches;
  };
  // The first server answers with stratum 2. An equal 2 does not take over, only the lower 1 does;
  // 16 is NTP's value for an unsynchronised clock.
  for (const Case c : {Case{2, false}, Case{3, false}, Case{1, true}, Case{15, false}, Case{16, false}}) {
    Timed net;
    net.w.device(net.r1).ios.ntp.servers = {ip("10.0.0.7"), ip("10.0.0.8")};
    NtpClientState& cl = net.client(net.r1);
    // The peers are planted by hand and marked as awaiting, because a reply to a peer with no
    // request outstanding is ignored.
    cl.peers = {{ip("10.0.0.7"), NtpPeer{}}, {ip("10.0.0.8"), NtpPeer{}}};
    for (auto& [addr, p] : cl.peers) p.awaiting = true;
    net.reply(net.r1, "10.0.0.7", 2, 1'000'000);
    ASSERT_TRUE(cl.synced);
    net.reply(net.r1, "10.0.0.8", c.other, 5'000'000);
    EXPECT_EQ(cl.sync_server, ip(c.switches ? "10.0.0.8" : "10.0.0.7")) << int{c.other};
    // Every reply counts as an answer, whether or not its time is taken.
    EXPECT_EQ(cl.peer(ip("10.0.0.8"))->reach, 1) << int{c.other};
  }
}

TEST(Ntp, RepliesNobodyAskedForChangeNothing) {
  Timed net;
  net.w.device(net.r1).ios.ntp.servers = {ip("10.0.0.7")};
  net.client(net.r1).peers = {{ip("10.0.0.7"), NtpPeer{}}};
  const int64_t offset = net.w.device(net.r1).clock.offset_ms;
  net.reply(net.r1, "10.0.0.7", 1, 1'000'000);   // nothing outstanding
  net.reply(net.r1, "10.0.0.99", 1, 1'000'000);  // not configured
  EXPECT_FALSE(net.client(net.r1).synced);
  EXPECT_EQ(net.w.device(net.r1).clock.offset_ms, offset);
  EXPECT_EQ(net.client(net.r1).peer(ip("10.0.0.7"))->reach, 0);
}

TEST(Ntp, AnyTransmitTimeSetsTheClockWithoutOverflow) {
  for (const int64_t t :
       {std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), int64_t{0}}) {
    Timed net;
    // With over 100 s on the clock, the offset that makes the device show the transmit time is
    // that time less the elapsed milliseconds. Starting from the smallest int64 this difference
    // does not fit, so a plain subtraction would overflow. For 0 the device must read exactly 0.
    net.run_seconds(100);
    net.w.device(net.r1).ios.ntp.servers = {ip("10.0.0.7")};
    net.client(net.r1).peers = {{ip("10.0.0.7"), NtpPeer{}}};
    net.client(net.r1).peers[0].second.awaiting = true;
    net.reply(net.r1, "10.0.0.7", 1, t);
    EXPECT_TRUE(net.client(net.r1).synced);
    if (t == 0) {
      EXPECT_EQ(net.now_ms(net.r1), 0);
    }
  }
}

TEST(Ntp, AMasterServesItsStratumAndKeepsItsOwnTime) {
  Timed net;
  Device& r1 = net.w.device(net.r1);
  // A master counts as having the time at once, hence no * before anything has run. It still polls
  // its server and records stratum 1 for it, but takes neither its time nor a synchronised state;
  // r2 becomes 3 + 1 = 4.
  r1.ios.ntp.master = 3;
  r1.ios.ntp.servers = {ip("10.0.0.5")};
  r1.ios.logging.timestamps = true;
  EXPECT_NE(log_timestamp(net.w, net.r1, "x").front(), '*');
  const int64_t offset = r1.clock.offset_ms;
  net.w.device(net.r2).ios.ntp.servers = {ip("10.1.0.1")};
  net.run_seconds(3);
  EXPECT_EQ(net.w.device(net.r1).clock.offset_ms, offset);
  EXPECT_FALSE(net.client(net.r1).synced);
  EXPECT_EQ(net.client(net.r1).peer(ip("10.0.0.5"))->stratum, 1);
  EXPECT_EQ(net.client(net.r2).sync_stratum, 4);
}

TEST(Ntp, DevicesWithNoTimeToServeRefuseRequests) {
  Timed net;
  // Switching off the server's NTP starves the whole chain: the server refuses r1, and r1, never
  // synchronised, refuses r2. Both refusals are looked for in the trace, since the unsynchronised
  // clients alone would not show why they got no time.
  net.w.device(net.server).services.ntp_on = false;
  net.w.device(net.r2).ios.ntp.servers = {ip("10.1.0.1")};
  net.w.device(net.r1).ios.ntp.servers = {ip("10.0.0.5")};
  const uint64_t from = net.w.trace.next_seq;
  net.run_seconds(3);
  EXPECT_FALSE(net.client(net.r1).synced);
  EXPECT_FALSE(net.client(net.r2).synced);
  const std::string refusal = "NTP request, but this device has no time to serve (not synchronised).";
  bool r1_refused = false;
  bool server_refused = false;
  for (const TraceRecord& r : net.records_at(net.r1, from)) r1_refused |= dropped(r) == refusal;
  for (const TraceRecord& r : net.records_at(net.server, from)) server_refused |= dropped(r) == refusal;
  EXPECT_TRUE(r1_refused);
  EXPECT_TRUE(server_refused);
  EXPECT_FALSE(udp_service_listening(net.w, net.server, 123));
}

}  // namespace
}  // namespace qmx::test
