// Port-security, MAC-table and snooping rows typed at a switch's console:
// what they store, what they refuse and what they leave alone.
#include <gtest/gtest.h>

#include "shell/session_fixture.h"

namespace qmx::test {
namespace {

// Types configuration lines at a simulated switch and then reads the stored port, fabric and table
// state, or the text of a show command, to see what changed. The console keeps its mode and
// selected interface between lines, so the order of the typed commands matters and a later line
// acts on the interface chosen before it. MAC entries are written directly into the table where a
// test needs learned addresses, which avoids sending traffic. Refusals are checked twice where it
// matters: by the printed message and by the stored value staying as it was.
IfName ifn(std::string_view text) { return *IfName::parse(text); }
// Gives a live reference into the device, so a value read after a command shows its effect. The
// name must parse and belong to an existing port, because both optionals are dereferenced
// unchecked.
L2Port& l2(ConsoleFixture& f, std::string_view name) {
  return f.device().ports[*f.device().find_port(ifn(name))].l2;
}
std::size_t port(ConsoleFixture& f, std::string_view name) { return *f.device().find_port(ifn(name)); }

// A refused line prints the message followed by an empty line. The dynamic-port rejection is a
// different output, a single line with nothing after it.
const Lines kInvalid{"% Invalid input detected at '^' marker.", ""};

TEST(PortSecurityCommands, TurningItOffForgetsLearnedSecureAddressesOnlyOnThatPort) {
  ConsoleFixture f("switch-24");
  f.to_config();
  for (const char* line : {"interface range fa0/1 - 2", "switchport mode access", "switchport port-security"})
    EXPECT_EQ(f.type(line), Lines{}) << line;
  MacTable& table = f.device().l2->mac_table;
  const MacAddr a{{0, 0, 0, 0, 0, 0xa}}, b{{0, 0, 0, 0, 0, 0xb}}, c{{0, 0, 0, 0, 0, 0xc}},
      d{{0, 0, 0, 0, 0, 0xd}};
  // Entries are keyed by VLAN and address and hold the port index, a timestamp and the kind. The
  // four cover the cases: a is the one to be forgotten, b and c share its port but are of other
  // kinds, and d is secure on the neighbouring port.
  table[{1, a}] = MacEntry{port(f, "Fa0/1"), 0, MacKind::Secure};
  table[{1, b}] = MacEntry{port(f, "Fa0/1"), 0, MacKind::Static};
  table[{1, c}] = MacEntry{port(f, "Fa0/1"), 0, MacKind::Dynamic};
  table[{1, d}] = MacEntry{port(f, "Fa0/2"), 0, MacKind::Secure};
  EXPECT_EQ(f.type("interface fa0/1"), Lines{});
  EXPECT_EQ(f.type("no switchport port-security"), Lines{});
  EXPECT_FALSE(l2(f, "Fa0/1").security.enabled);
  EXPECT_FALSE(table.contains({1, a}));
  EXPECT_TRUE(table.contains({1, b}) && table.contains({1, c}) && table.contains({1, d}));
}

// An address both configured and learned is one secure address: the shows
// agree with the data path, which never lets a port hold more than its maximum.
TEST(PortSecurityCommands, TheShowsCountEachSecureAddressOnce) {
  ConsoleFixture f("switch-24");
  f.to_config();
  for (const char* line :
       {"interface fa0/1", "switchport mode access", "switchport port-security",
        "switchport port-security maximum 3", "switchport port-security mac-address 0000.0000.000a",
        "switchport port-security mac-address sticky 0000.0000.000c"})
    EXPECT_EQ(f.type(line), Lines{}) << line;
  MacTable& table = f.device().l2->mac_table;
  // Learned: one address that is also configured, and one that is not.
  table[{1, MacAddr{{0, 0, 0, 0, 0, 0xa}}}] = MacEntry{port(f, "Fa0/1"), 0, MacKind::Secure};
  // Configured are a and c, learned are a and b. Counting the two lists separately would give 4,
  // above the maximum of 3; as distinct addresses they are 3.
  table[{1, MacAddr{{0, 0, 0, 0, 0, 0xb}}}] = MacEntry{port(f, "Fa0/1"), 0, MacKind::Secure};
  const Lines show = f.type("do show port-security");
  EXPECT_EQ(show.at(3), "      Fa0/1              3            3                  0          Shutdown");
  // One address per port is left out of this total, so the 3 on Fa0/1 count as 2.
  EXPECT_EQ(show.at(5), "Total Addresses in System (excluding one mac per port)     : 2");
  EXPECT_EQ(f.type("do show port-security interface fa0/1").at(7), "Total MAC Addresses        : 3");
}

TEST(PortSecurityCommands, DynamicPortsAreRefusedButTheirNoFormsAcceptedAndRoutedPortsRefused) {
  ConsoleFixture f("l3switch-24fe");
  f.to_config();
  EXPECT_EQ(f.type("interface fa0/1"), Lines{});
  EXPECT_EQ(f.type("switchport mode dynamic desirable"), Lines{});
  EXPECT_EQ(f.type("switchport port-security maximum 4"),
            (Lines{"Command rejected: FastEthernet0/1 is a dynamic port."}));
  // The maximum is still 1, so the rejected line stored nothing.
  EXPECT_EQ(l2(f, "Fa0/1").security.maximum, 1u);
  EXPECT_EQ(f.type("no switchport port-security"), Lines{});
  EXPECT_EQ(f.type("interface fa0/2"), Lines{});
  EXPECT_EQ(f.type("no switchport"), Lines{});
  EXPECT_EQ(f.type("no switchport port-security"), kInvalid);
  // A range that holds one routed port changes none of its ports.
  EXPECT_EQ(f.type("interface range fa0/3 , fa0/2"), Lines{});
  // Fa0/2 was made a routed port above. Fa0/3 is named first and would accept the line by itself,
  // so its unchanged violation mode shows that one bad port stops the whole range.
  EXPECT_EQ(f.type("switchport port-security violation protect"), kInvalid);
  EXPECT_EQ(l2(f, "Fa0/3").security.violation, Violation::Shutdown);
}

TEST(SnoopingCommands, PortChannelRowsReachTheMembersAndTheChannelButPortSecurityOnlyTheMembers) {
  ConsoleFixture f("switch-24");
  f.to_config();
  for (const char* line : {"interface range fa0/1 - 2", "switchport mode access", "channel-group 1 mode on",
                           "interface port-channel 1", "ip arp inspection limit none",
                           "ip dhcp snooping trust", "switchport port-security"})
    f.type(line);
  // The reference stays bound to the channel while more commands are typed, so the later check of
  // the rate reads the new state.
  const L2Port& channel = f.device().l2->channels.at(1).l2;
  // "limit none" is stored as the largest 32-bit value. That is distinct from an empty optional,
  // which is what the no form leaves behind.
  EXPECT_EQ(channel.dai_rate, 4294967295u);
  EXPECT_TRUE(channel.snoop_trust);
  EXPECT_FALSE(channel.security.enabled);
  for (const char* name : {"Fa0/1", "Fa0/2"}) {
    EXPECT_EQ(l2(f, name).dai_rate, 4294967295u) << name;
    EXPECT_TRUE(l2(f, name).snoop_trust) << name;
    EXPECT_TRUE(l2(f, name).security.enabled) << name;
  }
  // The rate in the no form need not match the stored one: 9 was never set, yet the limit is
  // cleared.
  EXPECT_EQ(f.type("no ip arp inspection limit rate 9"), Lines{});
  EXPECT_EQ(channel.dai_rate, std::nullopt);
  EXPECT_EQ(f.type("interface vlan 1"), Lines{});
  EXPECT_EQ(f.type("ip dhcp snooping trust"), kInvalid);
}

TEST(SnoopingCommands, VlanListsAndValidationsChangeOnlyWhatTheLineNames) {
  ConsoleFixture f("switch-24");
  f.to_config();
  struct Step {
    const char* line;
    Lines out;
  };
  const Step steps[] = {
      {"ip dhcp snooping vlan 10,20-30", {}},
      {"no ip dhcp snooping vlan 25", {}},
      {"ip dhcp snooping vlan 10", {}},
      {"no ip dhcp snooping vlan 31", {}},
      {"ip dhcp snooping vlan 0", kInvalid},
      {"ip dhcp snooping vlan 5-3", kInvalid},
      {"ip dhcp snooping vlan 7,", kInvalid},
      {"ip arp inspection validate src-mac dst-mac", {}},
      {"no ip arp inspection validate dst-mac", {}},
      {"ip arp inspection validate src-mac bogus", kInvalid},
  };
  // The steps build on each other. 10,20-30 loses 25, adding 10 again creates no duplicate, and
  // removing the absent 31 is accepted without effect. VLAN 0, the reversed range and the trailing
  // comma are refused whole, so 7 is not added.
  for (const Step& s : steps) EXPECT_EQ(f.type(s.line), s.out) << s.line;
  const SwitchFabric& fab = *f.device().l2;
  EXPECT_EQ(vlan_ranges::to_text(fab.snooping.vlans), "10,20-24,26-30");
  EXPECT_TRUE(fab.dai.validate_src_mac);
  EXPECT_FALSE(fab.dai.validate_dst_mac);
  // The positive form replaces the set of checks instead of adding to it: naming only ip turns
  // src-mac off. The no form used above removes just the checks it names.
  EXPECT_EQ(f.type("ip arp inspection validate ip"), Lines{});
  EXPECT_FALSE(fab.dai.validate_src_mac);
  EXPECT_TRUE(fab.dai.validate_ip);
}

TEST(MacTableCommands, AStaticEntryReplacesALearnedOneAndItsNoFormIgnoresThePort) {
  ConsoleFixture f("switch-24");
  f.to_config();
  const MacAddr m{{0, 1, 0, 2, 0, 3}};
  f.device().l2->mac_table[{10, m}] = MacEntry{port(f, "Fa0/1"), 0, MacKind::Dynamic};
  EXPECT_EQ(f.type("mac address-table static 0001.0002.0003 vlan 10 interface Fa0/5"), Lines{});
  EXPECT_EQ(f.device().l2->mac_table.at({10, m}),
            (MacEntry{port(f, "Fa0/5"), f.world.clock, MacKind::Static}));
  // The entry is on Fa0/5 but the line says Fa0/1; VLAN and address alone select what is removed.
  // Typing it again with nothing left to remove is silent as well.
  EXPECT_EQ(f.type("no mac address-table static 0001.0002.0003 vlan 10 interface Fa0/1"), Lines{});
  EXPECT_TRUE(f.device().l2->mac_table.empty());
  EXPECT_EQ(f.type("no mac address-table static 0001.0002.0003 vlan 10 interface Fa0/1"), Lines{});

  // Listed while younger than the ageing time, left out from then on.
  EXPECT_EQ(f.type("mac address-table aging-time 300"), Lines{});
  f.device().l2->mac_table[{1, m}] = MacEntry{port(f, "Fa0/1"), 1'000'000, MacKind::Dynamic};
  // Counting from a clock of zero, the entry stamped at 1 s is 299 s old here and still listed.
  // One more second makes it exactly 300 s old, and it drops out.
  f.world.advance(300'000'000);
  const auto rows = [&] { return f.type("do show mac address-table").size(); };
  EXPECT_EQ(rows(), 7u);
  f.world.advance(1'000'000);
  EXPECT_EQ(rows(), 6u);
  EXPECT_EQ(f.type("mac address-table aging-time 0"), Lines{});
  // The row returns once ageing is off, so the listing had only hidden the old entry and not
  // erased it from the table.
  EXPECT_EQ(rows(), 7u);
  EXPECT_EQ(f.type("no mac address-table aging-time 10"), Lines{});
  // The no form ignores its 10 and puts back 300 s, stored in microseconds.
  EXPECT_EQ(f.device().l2->aging, 300'000'000u);
}

}  // namespace
}  // namespace qmx::test
