// The firewall command line on a real session: the derived DHCP pools and
// NAT state its commands rebuild, the checks that leave the configuration
// unchanged, and the enable password across a power cycle.
#include <gtest/gtest.h>

#include <algorithm>

#include "shell/session_fixture.h"
#include "shell/firewall/fw_commands.h"
#include "shell/ios/exec/device_reload.h"
#include "shell/ios/running_config/running_config.h"
#include "sim/services/dhcp/dhcp_client.h"

namespace qmx::test {
namespace {

// Types commands into a firewall console session and checks three things: the lines answered, the
// rendered running configuration, and the DHCP and NAT state the device derives from the commands.
// The fixture leaves the session in configuration mode, so a test can start with configuration
// commands, and named() returns there after setting up an interface. config() renders the
// configuration again on each call, while references into the device follow later commands. The
// order of commands is often the point of a test, because derived state appears only once its last
// missing part is typed and goes when a part is removed.
struct Firewall : ConsoleFixture {
  Firewall() : ConsoleFixture("firewall") {
    type("");
    type("enable");
    type("");  // no password set: Enter alone is accepted
    type("configure terminal");
  }
  Lines config() { return render_running_config(world, dev); }
  bool has_line(std::string_view line) {
    const Lines c = config();
    return std::find(c.begin(), c.end(), line) != c.end();
  }
  void named(std::string_view port, std::string_view nameif, std::string_view address) {
    type("interface " + std::string(port));
    type("nameif " + std::string(nameif));
    type("ip address " + std::string(address));
    type("exit");
  }
};

// value() throws on text that does not parse, so a mistyped literal ends the test here instead of
// being compared.
Ipv4Addr ip(std::string_view text) { return Ipv4Addr::parse(text).value(); }

TEST(FirewallDhcpd, RangeBecomesThePoolAndABadRangeStillDropsTheOld) {
  Firewall f;
  f.named("g1/1", "inside", "192.168.1.1 255.255.255.0");
  EXPECT_EQ(f.type("dhcpd address 192.168.1.5-192.168.1.254 inside"), Lines{});
  EXPECT_TRUE(f.device().services.dhcp_pools.empty());  // not enabled yet
  EXPECT_EQ(f.type("dhcpd enable inside"), Lines{});
  // s follows later commands, but pool below refers to an element of a container those commands
  // rebuild. It is read only before the next command; later checks fetch at(0) again.
  const Services& s = f.device().services;
  ASSERT_EQ(s.dhcp_pools.size(), 1u);
  const DhcpPool& pool = s.dhcp_pools.front();
  EXPECT_EQ(pool.name, "inside");
  EXPECT_EQ(pool.network, Ipv4Cidr::parse("192.168.1.0/24"));
  EXPECT_EQ(pool.default_router, ip("192.168.1.1"));
  EXPECT_EQ(pool.start, ip("192.168.1.5"));
  // Both ends count: 254 - 5 + 1 = 250.
  EXPECT_EQ(pool.max_users, 250u);
  EXPECT_TRUE(s.dhcp_on);

  // The interface's ranges go before the new one is read, so a refused
  // range leaves the interface without any; another interface keeps its own.
  f.type("dhcpd address 10.9.9.1-10.9.9.9 dmz");
  // The first range parses but ends before it starts, the second has no dash, and the third has an
  // end that is not an address. Only the first gets the range error; the others are syntax errors.
  const std::pair<const char*, const char*> bad_ranges[] = {
      {"10.0.0.9-10.0.0.5", "ERROR: Invalid address range"},
      {"10.0.0.9", "ERROR: % Invalid input detected at '^' marker."},
      {"10.0.0.1-x", "ERROR: % Invalid input detected at '^' marker."},
  };
  for (const auto& [range, error] : bad_ranges) {
    SCOPED_TRACE(range);
    f.type("dhcpd address 192.168.1.5-192.168.1.254 inside");
    f.type("dhcpd enable inside");
    // The previous round left the interface switched off, so each round must first be shown to
    // start enabled. Otherwise the checks for missing lines below could pass without the bad range
    // having removed anything.
    ASSERT_TRUE(f.has_line("dhcpd enable inside"));
    EXPECT_EQ(f.type(std::string("dhcpd address ") + range + " inside"), Lines{error});
    EXPECT_FALSE(f.has_line("dhcpd address 192.168.1.5-192.168.1.254 inside"));
    EXPECT_FALSE(f.has_line("dhcpd enable inside"));
    // No interface is named dmz in this test, yet its range is kept, so removal goes by the name
    // in the command.
    EXPECT_TRUE(f.has_line("dhcpd address 10.9.9.1-10.9.9.9 dmz"));
    EXPECT_EQ(f.type("dhcpd enable inside"),
              Lines{"ERROR: DHCPD address range is not configured for interface inside"});
    // With the old range gone the next range starts switched off.
    f.type("dhcpd address 192.168.1.100-192.168.1.109 inside");
    EXPECT_FALSE(f.has_line("dhcpd enable inside"));
    EXPECT_FALSE(f.device().services.dhcp_on);
  }
  // A new range keeps the interface enabled.
  f.type("dhcpd enable inside");
  f.type("dhcpd address 192.168.1.100-192.168.1.119 inside");
  // 119 - 100 + 1 = 20, without typing the enable command again after the new range.
  EXPECT_EQ(f.device().services.dhcp_pools.at(0).max_users, 20u);
  // Enabling needs a stored range, while switching off a name that was never enabled is accepted
  // silently.
  EXPECT_EQ(f.type("dhcpd enable lan"), Lines{"ERROR: DHCPD address range is not configured for interface lan"});
  EXPECT_EQ(f.type("no dhcpd enable lan"), Lines{});
  f.type("dhcpd dns 8.8.8.8 8.8.4.4");
  // Two servers are typed without an interface name; the pool that already exists takes the first.
  EXPECT_EQ(f.device().services.dhcp_pools.at(0).dns, ip("8.8.8.8"));
  f.type("no dhcpd enable inside");
  // The dmz range is still stored, but it was never enabled, so it does not keep the service on.
  EXPECT_FALSE(f.device().services.dhcp_on);
}

TEST(FirewallDhcpd, AnInsidePcLeasesFromTheRange) {
  Firewall f;
  const DeviceKey pc = *f.world.add_device("pc", 0, 0);
  auto cable = f.world.auto_cable({pc, 0}, {f.dev, 0});
  ASSERT_TRUE(cable.has_value());
  // connect() returns a variant, and holding a LinkKey means the cable was made. Port 0 of the
  // firewall is g1/1, the interface named below.
  ASSERT_TRUE(std::holds_alternative<LinkKey>(f.world.connect({pc, 0}, {f.dev, 0}, *cable)));
  f.type("interface g1/1");
  // named() does not bring a port up, so the test does it here; without a working link no lease
  // could arrive.
  f.type("no shutdown");
  f.type("exit");
  f.named("g1/1", "inside", "192.168.1.1 255.255.255.0");
  f.type("dhcpd address 192.168.1.5-192.168.1.254 inside");
  f.type("dhcpd dns 192.168.1.53");
  f.type("dhcpd enable inside");
  // Setting the flag directly starts no exchange; start_dhcp_request() does that after three
  // simulated seconds. advance() counts in microseconds.
  f.world.device(pc).l3->ifaces[0].dhcp = true;
  f.world.advance(3'000'000);
  const auto job = start_dhcp_request(f.world, pc);
  ASSERT_TRUE(job.has_value());
  f.world.advance(20'000'000);
  const IpStack& ip_pc = *f.world.device(pc).l3;
  // The lowest address of the range is handed out first, with the prefix length of the interface.
  EXPECT_EQ(ip_pc.ifaces[0].v4, Ipv4Cidr::parse("192.168.1.5/24"));
  EXPECT_EQ(ip_pc.default_gateway, ip("192.168.1.1"));
  EXPECT_EQ(ip_pc.dns_server, ip("192.168.1.53"));
  EXPECT_EQ(f.type("do show dhcpd binding").size(), 5u);  // four header lines and the lease
}

TEST(FirewallEnablePassword, StoredHashedAndAcceptedAfterAPowerCycle) {
  Firewall f;
  f.type("enable password lab1");
  const Lines c = f.config();
  // The whole configuration is searched, so the clear password may not turn up on some other line
  // either.
  EXPECT_TRUE(std::none_of(c.begin(), c.end(), [](const std::string& l) { return l.find("lab1") != l.npos; }));
  EXPECT_TRUE(std::any_of(c.begin(), c.end(), [](const std::string& l) {
    return l.starts_with("enable password $1$") && l.ends_with(" encrypted");
  }));
  f.type("end");
  EXPECT_EQ(f.type("write memory"),
            (Lines{"Building configuration...", "Cryptochecksum: 00000000 00000000 00000000 00000000", "[OK]"}));
  const Lines before = f.config();
  reload_device_config(f.world, f.dev);
  // The hash itself has to survive. If loading hashed the saved text once more, the password line
  // would differ from the one before.
  EXPECT_EQ(f.config(), before);

  // A new session starts outside privileged mode, so enable has to ask for the password.
  auto s = IosSession::create(f.dev, AccessKind::CliTab);
  (void)s->start(f.world);
  (void)s->execute(f.world, "");
  (void)s->execute(f.world, "enable");
  EXPECT_EQ(s->prompt(f.world), "Password: ");
  (void)s->execute(f.world, "wrong");
  (void)s->execute(f.world, "lab1");
  // A wrong answer leaves the password prompt open, so the right one is accepted on the next line
  // without typing enable again.
  EXPECT_EQ(s->prompt(f.world), "firewall#");
}

TEST(FirewallEnablePassword, ClearPasswordFromAnOlderFileStillWorks) {
  Firewall f;
  // Written straight into the field, because the command would store a hash instead.
  f.device().ios.enable_password = "old1";
  EXPECT_TRUE(f.has_line("enable password old1"));
  f.type("end");
  f.type("disable");
  f.type("enable");
  f.type("old1");
  EXPECT_EQ(f.prompt(), "firewall#");
}

TEST(FirewallAccessList, TranslationAndItsErrors) {
  Firewall f;
  f.type("object network WEB");
  f.type("host 10.0.0.5");
  f.type("object network NET");
  f.type("subnet 10.0.0.0 255.255.255.0");
  f.type("object network EMPTY");
  f.type("exit");
  struct Case {
    const char* typed;
    const char* parsed;  // the entry's text, or the error line
  };
  const Case cases[] = {
      {"permit tcp any4 10.0.0.0 255.255.255.0 eq 80", "permit tcp any 10.0.0.0 0.0.0.255 eq www"},
      {"permit ip host 10.0.0.1 255.255.255.255 any", "ERROR: % Invalid input detected at '^' marker."},
      {"permit ip object WEB any", "permit ip host 10.0.0.5 any"},
      {"permit ip object NET ANY", "permit ip 10.0.0.0 0.0.0.255 any"},
      {"permit ip any object", "ERROR: object name missing"},
      {"permit ip object EMPTY any", "ERROR: specified object (EMPTY) does not exist"},
      {"permit ip object web any", "ERROR: specified object (web) does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const Lines out = f.type(std::string("access-list T extended ") + c.typed);
    if (std::string_view(c.parsed).starts_with("ERROR")) {
      EXPECT_EQ(out, Lines{c.parsed});
      continue;
    }
    EXPECT_EQ(out, Lines{});
    const Acl& acl = f.device().l3->acls.acls.at("T");
    EXPECT_EQ(acl.entries.back().to_text(true), c.parsed);
    // The typed text is kept beside the parsed entry, so the configuration can show the object's
    // name instead of its address.
    EXPECT_EQ(acl.entries.back().source, std::optional<std::string>(c.typed));
    EXPECT_TRUE(f.has_line(std::string("access-list T extended ") + c.typed));
  }
  // Three of the seven cases are accepted; the refused ones must leave no entry behind.
  EXPECT_EQ(f.device().l3->acls.acls.at("T").entries.size(), 3u);
  // Removal by the text as typed.
  f.type("no access-list T extended  permit ip object WEB any ");
  // The removal was typed with a double space and a trailing one and still matched, so spacing
  // does not count.
  EXPECT_EQ(f.device().l3->acls.acls.at("T").entries.size(), 2u);
  // Object NAT creates its own lists under this prefix, such as obj-nat-LAN, and a typed list
  // could collide with them.
  EXPECT_EQ(f.type("access-list obj-nat-X extended permit ip any any"),
            Lines{"ERROR: Access list names beginning with \"obj-nat-\" are reserved"});
  EXPECT_FALSE(f.device().l3->acls.acls.contains("obj-nat-X"));
}

TEST(FirewallObjectNat, DerivedStateFollowsObjectsAndNames) {
  Firewall f;
  f.named("g1/1", "inside", "192.168.1.1 255.255.255.0");
  f.named("g1/2", "outside", "203.0.113.1 255.255.255.0");
  f.type("object network WEB");
  f.type("host 192.168.1.10");
  f.type("nat (inside,outside) static 203.0.113.10");
  f.type("object network LAN");
  f.type("nat (inside,outside) dynamic interface");
  const IpStack& ip_stack = *f.device().l3;
  // The nat line is accepted before the object has a subnet, and the rule is built when the subnet
  // arrives.
  EXPECT_EQ(ip_stack.nat.rules.size(), 0u);  // no network yet
  f.type("subnet 192.168.1.0 255.255.255.0");
  ASSERT_EQ(ip_stack.nat.statics.size(), 1u);
  // The pair holds the inside address first, then the translated one.
  EXPECT_EQ(ip_stack.nat.statics[0], std::pair(ip("192.168.1.10"), ip("203.0.113.10")));
  ASSERT_EQ(ip_stack.nat.rules.size(), 1u);
  EXPECT_EQ(ip_stack.nat.rules[0].acl, "obj-nat-LAN");
  EXPECT_TRUE(ip_stack.nat.rules[0].overload);
  // The generated list selects the sources to translate, with the mask turned into a wildcard.
  EXPECT_EQ(ip_stack.acls.acls.at("obj-nat-LAN").entries.at(0).to_text(false), "permit 192.168.1.0 0.0.0.255");
  EXPECT_EQ(ip_stack.ifaces[0].nat, NatRole::Inside);
  EXPECT_EQ(ip_stack.ifaces[1].nat, NatRole::Outside);
  EXPECT_EQ(f.type("nat inside,outside dynamic interface"), Lines{"ERROR: % Invalid input detected at '^' marker."});
  EXPECT_EQ(f.type("nat (inside,dmz) dynamic interface"), Lines{"ERROR: Interface \"dmz\" is not configured"});
  // Both refused commands were typed inside object LAN, and its earlier rule must outlive them.
  EXPECT_EQ(ip_stack.nat.rules.size(), 1u);

  // Losing the outside name drops everything that used it at once.
  f.type("interface g1/2");
  f.type("no nameif");
  EXPECT_TRUE(ip_stack.nat.rules.empty());
  EXPECT_TRUE(ip_stack.nat.statics.empty());
  EXPECT_FALSE(ip_stack.acls.acls.contains("obj-nat-LAN"));
  // The inside port keeps its name but loses its role, since no translation uses it now.
  EXPECT_EQ(ip_stack.ifaces[0].nat, NatRole::None);
}

TEST(FirewallNameif, NamesStayUniqueWhicheverPortWasNamedFirst) {
  Firewall f;
  f.type("interface g1/2");
  f.type("nameif inside");
  f.type("interface g1/1");
  // The name is held by the higher port, so a check that looked only at ports before the current
  // one would miss it.
  EXPECT_EQ(f.type("nameif inside"), Lines{"ERROR: Name \"inside\" is already in use by another interface"});
  // Names differing only in case count as different, but the default level of 100 is still given
  // to this spelling.
  EXPECT_EQ(f.type("nameif Inside"), Lines{"INFO: Security level for \"Inside\" set to 100 by default."});
  EXPECT_EQ(f.type("nameif inside2"), Lines{});  // a rename keeps the level quietly
  EXPECT_EQ(f.device().l3->ifaces[0].security_level, 100);
  EXPECT_EQ(f.type("nameif"), Lines{"ERROR: % Incomplete command"});
  f.type("exit");
  EXPECT_EQ(f.type("interface GigabitEthernet9/9"), Lines{"ERROR: % Invalid input detected at '^' marker."});
  EXPECT_EQ(f.prompt(), "firewall(config)#");
}

}  // namespace
}  // namespace qmx::test
