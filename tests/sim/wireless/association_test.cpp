// Station association end to end: stations and access points from the
// palette, set down at chosen distances, joined by the per-second tick.
#include <gtest/gtest.h>

#include "sim/wireless/wireless_fixture.h"

namespace qmx::test {
namespace {

// AP1 offers "Lab" with WPA2-Personal 50 m around it; a laptop stands 25 m off.
struct Lab : RadioWorld {
  DeviceKey ap1 = at("ap", 10, 10);
  DeviceKey laptop = at("laptop-wifi", 35, 10);
  Lab() { offer(ap1, "Lab", WlanSecurity::Wpa2Psk, "correct horse"); }
};

TEST(Association, Wpa2PersonalJoinsOnlyWithTheRightPassphrase) {
  Lab net;
  net.profile(net.laptop, "Lab", WlanSecurity::Wpa2Psk, "wrong horse");
  net.run_seconds(3);
  EXPECT_FALSE(net.joined(net.laptop));

  net.profile(net.laptop, "Lab", WlanSecurity::Wpa2Psk, "correct horse");
  net.run_us(1'000'000);
  ASSERT_EQ(net.joined(net.laptop), net.ap1);
  const auto assoc = associated_access_point(net.w, net.laptop);
  EXPECT_EQ(assoc->second, "Lab");
  // A wireless link on the AP's first association port, and it carries frames.
  const Device& ap = net.w.device(net.ap1);
  const auto port = station_radio_port(net.w.device(net.laptop));
  const auto peer = net.w.peer_port(PortRef{net.laptop, *port});
  EXPECT_EQ(ap.ports[peer->port].name.to_text(), "Wireless0/1");
  const auto link = net.w.port_link(PortRef{net.laptop, *port});
  EXPECT_TRUE(std::holds_alternative<cable::Wireless>(link->second->cable));
  EXPECT_TRUE(link->second->up);
}

TEST(Association, SecurityCheckCases) {
  struct Case {
    const char* name;
    WlanSecurity ap_sec;
    std::string ap_pass;
    WlanSecurity st_sec;
    std::string st_pass;
    SecurityVerdict want;
  };
  const Case cases[] = {
      {"open joins open", WlanSecurity::Open, "", WlanSecurity::Open, "", SecurityVerdict::Accept},
      {"equal passphrases", WlanSecurity::Wpa2Psk, "password1", WlanSecurity::Wpa2Psk, "password1",
       SecurityVerdict::Accept},
      {"empty on both sides", WlanSecurity::Wpa2Psk, "", WlanSecurity::Wpa2Psk, "", SecurityVerdict::Reject},
      {"a prefix of it", WlanSecurity::Wpa2Psk, "password1", WlanSecurity::Wpa2Psk, "password",
       SecurityVerdict::Reject},
      {"case matters", WlanSecurity::Wpa2Psk, "password1", WlanSecurity::Wpa2Psk, "Password1",
       SecurityVerdict::Reject},
      {"open profile, personal WLAN", WlanSecurity::Wpa2Psk, "password1", WlanSecurity::Open, "",
       SecurityVerdict::Reject},
      {"personal profile, open WLAN", WlanSecurity::Open, "", WlanSecurity::Wpa2Psk, "password1",
       SecurityVerdict::Reject},
      {"enterprise WLAN without a server", WlanSecurity::Wpa2Enterprise, "", WlanSecurity::Wpa2Enterprise, "",
       SecurityVerdict::Reject},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RadioWorld net;
    const DeviceKey ap = net.at("ap", 10, 10);
    WlanCandidate cand;
    cand.ap = ap;
    cand.wlan.ssid = "Lab";
    cand.wlan.security = c.ap_sec;
    cand.wlan.passphrase = c.ap_pass;
    Station st;
    st.ssid = "Lab";
    st.security = c.st_sec;
    st.passphrase = c.st_pass;
    EXPECT_EQ(wlan_security_check(net.w, MacAddr{}, st, cand), c.want);
  }
}

TEST(Association, RangeIsInclusiveAndCandidatesComeNearestFirst) {
  RadioWorld net;
  const DeviceKey st = net.at("tablet", 10, 10);
  const DeviceKey edge = net.at("ap", 60, 10);        // exactly 50 m
  const DeviceKey beyond = net.at("ap", 10, 60.001f);  // a millimetre more
  const DeviceKey near_a = net.at("ap", 20, 10);
  const DeviceKey near_b = net.at("ap", 10, 20);  // as near, later in the table
  for (DeviceKey ap : {edge, beyond, near_a, near_b}) net.offer(ap, "Lab");
  const auto c = wireless_candidates(net.w, st);
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[0].ap, near_a);
  EXPECT_EQ(c[1].ap, near_b);
  EXPECT_EQ(c[2].ap, edge);
  EXPECT_EQ(c[2].distance, 50.0f);
  EXPECT_EQ(c[2].range, 50.0f);
  // The tie goes to the earlier device.
  net.profile(st, "Lab");
  EXPECT_EQ(net.joined(st), near_a);
}

TEST(Association, TheLinkFollowsTheAccessPoint) {
  Lab net;
  net.profile(net.laptop, "Lab", WlanSecurity::Wpa2Psk, "correct horse");
  ASSERT_EQ(net.joined(net.laptop), net.ap1);

  // Walking out of range: the link stays until the next run, then goes.
  net.w.device(net.laptop).phys_pos = Point{100, 10};
  EXPECT_TRUE(net.joined(net.laptop));
  net.run_seconds(1);
  EXPECT_FALSE(net.joined(net.laptop));

  // Back in range it joins again; a changed passphrase on the AP drops it
  // at once, and the radio switched off is never joined.
  net.w.device(net.laptop).phys_pos = Point{35, 10};
  net.run_seconds(1);
  ASSERT_TRUE(net.joined(net.laptop));
  net.offer(net.ap1, "Lab", WlanSecurity::Wpa2Psk, "another horse");
  EXPECT_FALSE(net.joined(net.laptop));
  ApRadio off = *net.w.device(net.ap1).wireless.ap;
  off.wlan.passphrase = "correct horse";
  off.enabled = false;
  set_ap_radio(net.w, net.ap1, off);
  net.run_seconds(2);
  EXPECT_FALSE(net.joined(net.laptop));
}

TEST(Association, AnEmptySsidOrADownRadioNeverStartsOne) {
  Lab net;
  net.offer(net.ap1, "Lab");
  net.profile(net.laptop, "");
  net.run_seconds(2);
  EXPECT_FALSE(net.joined(net.laptop));

  Device& d = net.w.device(net.laptop);
  d.ports[*station_radio_port(d)].admin_up = false;
  d.wireless.station->ssid = "Lab";
  net.run_seconds(2);
  EXPECT_FALSE(net.joined(net.laptop));
}

TEST(Association, ASeventeenthStationFindsNoFreePort) {
  RadioWorld net;
  const DeviceKey ap = net.at("ap", 10, 10);
  net.offer(ap, "Lab");
  std::vector<DeviceKey> stations;
  for (int i = 0; i < 17; ++i) stations.push_back(net.at("smartphone", 11.0f + float(i), 12));
  for (DeviceKey s : stations) net.profile(s, "Lab");
  for (int i = 0; i < 16; ++i) EXPECT_EQ(net.joined(stations[std::size_t(i)]), ap) << i;
  EXPECT_FALSE(net.joined(stations[16]));

  // A port freed is taken at the waiting station's next run.
  net.profile(stations[0], "Elsewhere");
  net.run_seconds(1);
  EXPECT_EQ(net.joined(stations[16]), ap);
}

// WPA2-Enterprise on two stand-alone APs asking the RADIUS server at
// 10.0.0.9 with their own management addresses.
struct Enterprise : RadioWorld {
  DeviceKey near_ap = at("ap", 10, 10);
  DeviceKey far_ap = at("ap", 40, 10);
  DeviceKey st = at("laptop-wifi", 20, 10);
  Enterprise() {
    for (DeviceKey ap : {near_ap, far_ap}) {
      ApRadio r;
      r.wlan.ssid = "Corp";
      r.wlan.security = WlanSecurity::Wpa2Enterprise;
      r.wlan.radius = ip("10.0.0.9");
      r.wlan.radius_secret = "s3cret";
      set_ap_radio(w, ap, r);
    }
    address(near_ap, 0, "10.0.0.2/24");
    address(far_ap, 0, "10.0.0.3/24");
    Station s;
    s.ssid = "Corp";
    s.security = WlanSecurity::Wpa2Enterprise;
    s.username = "alice";
    s.password = "wonder";
    set_station_config(w, st, s);
  }
  const std::vector<PendingAuth>& pending(DeviceKey ap) { return w.device(ap).wireless.pending_auth; }
  RadiusMessage answer(RadiusCode code) {
    RadiusMessage m;
    m.code = code;
    m.id = pending(near_ap).at(0).radius_id;
    return m;
  }
};

TEST(Association, EnterpriseJoinsOnlyAfterTheAccept) {
  Enterprise net;
  ASSERT_EQ(net.pending(net.near_ap).size(), 1u);
  const PendingAuth& p = net.pending(net.near_ap)[0];
  EXPECT_EQ(p.username, "alice");
  EXPECT_EQ(p.ssid, "Corp");
  EXPECT_EQ(p.radius_id, 1);
  EXPECT_EQ(p.mac, net.w.device(net.st).ports[*station_radio_port(net.w.device(net.st))].mac);
  // The farther AP is not asked while the nearer one waits.
  net.run_seconds(2);
  EXPECT_FALSE(net.joined(net.st));
  EXPECT_TRUE(net.pending(net.far_ap).empty());
  EXPECT_EQ(net.pending(net.near_ap).size(), 1u);

  EXPECT_FALSE(wireless_radius_answer(net.w, net.near_ap, RadiusMessage{RadiusCode::AccessAccept, 77}));
  EXPECT_TRUE(wireless_radius_answer(net.w, net.near_ap, net.answer(RadiusCode::AccessAccept)));
  EXPECT_EQ(net.joined(net.st), net.near_ap);
  EXPECT_TRUE(net.pending(net.near_ap).empty());
  net.run_seconds(3);
  EXPECT_EQ(net.joined(net.st), net.near_ap);

  // New radio settings forget the admission: the next run asks again.
  ApRadio r = *net.w.device(net.near_ap).wireless.ap;
  r.channel = 11;
  set_ap_radio(net.w, net.near_ap, r);
  EXPECT_FALSE(net.joined(net.st));
  ASSERT_EQ(net.pending(net.near_ap).size(), 1u);
  EXPECT_EQ(net.pending(net.near_ap)[0].radius_id, 2);
}

TEST(Association, EnterpriseUnansweredAsksAgainAfterThreeSecondsAndARejectHoldsFive) {
  Enterprise net;
  net.run_us(2'500'000);
  EXPECT_EQ(net.pending(net.near_ap).at(0).radius_id, 1);
  net.run_us(1'000'000);
  EXPECT_EQ(net.pending(net.near_ap).at(0).radius_id, 2);

  ASSERT_TRUE(wireless_radius_answer(net.w, net.near_ap, net.answer(RadiusCode::AccessReject)));
  EXPECT_EQ(net.pending(net.near_ap).at(0).state, PendingAuthState::Rejected);
  // Rejected by the near AP, the station tries the farther one meanwhile.
  net.run_us(4'500'000);
  EXPECT_FALSE(net.joined(net.st));
  EXPECT_EQ(net.pending(net.near_ap).at(0).state, PendingAuthState::Rejected);
  EXPECT_EQ(net.pending(net.far_ap).size(), 1u);
  net.run_us(1'500'000);
  EXPECT_EQ(net.pending(net.near_ap).at(0).state, PendingAuthState::Pending);
  EXPECT_EQ(net.pending(net.near_ap).at(0).radius_id, 3);
}

}  // namespace
}  // namespace qmx::test
