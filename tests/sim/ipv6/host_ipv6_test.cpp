// An end host's one-line IPv6 setting, read back and shown by ipv6config,
// with the DHCPv6 mode run against a router's pool.
#include <gtest/gtest.h>

#include "sim/ipv6/host_ipv6.h"
#include "sim/ipv6_fixture.h"

namespace qmx::test {
namespace {

TEST(HostIpv6, SettingTextsAndWhatTheyLeave) {
  struct Case {
    std::string_view text;
    std::optional<std::string> error;
    // What the setting reads afterwards; for a refused text that is the setting made before it.
    std::string read_back;
  };
  // The mode words are accepted in either case and with spaces around them, and read back in one
  // short form, so DHCPv6 becomes dhcp. The separator is stricter: an upper-case VIA is not
  // recognised, and the text is refused as a bad address rather than a bad gateway.
  const Case cases[] = {
      {"  AUTO ", std::nullopt, "auto"},
      {"DHCPv6", std::nullopt, "dhcp"},
      {"dhcp", std::nullopt, "dhcp"},
      {"2001:db8::10/64 via fe80::1", std::nullopt, "2001:db8::10/64 via fe80::1"},
      {"2001:db8::10/64", std::nullopt, "2001:db8::10/64"},
      {"", std::nullopt, ""},
      {"2001:db8::10", "Invalid IPv6 address (use 2001:db8::10/64)", "2001:db8::1/64 via fe80::9"},
      {"2001:db8::10/64 via nonsense", "Invalid IPv6 gateway", "2001:db8::1/64 via fe80::9"},
      {"2001:db8::10/64 VIA fe80::1", "Invalid IPv6 address (use 2001:db8::10/64)", "2001:db8::1/64 via fe80::9"},
  };
  for (const Case& c : cases) {
    // A new world for each row, so nothing one setting leaves behind can help or hurt the next.
    Ip6World net;
    const DeviceKey pc = net.add("pc");
    // Gives the host a known setting first; the refused rows then show that an error changes
    // nothing.
    ASSERT_EQ(set_host_ipv6_config(net.w, pc, "2001:db8::1/64 via fe80::9"), std::nullopt);
    EXPECT_EQ(set_host_ipv6_config(net.w, pc, c.text), c.error) << c.text;
    EXPECT_EQ(host_ipv6_setting_text(net.w, pc), c.read_back) << c.text;
  }
}

TEST(HostIpv6, LeavingDhcpResetsTheClientAndReapplyingAutoKeepsItsAddresses) {
  Ip6World net;
  const DeviceKey pc = net.add("pc");
  IpStack& ip = net.stack(pc);
  ASSERT_EQ(set_host_ipv6_config(net.w, pc, "dhcp"), std::nullopt);
  // The lease is planted by hand, with no server or cable: an address, a phase and a DNS server,
  // the three things that leaving DHCP must clear.
  ip.ifaces[0].v6.addrs.push_back(V6Addr{cidr6("2001:db8:1::5/64"), V6Kind::Dhcp});
  ip.v6.dhcp6_client.phase = Dhcp6ClientPhase::Bound;
  ip.v6.dhcp6_client.dns = {ip6("2001:db8::53")};
  ASSERT_EQ(set_host_ipv6_config(net.w, pc, "2001:db8::10/64"), std::nullopt);
  EXPECT_EQ(ip.v6.dhcp6_client, Dhcp6ClientState{});
  // Compares the whole list, so the leased 2001:db8:1::5 must be gone and not just joined by the
  // manual address.
  EXPECT_EQ(ip.ifaces[0].v6.addrs, (std::vector<V6Addr>{V6Addr{cidr6("2001:db8::10/64"), V6Kind::Manual}}));
  EXPECT_FALSE(ip.ifaces[0].v6.dhcp6);

  ASSERT_EQ(set_host_ipv6_config(net.w, pc, "auto"), std::nullopt);
  ip.ifaces[0].v6.addrs.push_back(V6Addr{cidr6("2001:db8:1::7/64"), V6Kind::Slaac});
  ip.v6.learned_router = LearnedRouter6{ip6("fe80::1"), 0};
  // Applying the mode already in force must not start over: a reset here would drop the SLAAC
  // address and the learned router planted above.
  ASSERT_EQ(set_host_ipv6_config(net.w, pc, "auto"), std::nullopt);
  EXPECT_EQ(ip.ifaces[0].v6.addrs.size(), 1u);
  EXPECT_TRUE(ip.v6.learned_router.has_value());
}

TEST(HostIpv6, DhcpModeBehindARouterPoolIsShownByIpv6config) {
  Ip6World net;
  const DeviceKey r1 = net.add("router-2g");
  const DeviceKey pc = net.add("pc");
  net.link(r1, 0, pc, 0);
  net.address6(r1, 0, "2001:db8:1::1/64");
  net.routing6(r1);
  net.w.device(r1).services.dhcp6_pools.push_back(
      Dhcp6Pool{"LAN", cidr6("2001:db8:1::/64"), {ip6("2001:db8::53")}, std::nullopt});
  // The interface names its pool by text, so this must match the name given to the pool above.
  net.stack(r1).ifaces[0].v6.dhcp6_server = "LAN";
  net.run_seconds(2);
  ASSERT_EQ(set_host_ipv6_config(net.w, pc, "dhcp"), std::nullopt);
  net.run_seconds(6);
  const auto lines = host_ipv6config(net.w, pc);
  // Matches whole lines, so the leading spaces and the run of dots are part of what is checked.
  auto has = [&](std::string_view l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); };
  EXPECT_TRUE(has("   DHCPv6..........................: Address leased"));
  EXPECT_TRUE(has("   DNS Server......................: 2001:DB8::53"));
  // The gateway shown is the router's link-local address in upper case, not its 2001:db8:1::1, so
  // the expected text is computed from the router's interface.
  EXPECT_TRUE(has("   Default Gateway.................: " + v6_upper(*link_local_address(net.w, r1, 0))));
  EXPECT_TRUE(has("   Autoconfiguration...............: Disabled"));
  EXPECT_TRUE(has("   Link-local IPv6 Address.........: " + host_link_local_address(net.w, pc, 0)));
  ASSERT_EQ(host_ipv6_address_text(net.w, pc, 0).size(), 1u);
  EXPECT_EQ(lines.front(), "");
  // The host pings the router's address through what it learned.
  EXPECT_EQ(ping6_letters(net.ping6(pc, "2001:db8:1::1", 2)), "RRD");
}

TEST(HostIpv6, Ping6TargetMustBeAnAddress) {
  Ip6World net;
  const DeviceKey pc = net.add("pc");
  // A name yields no job, just the text to print and a blank line.
  const HostPing6Start bad = host_ping6_target(net.w, pc, "server.lab", 4);
  EXPECT_FALSE(bad.job.has_value());
  EXPECT_EQ(bad.lines, (std::vector<std::string>{
                           "Ping request could not find host server.lab. Please check the name and try again.", ""}));
  // The host has no cable here: a job means that the target was accepted as an address, not that
  // anything can answer.
  EXPECT_TRUE(host_ping6_target(net.w, pc, "2001:db8::1", 4).job.has_value());
}

}  // namespace
}  // namespace qmx::test
