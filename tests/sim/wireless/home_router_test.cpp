// The home router's settings applied to its configuration, its Internet side
// learning an address and DNS server from a provider, and a LAN computer
// reaching the provider through the address translation.
#include <gtest/gtest.h>

#include "sim/hooks.h"
#include "sim/services/dhcp/dhcp_client.h"
#include "sim/wireless/home_router.h"
#include "sim/wireless/wireless_fixture.h"

namespace qmx::test {
namespace {

// Checks how a home router's few settings turn into full device configuration: interfaces, address
// translation, access list, DHCP pool and routes. Most tests edit the settings stored in the
// device and then apply them; applying returns nothing on success or an error text, and a refusal
// must leave the device untouched. The last two tests run traffic, one through a provider's router
// and one over the home router's own Wi-Fi. Interface 0 is the LAN side and interface 1 the
// Internet side, while port 0 is the Internet port and the LAN ports follow.
wan_mode::Static static_wan(std::string_view addr, std::string_view gw) {
  return wan_mode::Static{cidr(addr), ip(gw), std::nullopt};
}

TEST(HomeRouter, ANewRouterHasTheFactoryConfiguration) {
  IpWorld net;
  const DeviceKey hr = net.add("home-router");
  const Device& d = net.w.device(hr);
  // The stack is dereferenced next, so its absence has to stop the test here.
  ASSERT_TRUE(d.l3);
  const IpStack& ip_hr = *d.l3;
  ASSERT_EQ(ip_hr.ifaces.size(), 2u);
  EXPECT_EQ(ip_hr.ifaces[0].name.to_text(), "Vlan1");
  EXPECT_EQ(ip_hr.ifaces[0].v4, cidr("192.168.0.1/24"));
  EXPECT_EQ(ip_hr.ifaces[0].nat, NatRole::Inside);
  EXPECT_TRUE(ip_hr.ifaces[0].admin_up);
  EXPECT_EQ(ip_hr.ifaces[1].name.to_text(), "Internet");
  EXPECT_EQ(ip_hr.ifaces[1].nat, NatRole::Outside);
  EXPECT_TRUE(ip_hr.ifaces[1].dhcp);
  // The Internet side is a DHCP client and has no address until a provider answers.
  EXPECT_FALSE(ip_hr.ifaces[1].v4);
  EXPECT_TRUE(ip_hr.ip_routing);
  EXPECT_FALSE(ip_hr.host);
  // The Internet port is routed, while the LAN port is a switched access port behind Vlan1.
  EXPECT_TRUE(d.ports[0].l2.routed);
  EXPECT_FALSE(d.ports[1].l2.routed);
  EXPECT_EQ(d.ports[1].l2.mode, SwitchportMode::Access);

  ASSERT_EQ(d.services.dhcp_pools.size(), 1u);
  const DhcpPool& pool = d.services.dhcp_pools[0];
  EXPECT_EQ(pool.name, "LAN");
  EXPECT_EQ(pool.network, cidr("192.168.0.0/24"));
  EXPECT_EQ(pool.default_router, ip("192.168.0.1"));
  EXPECT_EQ(pool.start, ip("192.168.0.100"));
  EXPECT_EQ(pool.max_users, 50u);
  EXPECT_TRUE(d.services.dhcp_on);

  const Acl& acl = ip_hr.acls.acls.at("HOME-LAN");
  EXPECT_FALSE(acl.extended);
  ASSERT_EQ(acl.entries.size(), 1u);
  EXPECT_EQ(acl.entries[0].to_text(false), "permit 192.168.0.0 0.0.0.255");
  EXPECT_EQ(acl.entries[0].seq, 10u);
  ASSERT_EQ(ip_hr.nat.rules.size(), 1u);
  // The rule refers to the access list by name, so the list and the rule must keep using the same
  // one.
  EXPECT_EQ(ip_hr.nat.rules[0], (NatRule{"HOME-LAN", nat_target::Interface{IfName::make(IfKind::Internet, {})},
                                         true}));
}

TEST(HomeRouter, ValidationReportsTheFirstProblem) {
  struct Case {
    const char* name;
    void (*change)(HomeSettings&);
    const char* want;
  };
  const Case cases[] = {
      {"defaults", [](HomeSettings&) {}, ""},
      {"/31 LAN", [](HomeSettings& s) { s.lan = cidr("192.168.0.1/31"); },
       "The LAN subnet mask must leave room for hosts."},
      {"/32 LAN", [](HomeSettings& s) { s.lan = cidr("192.168.0.1/32"); },
       "The LAN subnet mask must leave room for hosts."},
      {"/0 LAN", [](HomeSettings& s) { s.lan = cidr("192.168.0.1/0"); },
       "The LAN subnet mask must leave room for hosts."},
      {"start outside", [](HomeSettings& s) { s.dhcp_start = ip("10.0.0.5"); },
       "The DHCP start address must be in the LAN subnet."},
      {"no addresses", [](HomeSettings& s) { s.dhcp_max = 0; }, "The DHCP server needs at least one address."},
      {"gateway is the address", [](HomeSettings& s) { s.wan = static_wan("203.0.113.2/30", "203.0.113.2"); },
       "The Internet gateway must be another address in the Internet subnet."},
      {"gateway elsewhere", [](HomeSettings& s) { s.wan = static_wan("203.0.113.2/30", "203.0.113.9"); },
       "The Internet gateway must be another address in the Internet subnet."},
      {"prefix 0 and another gateway", [](HomeSettings& s) { s.wan = static_wan("203.0.113.2/0", "10.9.9.9"); },
       ""},
      {"same subnets", [](HomeSettings& s) { s.wan = static_wan("192.168.0.5/24", "192.168.0.9"); },
       "The Internet and LAN subnets must differ."},
      {"good static", [](HomeSettings& s) { s.wan = static_wan("203.0.113.2/30", "203.0.113.1"); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HomeSettings s;
    c.change(s);
    // No problem is reported as an empty optional, which becomes the empty text used in the table.
    EXPECT_EQ(validate_home_settings(s).value_or(""), c.want);
  }
}

TEST(HomeRouter, AStaticInternetSideInstallsTheDefaultRouteAndARefusalChangesNothing) {
  IpWorld net;
  const DeviceKey hr = net.add("home-router");
  Device& d = net.w.device(hr);
  d.wireless.home->wan = static_wan("203.0.113.2/30", "203.0.113.2");
  // This is a full copy taken after the bad setting was stored, so the comparison below covers the
  // whole device and catches a partly applied change.
  const Device before = net.w.device(hr);
  EXPECT_EQ(apply_home_settings(net.w, hr),
            "The Internet gateway must be another address in the Internet subnet.");
  EXPECT_EQ(net.w.device(hr), before);

  // The value is built as the static type first, so that its DNS server can be set before it goes
  // into the settings.
  auto wan = static_wan("203.0.113.2/30", "203.0.113.1");
  wan.dns = ip("203.0.113.53");
  net.w.device(hr).wireless.home->wan = wan;
  EXPECT_EQ(apply_home_settings(net.w, hr), std::nullopt);
  const IpStack& ip_hr = net.stack(hr);
  ASSERT_EQ(ip_hr.static_routes.size(), 1u);
  EXPECT_EQ(ip_hr.static_routes[0], (StaticRoute{cidr("0.0.0.0/0"), ip("203.0.113.1"), std::nullopt, 1}));
  EXPECT_EQ(ip_hr.ifaces[1].v4, cidr("203.0.113.2/30"));
  EXPECT_FALSE(ip_hr.ifaces[1].dhcp);
  EXPECT_EQ(ip_hr.dns_server, ip("203.0.113.53"));
  // The DNS server is also put into the LAN pool, so LAN clients are given the same one as the
  // router uses.
  EXPECT_EQ(net.w.device(hr).services.dhcp_pools[0].dns, ip("203.0.113.53"));

  // Without its Internet port the router refuses and stays as it was.
  Device& now = net.w.device(hr);
  // Renaming port 0 leaves the device without a port called Internet.
  now.ports[0].name = IfName::make(IfKind::Ethernet, {9});
  now.wireless.home->lan = cidr("10.0.0.1/24");
  // The start address moves along with the LAN, so the settings remain valid and the missing port
  // is the only reason to refuse. The new LAN also gives a premature change something visible to
  // alter.
  now.wireless.home->dhcp_start = ip("10.0.0.100");
  const Device kept = now;
  EXPECT_EQ(apply_home_settings(net.w, hr), "no Internet port");
  EXPECT_EQ(net.w.device(hr), kept);

  const DeviceKey pc = net.add("pc");
  EXPECT_EQ(apply_home_settings(net.w, pc), "not a home router");
}

TEST(HomeRouter, ANewLanRebuildsPoolListAndLeases) {
  IpWorld net;
  const DeviceKey hr = net.add("home-router");
  Services& s = net.w.device(hr).services;
  s.leases = {Lease{ip("192.168.0.100"), MacAddr{}, "LAN", 0, true}, Lease{ip("10.0.0.120"), MacAddr{}, "LAN", 0, true}};
  HomeSettings& h = *net.w.device(hr).wireless.home;
  h.lan = cidr("10.0.0.1/24");
  h.dhcp_start = ip("10.0.0.100");
  ASSERT_EQ(apply_home_settings(net.w, hr), std::nullopt);
  const Device& d = net.w.device(hr);
  ASSERT_EQ(d.services.leases.size(), 1u);
  EXPECT_EQ(d.services.leases[0].ip, ip("10.0.0.120"));
  EXPECT_EQ(d.services.dhcp_pools.at(0).network, cidr("10.0.0.0/24"));
  EXPECT_EQ(d.l3->acls.acls.at("HOME-LAN").entries.at(0).to_text(false), "permit 10.0.0.0 0.0.0.255");
  // Applying again rebuilds the same configuration.
  const Device once = d;
  ASSERT_EQ(apply_home_settings(net.w, hr), std::nullopt);
  // The earlier state was copied by value; the reference d follows the live device and would be
  // compared with itself.
  EXPECT_EQ(net.w.device(hr).l3->ifaces, once.l3->ifaces);
  EXPECT_EQ(net.w.device(hr).services, once.services);
}

// The provider's router serves 203.0.113.0/24 with the DNS server
// 203.0.113.53; the home router's Internet port is cabled to it, a PC to its
// first LAN port.
TEST(HomeRouter, TheInternetSideLearnsFromTheProviderAndTheLanReachesIt) {
  IpWorld net;
  const DeviceKey isp = net.add("router-2g");
  const DeviceKey hr = net.add("home-router");
  const DeviceKey pc = net.add("pc");
  net.address(isp, 0, "203.0.113.1/24");
  Services& s = net.w.device(isp).services;
  s.dhcp_excluded = {{ip("203.0.113.1"), ip("203.0.113.1")}};
  DhcpPool pool;
  pool.name = "ISP";
  pool.network = cidr("203.0.113.0/24");
  pool.default_router = ip("203.0.113.1");
  pool.dns = ip("203.0.113.53");
  s.dhcp_pools = {pool};
  net.link(isp, 0, hr, 0);
  net.link(pc, 0, hr, 1);
  // The home router asks for its address without being told to; this gives the exchange time to
  // finish. The PC must come later, because its lease carries the DNS server learned here.
  net.run_seconds(10);
  const IpStack& ip_hr = net.stack(hr);
  EXPECT_EQ(ip_hr.ifaces[1].v4, cidr("203.0.113.2/24"));
  EXPECT_EQ(ip_hr.dns_server, ip("203.0.113.53"));
  EXPECT_EQ(net.w.device(hr).services.dhcp_pools.at(0).dns, ip("203.0.113.53"));

  net.stack(pc).ifaces[0].dhcp = true;
  // Unlike the router, the PC is made to ask explicitly, and its events are collected until the
  // request ends.
  net.collect(*start_dhcp_request(net.w, pc));
  EXPECT_EQ(net.stack(pc).ifaces[0].v4, cidr("192.168.0.100/24"));
  EXPECT_EQ(net.stack(pc).dns_server, ip("203.0.113.53"));
  EXPECT_EQ(net.stack(pc).default_gateway, ip("192.168.0.1"));
  const std::string letters = outcome_letters(net.ping(pc, "203.0.113.1"));
  EXPECT_EQ(letters.back(), 'D');
  // Two replies in a row are required, leaving room for an early loss while ARP resolves.
  EXPECT_NE(letters.find("RR"), std::string::npos) << letters;
  EXPECT_FALSE(net.stack(hr).nat.translations.empty());

  // Applying the settings again asks the provider again and gets the
  // same address back.
  ASSERT_EQ(apply_home_settings(net.w, hr), std::nullopt);
  net.run_seconds(3);
  EXPECT_EQ(net.stack(hr).ifaces[1].v4, cidr("203.0.113.2/24"));
  // Renewing the Internet side must not disturb the LAN address.
  EXPECT_EQ(net.stack(hr).ifaces[0].v4, cidr("192.168.0.1/24"));
}

TEST(HomeRouter, AStationOnItsWifiGetsALanAddress) {
  RadioWorld net;
  const DeviceKey hr = net.at("home-router", 10, 10);
  const DeviceKey tablet = net.at("tablet", 20, 10);
  net.offer(hr, "Home", WlanSecurity::Wpa2Psk, "homepass1");
  net.profile(tablet, "Home", WlanSecurity::Wpa2Psk, "homepass1");
  // The link must exist before DHCP starts, since the request travels over it. The two devices are
  // 10 apart, well within the default range of 50.
  ASSERT_EQ(net.joined(tablet), hr);
  net.stack(tablet).ifaces[0].dhcp = true;
  net.collect(*start_dhcp_request(net.w, tablet));
  // The tablet gets .100, the first address of the pool, as the wired PC did: Wi-Fi and LAN ports
  // share one subnet and one DHCP server.
  EXPECT_EQ(net.stack(tablet).ifaces[0].v4, cidr("192.168.0.100/24"));
  EXPECT_EQ(net.stack(tablet).default_gateway, ip("192.168.0.1"));
  EXPECT_EQ(outcome_letters(net.ping(tablet, "192.168.0.1", 2)).back(), 'D');
  // This is a second ping run, in which one reply at any position is enough.
  EXPECT_NE(outcome_letters(net.ping(tablet, "192.168.0.1", 2)).find('R'), std::string::npos);
}

}  // namespace
}  // namespace qmx::test
