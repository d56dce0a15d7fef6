// The wireless pages' forms over a real world: the WLAN form's checks, the
// address parsers, the PC Wireless profile buttons, the access point,
// controller, home router and cloud buttons, and that a refused button
// writes nothing.
#include <gtest/gtest.h>

#include "gui/device_tabs/wireless_forms.h"
#include "sim/kernel/world.h"
#include "sim/wireless/capwap.h"
#include "sim/wireless/wireless.h"

namespace qmx {
namespace {

// For literals known to be valid: the result is dereferenced without a check.
Ipv4Addr ip(std::string_view t) { return *Ipv4Addr::parse(t); }

TEST(WlanFormTest, ConversionChecksInOrder) {
  struct Case {
    const char* name;
    WlanForm form;
    const char* error;  // empty: accepted
  };
  // Eleven euro signs (33 bytes) and twenty e-acutes (40 bytes).
  const std::string three_byte_11 =
      "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC"
      "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC";
  // Counted as characters (20) or as bytes (40), this lies within the passphrase's 8 to 63, so the
  // case shows that non-ASCII text is accepted. The euro signs above do settle the unit for the
  // SSID: 11 characters are refused because they take 33 bytes.
  const std::string two_byte_20 =
      "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
      "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";
  // The form's fields run SSID, passphrase, RADIUS address, RADIUS secret, security. In the
  // "RADIUS address first" case both the address and the secret are bad, and the address error
  // must win.
  const Case cases[] = {
      {"33 letters", {std::string(33, 'a'), "", "", "", WlanSecurity::Open}, "The SSID must be 1 to 32 characters."},
      {"33 bytes", {three_byte_11, "", "", "", WlanSecurity::Open}, "The SSID must be 1 to 32 characters."},
      {"spaces only", {"   ", "", "", "", WlanSecurity::Open}, "The SSID must be 1 to 32 characters."},
      {"32 letters", {std::string(32, 'a'), "", "", "", WlanSecurity::Open}, ""},
      {"7-character passphrase", {"Lab", "1234567", "", "", WlanSecurity::Wpa2Psk},
       "A WPA2 passphrase is 8 to 63 characters."},
      {"64-character passphrase", {"Lab", std::string(64, 'p'), "", "", WlanSecurity::Wpa2Psk},
       "A WPA2 passphrase is 8 to 63 characters."},
      {"20 two-byte characters", {"Lab", two_byte_20, "", "", WlanSecurity::Wpa2Psk}, ""},
      {"RADIUS address first", {"Lab", "", "10.0.0.300", "", WlanSecurity::Wpa2Enterprise},
       "Enter the RADIUS server's IPv4 address."},
      {"empty secret", {"Lab", "", "10.0.0.5", "", WlanSecurity::Wpa2Enterprise},
       "Enter the RADIUS shared secret."},
      {"trimmed address", {"Lab", "", "  10.0.0.5 ", "s", WlanSecurity::Wpa2Enterprise}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto w = c.form.to_wlan();
    // Success is turned into the empty string, so one comparison covers accepted and refused forms
    // and a failure prints the message that came instead.
    EXPECT_EQ(w.ok() ? std::string() : w.error(), c.error);
  }
  // What an accepted form carries, and the way back.
  WlanForm open{" Lab ", "leftover", "10.0.0.5", "s", WlanSecurity::Open};
  // The SSID loses its outer blanks, and the passphrase and RADIUS fields are dropped because an
  // open network uses none of them. Text left over from another security choice must not reach the
  // stored WLAN.
  EXPECT_EQ(*open.to_wlan(), (Wlan{"Lab", WlanSecurity::Open, "", std::nullopt, ""}));
  WlanForm ent{"Corp", "leftover", " 10.0.0.5", "s3", WlanSecurity::Wpa2Enterprise};
  const Wlan w = *ent.to_wlan();
  EXPECT_EQ(w, (Wlan{"Corp", WlanSecurity::Wpa2Enterprise, "", ip("10.0.0.5"), "s3"}));
  // The way back fills the form from the stored values, so the leftover passphrase is gone and the
  // address returns without the blank typed before it.
  EXPECT_EQ(WlanForm::from_wlan(w), (WlanForm{"Corp", "", "10.0.0.5", "s3", WlanSecurity::Wpa2Enterprise}));
}

TEST(WlanFormTest, AddressParsersAndSignal) {
  // With value_or a failed parse becomes a wrong address and fails the comparison, where
  // dereferencing an empty result would be undefined.
  EXPECT_EQ(parse_ipv4_field(" 10.0.0.5 ", "x").value_or(Ipv4Addr{}), ip("10.0.0.5"));
  // Empty text, an octet above 255, an octet with a leading zero and an address with three octets.
  // The second argument is the field's name, which the error text repeats.
  for (const char* bad : {"", "10.0.0.300", "010.0.0.5", "10.0.0"})
    EXPECT_EQ(parse_ipv4_field(bad, "controller address").error(), "Invalid controller address.") << bad;
  EXPECT_EQ(*parse_address_and_mask("10.0.0.2", "255.255.255.0", "management"), *Ipv4Cidr::parse("10.0.0.2/24"));
  EXPECT_EQ(parse_address_and_mask("10.0.0", "255.0.0.0", "management").error(), "Invalid management address.");
  EXPECT_EQ(parse_address_and_mask("10.0.0.2", "255.0.255.0", "management").error(),
            "Invalid management subnet mask.");
  EXPECT_EQ(parse_address_and_mask("10.0.0.2", "", "router").error(), "Invalid router subnet mask.");
  // Signal falls in a straight line from 100 at the access point to 0 at the edge of its range: 25
  // m of 50 m gives 50. Beyond the range it stays at 0, so 80 m doesn't go negative.
  EXPECT_EQ(signal_percent(50, 50), 0);
  EXPECT_EQ(signal_percent(0, 50), 100);
  EXPECT_EQ(signal_percent(25, 50), 50);
  EXPECT_EQ(signal_percent(80, 50), 0);
  // A range of zero must not divide by zero. Half a metre then gives 50, as it would with a range
  // of 1 m.
  EXPECT_EQ(signal_percent(0.5f, 0.0f), 50);
}

// A laptop 25 m from AP1, which offers "Lab" with WPA2-Personal.
class PcWirelessTest : public ::testing::Test {
 protected:
  World world = World::create();
  DeviceKey ap = *world.add_device("ap", 0, 0);
  DeviceKey laptop = *world.add_device("laptop-wifi", 0, 0);
  WirelessForms f;
  void SetUp() override {
    world.device(ap).name = "AP1";
    world.device(ap).phys_pos = Point{10, 10};
    world.device(laptop).phys_pos = Point{35, 10};
    ApRadio r;
    r.wlan = Wlan{"Lab", WlanSecurity::Wpa2Psk, "correct horse", std::nullopt, ""};
    set_ap_radio(world, ap, r);
    // Loaded last, because the form is a copy of the laptop's stored profile and doesn't follow
    // later changes to the world.
    load_station_forms(f, world, laptop);
  }
};

// Walks one laptop through the whole cycle: choose, fail with a wrong passphrase, join with the
// right one, leave. The steps build on each other through the shared form and world, so their
// order matters.
TEST_F(PcWirelessTest, ChooseThenConnectJoinsAndDisconnectKeepsTheRest) {
  EXPECT_TRUE(has_wireless_adapter(world.device(laptop)));
  EXPECT_EQ(f.station_form.ssid, "Default");
  EXPECT_EQ(association_line(world, laptop), (AssociationLine{false, "Not connected."}));
  const auto seen = wireless_candidates(world, laptop);
  ASSERT_EQ(seen.size(), 1u);
  // Copies the network's SSID and security into the form and leaves the laptop's stored profile
  // alone. The passphrase still has to be typed.
  choose_network(f, seen[0]);
  EXPECT_EQ(f.station_form.ssid, "Lab");
  EXPECT_EQ(f.station_form.security, WlanSecurity::Wpa2Psk);
  EXPECT_FALSE(associated_access_point(world, laptop));  // choosing does not connect

  f.station_form.passphrase = "wrong horse";
  // Connecting just stores the profile, so a wrong passphrase gets the same notice as a right one.
  // Whether the laptop joins is settled as the world's clock advances.
  station_connect(f, world, laptop);
  EXPECT_EQ(f.wireless_notice, "Profile saved. The computer joins when the network accepts it.");
  // Twice the time that is enough for the right passphrase below, so the missing connection can't
  // be put down to too short a wait.
  world.advance(2'000'000);
  EXPECT_EQ(association_line(world, laptop).text, "Not connected.");

  f.station_form.passphrase = "correct horse";
  station_connect(f, world, laptop);
  world.advance(1'000'000);
  // The laptop at x = 35 is 25 m from the access point at x = 10, and 50% is what that distance
  // gives for a range of 50 m.
  EXPECT_EQ(association_line(world, laptop),
            (AssociationLine{true, "Connected to Lab through AP1 (signal 50%)."}));

  // Clears the SSID in both the form and the stored profile but keeps the passphrase and security.
  // The association ends without the clock having to advance.
  station_disconnect(f, world, laptop);
  EXPECT_EQ(f.wireless_notice, "Disconnected.");
  EXPECT_EQ(f.station_form.ssid, "");
  const Station& kept = *world.device(laptop).wireless.station;
  EXPECT_EQ(kept.ssid, "");
  EXPECT_EQ(kept.passphrase, "correct horse");
  EXPECT_EQ(kept.security, WlanSecurity::Wpa2Psk);
  EXPECT_FALSE(associated_access_point(world, laptop));
}

TEST_F(PcWirelessTest, AWiredComputerHasNoWirelessPage) {
  const DeviceKey pc = *world.add_device("pc", 0, 0);
  EXPECT_FALSE(has_wireless_adapter(world.device(pc)));
}

TEST(AccessPointPageTest, SaveChecksEverythingBeforeWritingAnything) {
  World world = World::create();
  const DeviceKey ap = *world.add_device("ap", 0, 0);
  WirelessForms f;
  load_ap_forms(f, world, ap);
  EXPECT_EQ(f.ap_form.ssid, "Default");
  EXPECT_EQ(f.ap_channel, 6);
  // A full copy, not a reference. Comparing whole devices after a refusal catches a partial write
  // to any field that takes part in the comparison.
  const Device before = world.device(ap);

  f.ap_form.ssid = "";
  // The management fields are valid here, so an SSID error that came after they were written would
  // show up as a changed device.
  f.mgmt_form = MgmtForm{"10.0.0.2", "255.255.255.0", "", false};
  EXPECT_FALSE(save_access_point(f, world, ap));
  EXPECT_EQ(f.wireless_error, "The SSID must be 1 to 32 characters.");
  EXPECT_EQ(world.device(ap), before);

  // Now the other way round: the SSID is good and the mask is bad. The radio must not have taken
  // "Lab" by the time the mask is refused.
  f.ap_form.ssid = "Lab";
  f.mgmt_form.mask = "255.0.255.0";
  EXPECT_FALSE(save_access_point(f, world, ap));
  EXPECT_EQ(f.wireless_error, "Invalid management subnet mask.");
  EXPECT_EQ(world.device(ap), before);

  f.mgmt_form = MgmtForm{"10.0.0.2", "255.255.255.0", "10.0.0.1", false};
  f.ap_range = 80;
  ASSERT_TRUE(save_access_point(f, world, ap));
  EXPECT_EQ(f.wireless_error, std::nullopt);
  EXPECT_EQ(f.wireless_notice, "Saved.");
  const Device& d = world.device(ap);
  EXPECT_EQ(d.wireless.ap->wlan.ssid, "Lab");
  EXPECT_EQ(d.wireless.ap->range_m, 80.0f);
  EXPECT_EQ(d.l3->ifaces[0].v4, Ipv4Cidr::parse("10.0.0.2/24"));
  EXPECT_EQ(d.l3->default_gateway, ip("10.0.0.1"));
  // Reading the settings back into a fresh form must give what was typed, which ties the loading
  // and saving sides together.
  EXPECT_EQ(MgmtForm::load(world, ap), (MgmtForm{"10.0.0.2", "255.255.255.0", "10.0.0.1", false}));
}

TEST(AccessPointPageTest, ALightweightApStoresItsControllerAndShowsItsJoin) {
  World world = World::create();
  const DeviceKey lap = *world.add_device("lap", 0, 0);
  WirelessForms f;
  load_ap_forms(f, world, lap);
  EXPECT_TRUE(f.mgmt_form.dhcp);
  EXPECT_EQ(lap_joined_text(world, lap), std::nullopt);

  f.controller_text = "10.0.0.300";
  EXPECT_FALSE(save_access_point(f, world, lap));
  EXPECT_EQ(f.wireless_error, "Invalid controller address.");
  // A refused address leaves the controller unset; it isn't stored in part or replaced by a
  // default.
  EXPECT_EQ(world.device(lap).wireless.lap->controller, std::nullopt);

  f.controller_text = " 10.0.0.5 ";
  f.ap_form.ssid = "";  // ignored: a lightweight AP takes its WLANs from the controller
  ASSERT_TRUE(save_access_point(f, world, lap));
  EXPECT_EQ(world.device(lap).wireless.lap->controller, ip("10.0.0.5"));
  // Empty text is a valid choice here and clears the stored controller, unlike in
  // parse_ipv4_field, which refuses it.
  f.controller_text = "";
  ASSERT_TRUE(save_access_point(f, world, lap));
  EXPECT_EQ(world.device(lap).wireless.lap->controller, std::nullopt);

  // The join is written straight into the state, so the two text helpers can be checked without a
  // controller in the world or any time passing.
  world.device(lap).wireless.lap->joined = JoinedController{"WLC1", {}, 0, ip("10.0.0.5"), 0};
  EXPECT_EQ(lap_joined_text(world, lap), "Joined WLC1 (10.0.0.5).");
  EXPECT_EQ(lap_serving_lines(world, lap), std::vector<std::string>{"The controller has no WLANs yet."});
  // The three escaped bytes in the expected line are the UTF-8 form of a long dash.
  world.device(lap).wireless.lap->joined->wlans = {Wlan{"Corp", WlanSecurity::Wpa2Psk, "x", std::nullopt, ""}};
  EXPECT_EQ(lap_serving_lines(world, lap), std::vector<std::string>{"Serving Corp \xE2\x80\x94 WPA2-Personal"});
}

TEST(ControllerPageTest, SavingAWlanReplacesOneOfTheSameSsidAtTheEnd) {
  WirelessForms f;
  std::vector<Wlan> wlans{Wlan{"Corp"}, Wlan{"Guest"}};
  // An SSID of 33 characters is one over the limit. The refusal must leave the list at its two
  // entries.
  f.wlan_editor = WlanForm{std::string(33, 'x'), "", "", "", WlanSecurity::Open};
  EXPECT_FALSE(controller_save_wlan(f, wlans));
  EXPECT_EQ(f.wireless_error, "The SSID must be 1 to 32 characters.");
  EXPECT_EQ(wlans.size(), 2u);
  f.wlan_editor = WlanForm{"Corp", "corporate1", "", "", WlanSecurity::Wpa2Psk};
  ASSERT_TRUE(controller_save_wlan(f, wlans));
  EXPECT_EQ(f.wireless_notice, "WLAN saved. Joined APs pick it up within a few seconds.");
  ASSERT_EQ(wlans.size(), 2u);
  // Corp was first. Saving it again takes the old entry out and appends the new one, so Guest
  // moves up to index 0 and the count stays at two.
  EXPECT_EQ(wlans[0].ssid, "Guest");
  EXPECT_EQ(wlans[1], (Wlan{"Corp", WlanSecurity::Wpa2Psk, "corporate1", std::nullopt, ""}));

  World world = World::create();
  const DeviceKey wlc = *world.add_device("wlc", 0, 0);
  MacAddr mac;
  // Shown as three groups of two bytes in lower-case hex: 00 01, 43 00 and 0a ff become
  // 0001.4300.0aff. Leading zeros are kept.
  mac.bytes = {0x00, 0x01, 0x43, 0x00, 0x0a, 0xff};
  world.device(wlc).wireless.controller->aps = {JoinedAp{"LAP1", 0, ip("10.0.0.20"), mac}};
  EXPECT_EQ(controller_ap_lines(world, wlc),
            std::vector<std::string>{"LAP1 \xE2\x80\x94 10.0.0.20 (0001.4300.0aff)"});
}

class HomeRouterPageTest : public ::testing::Test {
 protected:
  World world = World::create();
  DeviceKey hr = *world.add_device("home-router", 0, 0);
  WirelessForms f;
  void SetUp() override { load_home_forms(f, world, hr); }
  // Saves and returns the error, or "" on success.
  std::string save() { return save_home_settings(f, world, hr) ? "" : f.wireless_error.value_or("?"); }
};

TEST_F(HomeRouterPageTest, ANewRouterShowsItsFactorySettings) {
  // The fields run: Internet side by DHCP, its address, mask, gateway and DNS server, then the LAN
  // address and mask, the DHCP server switch, its start address and its maximum users.
  EXPECT_EQ(f.home, (HomeForm{true, "", "", "", "", "192.168.0.1", "255.255.255.0", true, "192.168.0.100", "50"}));
  EXPECT_EQ(f.ap_form.ssid, "Default");
  EXPECT_EQ(internet_address_text(world, hr), "No Internet address yet. Connect the Internet port to the provider.");
  // Interface 1 is the Internet side. Its address is set by hand to stand for one obtained from a
  // provider.
  world.device(hr).l3->ifaces[1].v4 = Ipv4Cidr::parse("203.0.113.2/24");
  EXPECT_EQ(internet_address_text(world, hr), "Internet address from the provider: 203.0.113.2/24");
}

TEST_F(HomeRouterPageTest, RefusedSettingsLeaveTheRouterAsItWas) {
  using Field = std::string HomeForm::*;
  struct Edit {
    // A pointer to a HomeForm member, so a table row can name the field it changes and one loop
    // can apply the edits of any case.
    Field field;
    std::string text;
  };
  // A static Internet side that passes, for the cases that need one.
  const std::vector<Edit> wan{{&HomeForm::wan_ip, "203.0.113.2"}, {&HomeForm::wan_mask, "255.255.255.252"}};
  // Both lists are taken by value, so the shared static Internet settings stay unchanged for the
  // next case that extends them.
  auto with = [](std::vector<Edit> base, std::vector<Edit> more) {
    base.insert(base.end(), more.begin(), more.end());
    return base;
  };
  struct Case {
    const char* name;
    bool static_wan;
    std::vector<Edit> edits;
    const char* error;
  };
  const Case cases[] = {
      {"LAN /31", false, {{&HomeForm::lan_mask, "255.255.255.254"}}, "The LAN subnet mask must leave room for hosts."},
      {"no users", false, {{&HomeForm::dhcp_max_text, "0"}}, "The DHCP server needs at least one address."},
      {"negative users", false, {{&HomeForm::dhcp_max_text, "-5"}}, "Invalid maximum users."},
      {"too many users", false, {{&HomeForm::dhcp_max_text, "4294967296"}}, "Invalid maximum users."},
      {"start elsewhere", false, {{&HomeForm::dhcp_start_text, "10.0.0.5"}},
       "The DHCP start address must be in the LAN subnet."},
      {"bad router address", false, {{&HomeForm::lan_ip, "192.168.0"}}, "Invalid router address."},
      {"static without gateway", true, wan, "Invalid Internet gateway."},
      {"gateway is the address", true, with(wan, {{&HomeForm::wan_gateway, "203.0.113.2"}}),
       "The Internet gateway must be another address in the Internet subnet."},
      {"bad DNS", true, with(wan, {{&HomeForm::wan_gateway, "203.0.113.1"}, {&HomeForm::wan_dns, "dns"}}),
       "Invalid DNS server."},
  };
  const Device before = world.device(hr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reloading drops the previous case's edits; otherwise an earlier error could hide the one
    // under test.
    load_home_forms(f, world, hr);
    f.home.wan_dhcp = !c.static_wan;
    for (const Edit& e : c.edits) f.home.*e.field = e.text;
    EXPECT_EQ(save(), c.error);
    EXPECT_EQ(world.device(hr), before);
  }
  // The access point's form is saved by the same button, so a bad SSID must hold back the router
  // settings too.
  load_home_forms(f, world, hr);
  f.ap_form.ssid = "";
  EXPECT_EQ(save(), "The SSID must be 1 to 32 characters.");
  EXPECT_EQ(world.device(hr), before);
}

TEST_F(HomeRouterPageTest, AStaticInternetSideIsSavedAndARefusalKeepsTheOldSettings) {
  f.home.wan_dhcp = false;
  f.home.wan_ip = "203.0.113.2";
  f.home.wan_mask = "255.255.255.252";
  f.home.wan_gateway = "203.0.113.1";
  f.ap_form = WlanForm{"Home", "homepass1", "", "", WlanSecurity::Wpa2Psk};
  EXPECT_EQ(save(), "");
  EXPECT_EQ(f.wireless_notice, "Settings saved.");
  const Device& d = world.device(hr);
  ASSERT_EQ(d.l3->static_routes.size(), 1u);
  // The Internet gateway has no field of its own on the device that the test reads: it is stored
  // as a static route with distance 1, and loading the form finds it there again.
  EXPECT_EQ(d.l3->static_routes[0].next_hop, ip("203.0.113.1"));
  EXPECT_EQ(d.l3->static_routes[0].ad, 1);
  EXPECT_EQ(d.wireless.ap->wlan.ssid, "Home");
  // A second, empty set of forms, so the values read from it must come from the world and not from
  // what was typed above.
  WirelessForms again;
  load_home_forms(again, world, hr);
  EXPECT_EQ(again.home.wan_gateway, "203.0.113.1");
  EXPECT_EQ(again.home.wan_mask, "255.255.255.252");

  // The router loses its Internet port: the page shows the refusal, and the
  // stored settings and addresses are those in effect before.
  world.device(hr).ports[0].name = IfName::make(IfKind::Ethernet, {9});
  // Taken after the port is renamed, so the comparison shows just what the refused save did.
  const Device before = world.device(hr);
  // Address and DHCP start move together. The start must lie in the LAN subnet, and changing one
  // alone would stop at that check before the missing port is noticed.
  f.home.lan_ip = "10.0.0.1";
  f.home.dhcp_start_text = "10.0.0.100";
  EXPECT_EQ(save(), "no Internet port");
  EXPECT_EQ(world.device(hr), before);
}

TEST(CloudPageTest, AddNeedsBothPortsAndShowsTheRefusal) {
  World world = World::create();
  const DeviceKey cloud = *world.add_device("cloud", 0, 0);
  WirelessForms f;
  // A reference, so the port lists are read from the live device.
  const Device& d = world.device(cloud);
  EXPECT_EQ(cloud_line_ports(d).size(), 4u);
  EXPECT_EQ(cloud_ethernet_ports(d).size(), 4u);
  f.cloud_line = IfName::parse("Modem0");
  EXPECT_FALSE(cloud_add_pair(f, world, cloud));
  EXPECT_EQ(f.wireless_error, "Choose a line port and an Ethernet port.");
  // A real port name of the wrong kind. Having both choices filled in isn't enough: the second
  // must be an Ethernet port.
  f.cloud_eth = IfName::parse("Coaxial0");
  EXPECT_FALSE(cloud_add_pair(f, world, cloud));
  EXPECT_EQ(f.wireless_error, "Coaxial0 is not an Ethernet port.");
  f.cloud_eth = IfName::parse("Ethernet0");
  ASSERT_TRUE(cloud_add_pair(f, world, cloud));
  EXPECT_EQ(f.wireless_error, std::nullopt);
  EXPECT_EQ(world.device(cloud).cloud.pairs.size(), 1u);
  EXPECT_EQ(f.cloud_line, IfName::parse("Modem0"));  // the choices stay
}

}  // namespace
}  // namespace qmx
