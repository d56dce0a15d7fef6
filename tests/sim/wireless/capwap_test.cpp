// Lightweight access points under a controller: discovery, join and echo
// over the real network, the WLANs they serve, and what happens when the
// controller goes quiet.
#include <gtest/gtest.h>

#include "sim/services/dhcp/dhcp_client.h"
#include "sim/wireless/wireless_fixture.h"

namespace qmx::test {
namespace {

// Checks how an access point finds, joins, follows and leaves a controller, running the whole
// simulated network instead of stubs. The tests share one small campus and advance the world's
// clock, then read two kinds of evidence: the wireless state held by the devices and the note
// texts in the trace. Simulated time must pass between a change and its check, because addresses,
// joins and new WLAN lists travel as frames. The phone serves as an outside witness: it can link
// only while the access point offers a WLAN matching its profile.
Wlan corp() {
  Wlan w;
  w.ssid = "Corp";
  w.security = WlanSecurity::Wpa2Psk;
  w.passphrase = "corporate1";
  return w;
}

// R1 hands out 10.0.0.0/24 with the controller 10.0.0.5; WLC1 sits at
// 10.0.0.5 and LAP1 takes its address by DHCP, all on one switch.
struct Campus : RadioWorld {
  DeviceKey r1 = at("router-2g", 0, 0);
  DeviceKey s1 = at("switch-24", 0, 0);
  DeviceKey wlc = at("wlc", 0, 0);
  DeviceKey lap = at("lap", 10, 10);
  DeviceKey phone = at("smartphone", 20, 10);
  // Passing false leaves the controller address out of the DHCP pool, so the access point gets an
  // address but learns no controller with it.
  explicit Campus(bool with_wlc_option = true) {
    w.device(wlc).name = "WLC1";
    w.device(lap).name = "LAP1";
    link(r1, 0, s1, 0);
    link(wlc, 0, s1, 1);
    link(lap, 0, s1, 2);
    address(r1, 0, "10.0.0.1/24");
    address(wlc, 0, "10.0.0.5/24");
    Services& s = w.device(r1).services;
    // The excluded range keeps the pool from leasing the fixed addresses .1 and .5, which would
    // otherwise clash with the router and the controller.
    s.dhcp_excluded = {{ip("10.0.0.1"), ip("10.0.0.10")}};
    DhcpPool pool;
    pool.name = "APS";
    pool.network = cidr("10.0.0.0/24");
    pool.default_router = ip("10.0.0.1");
    if (with_wlc_option) pool.wlc = ip("10.0.0.5");
    s.dhcp_pools = {pool};
    set_controller_wlans(w, wlc, {corp()});
    Station st;
    st.ssid = "Corp";
    st.security = WlanSecurity::Wpa2Psk;
    st.passphrase = "corporate1";
    set_station_config(w, phone, st);
  }
  const Lap& lap_part() { return *w.device(lap).wireless.lap; }
  // The destinations of the Discovery Requests LAP1 sent since `from`.
  std::vector<std::string> discoveries(uint64_t from = 0) {
    std::vector<std::string> out;
    // Matching on the prefix keeps the destination in the returned text, so callers compare whole
    // notes such as one ending in 10.0.0.5.
    for (const std::string& n : notes(lap, from))
      if (n.starts_with("CAPWAP: send Discovery Request to ")) out.push_back(n);
    return out;
  }
};

TEST(Capwap, AnApJoinsTheControllerDhcpNamedAndServesItsWlans) {
  Campus net;
  // No simulated time has been run yet, so an access point that has not joined must serve nothing.
  EXPECT_TRUE(served_wlans(net.w, net.lap).empty());
  net.run_seconds(20);
  ASSERT_TRUE(net.lap_part().joined);
  EXPECT_EQ(net.lap_part().learned_controller, ip("10.0.0.5"));
  EXPECT_EQ(net.lap_part().joined->name, "WLC1");
  EXPECT_EQ(net.lap_part().joined->address, ip("10.0.0.5"));
  EXPECT_EQ(served_wlans(net.w, net.lap), std::vector<Wlan>{corp()});
  EXPECT_TRUE(net.noted("CAPWAP: send Discovery Request to 10.0.0.5.", net.lap));
  EXPECT_TRUE(net.noted("CAPWAP: controller WLC1 answered; ask to join.", net.lap));
  EXPECT_TRUE(net.noted("CAPWAP: LAP1 joins this controller.", net.wlc));
  EXPECT_TRUE(net.noted("CAPWAP: joined WLC1; serve 1 WLAN(s).", net.lap));
  const auto& aps = net.w.device(net.wlc).wireless.controller->aps;
  ASSERT_EQ(aps.size(), 1u);
  EXPECT_EQ(aps[0].name, "LAP1");
  EXPECT_EQ(aps[0].mac, net.w.device(net.lap).base_mac);
  // The phone's profile matches Corp, and LAP1 is the only access point here, so this link shows
  // that the controller's WLAN is really on the air.
  EXPECT_EQ(net.joined(net.phone), net.lap);
}

TEST(Capwap, ConfiguredControllerBeatsLearnedWhichBeatsBroadcast) {
  {
    Campus net(false);
    net.run_seconds(8);
    ASSERT_FALSE(net.discoveries().empty());
    // Only the first request is compared, since eight seconds may hold more than one.
    EXPECT_EQ(net.discoveries()[0], "CAPWAP: send Discovery Request to 255.255.255.255.");
    // A broadcast in the controller's own domain still finds it.
    net.run_seconds(10);
    EXPECT_TRUE(net.lap_part().joined);
  }
  {
    Campus net;
    net.w.device(net.lap).wireless.lap->controller = ip("10.0.0.77");
    net.run_seconds(12);
    const auto sent = net.discoveries();
    ASSERT_GE(sent.size(), 2u);
    for (const std::string& s : sent) EXPECT_EQ(s, "CAPWAP: send Discovery Request to 10.0.0.77.");
    EXPECT_FALSE(net.lap_part().joined);
  }
}

TEST(Capwap, AQuietControllerIsLeftAfterThreeUnansweredEchoes) {
  Campus net;
  net.run_seconds(20);
  ASSERT_TRUE(net.lap_part().joined);
  ASSERT_TRUE(net.joined(net.phone));
  // Wait for an answered echo, then switch the controller off.
  uint64_t answered = net.lap_part().joined->last_echo;
  while (net.lap_part().joined->last_echo == answered) net.run_us(100'000);
  // One more step gives the answer time to arrive and bring the missed count back to zero. Without
  // it the controller could be switched off with an echo still open, and the timings below would
  // shift.
  net.run_us(100'000);
  ASSERT_EQ(net.lap_part().joined->missed, 0);
  // This field holds the time of the last echo sent, not of the last answer: it keeps moving after
  // the controller is off. It is the zero point for the times below.
  answered = net.lap_part().joined->last_echo;
  net.w.set_power(net.wlc, false);

  std::vector<uint64_t> echoes;
  // The 30-second bound ends the loop even if the access point never gives up, so a regression
  // fails the checks instead of hanging.
  while (net.lap_part().joined && net.w.clock < answered + 30'000'000) {
    const uint64_t before = net.lap_part().joined->last_echo;
    net.run_us(100'000);
    // The step just run may have cleared the join state, so it is tested again before being read.
    if (net.lap_part().joined && net.lap_part().joined->last_echo != before)
      echoes.push_back((net.lap_part().joined->last_echo - answered) / 1'000'000);
  }
  EXPECT_EQ(echoes, (std::vector<uint64_t>{5, 10, 15}));
  EXPECT_FALSE(net.lap_part().joined);
  // Echoes go out 5, 10 and 15 seconds after the answered one, and at 20 the access point leaves
  // instead of sending a fourth. The upper limit of 21 leaves room for the 100 ms steps of the
  // loop.
  EXPECT_GE(net.w.clock, answered + 20'000'000);
  EXPECT_LT(net.w.clock, answered + 21'000'000);
  EXPECT_TRUE(served_wlans(net.w, net.lap).empty());
  EXPECT_FALSE(net.joined(net.phone));
}

TEST(Capwap, ANewWlanListReachesTheApWithinFiveSeconds) {
  Campus net;
  net.run_seconds(20);
  ASSERT_TRUE(net.joined(net.phone));
  // An unchanged list keeps the association.
  net.run_seconds(6);
  EXPECT_TRUE(net.joined(net.phone));

  Wlan guest;
  guest.ssid = "Guest";
  set_controller_wlans(net.w, net.wlc, {guest});
  // Six seconds covers a full five-second echo interval, wherever in that interval the list was
  // changed.
  net.run_seconds(6);
  EXPECT_EQ(served_wlans(net.w, net.lap), std::vector<Wlan>{guest});
  // The phone is still set up for Corp, which is no longer served, so it must lose its link.
  EXPECT_FALSE(net.joined(net.phone));
}

TEST(Capwap, MessagesAtTheWrongDeviceOrWithoutAnAddressAreNotedAndDropped) {
  Campus net;
  net.run_seconds(20);
  // Notes are searched from this sequence number on, so nothing from the normal join can satisfy
  // the checks.
  const uint64_t from = net.w.trace.next_seq;
  // A PC in the same LAN answers nothing.
  const DeviceKey pc = net.at("pc", 0, 0);
  net.link(pc, 0, net.s1, 3);
  net.address(pc, 0, "10.0.0.50/24");
  net.run_seconds(5);
  capwap_send(net.w, pc, ip("10.0.0.50"), ip("10.0.0.5"), CapwapEchoRequest{});
  capwap_send(net.w, net.wlc, ip("10.0.0.5"), ip("10.0.0.50"), CapwapDiscoveryRequest{});
  net.run_seconds(1);
  EXPECT_TRUE(net.noted("Echo from an AP that has not joined; ignored.", net.wlc, from));
  EXPECT_TRUE(net.noted("CAPWAP message not for this kind of device; ignored.", pc, from));

  // An AP without an address (only link-local) takes nothing.
  Campus bare(false);
  bare.w.device(bare.r1).services.dhcp_pools.clear();
  bare.run_seconds(1);
  // The message is handed straight to the receiver, bypassing the network, because no frame could
  // be routed to an access point without an address. Its content is a complete acceptance, so only
  // the missing address can be the reason for refusing it.
  capwap_message_received(bare.w, bare.lap, ip("10.0.0.5"), CapwapJoinResponse{"WLC1", {corp()}});
  EXPECT_FALSE(bare.lap_part().joined);
}

TEST(Capwap, AFailedDhcpClientIsRetriedInTheFirstSecondOfEachTenSecondPeriod) {
  Campus net;
  net.w.device(net.r1).services.dhcp_pools.clear();
  std::vector<uint64_t> restarts;
  DhcpState was = DhcpState::Idle;
  bool link_local_seen = false;
  while (net.w.clock < 45'000'000) {
    net.run_us(100'000);
    const IpStack& ip_lap = net.stack(net.lap);
    const DhcpState now = ip_lap.dhcp_client.state;
    // A restart shows as Failed in one sample and Selecting in the next. Times are kept in tenths
    // of a second, matching the 100 ms sampling step.
    if (was == DhcpState::Failed && now == DhcpState::Selecting) restarts.push_back(net.w.clock / 100'000);
    if (ip_lap.ifaces[0].v4 && ip_lap.ifaces[0].v4->addr.octets()[0] == 169) link_local_seen = true;
    was = now;
  }
  EXPECT_TRUE(link_local_seen);
  ASSERT_GE(restarts.size(), 2u);
  // Ten-second periods apart, within their first second.
  for (uint64_t tenth : restarts) EXPECT_LT(tenth % 100, 10u) << tenth;
  // A link-local address must not count as an address for discovery, so nothing was sent in all
  // this time.
  EXPECT_TRUE(net.discoveries().empty());

  // Once the server is back, a retry brings the AP an address and a controller.
  DhcpPool pool;
  pool.name = "APS";
  pool.network = cidr("10.0.0.0/24");
  pool.wlc = ip("10.0.0.5");
  // Only the pools are replaced; the excluded range set by the campus still protects .1 to .10.
  net.w.device(net.r1).services.dhcp_pools = {pool};
  net.run_seconds(40);
  EXPECT_TRUE(net.lap_part().joined);
}

}  // namespace
}  // namespace qmx::test
