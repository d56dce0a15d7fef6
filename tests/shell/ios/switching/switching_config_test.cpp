// Switching configuration commands with their effect on the records: what a
// configuration replay leaves out, VTP settings, spanning-tree priorities and
// channel groups.
#include <gtest/gtest.h>

#include "base/text.h"
#include "shell/ios/console_services.h"
#include "shell/ios/replay.h"
#include "shell/session_fixture.h"
#include "sim/l2/stp.h"

namespace qmx::test {
namespace {

// Types switching commands at a console and checks both the reply and the layer 2 records they
// leave in the device. Most tests run their commands in order on one switch, so a line depends on
// the mode and settings left by those before it. The replay tests feed configuration as stored
// text instead, and one renders the running configuration and applies it to a second switch to
// show that nothing is lost on the way.
IfName ifn(std::string_view text) { return *IfName::parse(text); }
// Both lookups are dereferenced unchecked, so the name must parse and belong to a port of this
// model.
const L2Port& l2(ConsoleFixture& f, std::string_view name) {
  return f.device().ports[*f.device().find_port(ifn(name))].l2;
}

// A replayed configuration makes the same changes without the informational
// lines; failures and the PortFast-default warning still show.
TEST(SwitchingReplay, LeavesOutInformationalLines) {
  ConsoleFixture f("switch-24", AccessKind::Replay);
  struct Case {
    std::string_view line;
    Lines reply;
  };
  // The rows share one session: the port commands need the interface line before them, and "exit"
  // returns to global configuration before "vlan 1003". VLANs 30 and 31 do not exist when the port
  // names them, so they are created without a message.
  const Case cases[] = {
      {"vtp domain LAB", {}},
      {"vtp password secret", {}},
      {"vtp mode transparent", {}},
      {"interface fa0/1", {}},
      {"switchport access vlan 30", {}},
      {"switchport voice vlan 31", {}},
      {"spanning-tree portfast", {}},
      {"interface range fa0/2 - 3", {}},
      {"channel-group 4 mode on", {}},
      {"exit", {}},
      {"vlan 1003", {"%Default VLAN 1002-1005 may not be modified."}},
      {"spanning-tree portfast default",
       {"%Warning: this command enables portfast by default on all interfaces. You",
        " should now disable portfast explicitly on switched ports leading to hubs,",
        " switches and bridges as they may create temporary bridging loops."}},
  };
  for (const Case& c : cases) EXPECT_EQ(f.type(c.line), c.reply) << c.line;
  const Device& d = f.device();
  EXPECT_EQ(d.l2->vtp.domain, "LAB");
  EXPECT_EQ(d.l2->vtp.mode, VtpMode::Transparent);
  // A VLAN created by a port command gets the default name, its number padded to four digits.
  EXPECT_EQ(d.l2->vlans.at(30).name, "VLAN0030");
  EXPECT_EQ(d.l2->vlans.at(31).name, "VLAN0031");
  EXPECT_TRUE(l2(f, "Fa0/1").portfast);
  EXPECT_TRUE(d.l2->channels.contains(4));
  // Fa0/3 is the second port of the range, so this shows that the command reached more than the
  // first.
  EXPECT_EQ(l2(f, "Fa0/3").channel, (ChannelGroup{4, ChannelMode::On}));
  EXPECT_TRUE(d.l2->stp.portfast_default);
}

TEST(VtpCommands, MessagesAndRefusals) {
  ConsoleFixture f("switch-24");
  f.to_config();
  struct Case {
    std::string line;
    Lines reply;
  };
  const std::string d32(32, 'd');
  const std::string d33(33, 'd');
  // Each reply depends on the rows above. The 33-character name is refused, so the next change
  // still starts from NULL. "no vtp password" clears the password even though the word given is a
  // different one. "no vtp mode" returns to server, while a bare "vtp mode" selects transparent.
  const Case cases[] = {
      {"vtp mode server", {"Device mode already VTP Server for VLANS."}},
      {"vtp domain " + d33, {"% Domain name must be 32 characters or fewer."}},
      {"vtp domain " + d32, {"Changing VTP domain name from NULL to " + d32}},
      {"vtp domain LAB", {"Changing VTP domain name from " + d32 + " to LAB"}},
      {"vtp domain LAB", {"Domain name already set to LAB."}},
      {"vtp password", {"% Incomplete command.", ""}},
      {"vtp version", {"% Incomplete command.", ""}},
      {"vtp password s3cret", {"Setting device VTP password to s3cret"}},
      {"do show vtp password", {"VTP Password: s3cret"}},
      {"no vtp password other", {"Clearing device VTP password."}},
      {"do show vtp password", {"The VTP password is not configured."}},
      {"vtp version 2", {}},
      {"vtp mode client", {"Setting device to VTP Client mode for VLANS."}},
      {"vtp version 1", {"Cannot modify version in VTP client mode unless the system is in VTP version 3"}},
      {"no vtp version", {"Cannot modify version in VTP client mode unless the system is in VTP version 3"}},
      {"no vtp mode", {"Setting device to VTP Server mode for VLANS."}},
      {"vtp mode", {"Setting device to VTP Transparent mode for VLANS."}},
  };
  for (const Case& c : cases) EXPECT_EQ(f.type(c.line), c.reply) << c.line;
  // Still 2, because both attempts to change it came in client mode and were refused.
  EXPECT_EQ(f.device().l2->vtp.version, 2);
  EXPECT_EQ(f.device().l2->vtp.revision, 0u);
}

TEST(VtpCommands, ServerRevisionCountsDatabaseChangesOnly) {
  ConsoleFixture f("switch-24");
  f.to_config();
  // Reads the device again at each call, so every check sees the current number.
  auto revision = [&] { return f.device().l2->vtp.revision; };
  f.type("vlan 10");
  EXPECT_EQ(revision(), 1u);
  f.type("exit");
  f.type("vlan 10");  // already there
  EXPECT_EQ(revision(), 1u);
  // Creating the VLAN and naming it are two separate changes, so the count goes from 1 to 2.
  f.type("name Sales");
  EXPECT_EQ(revision(), 2u);
  f.type("exit");
  f.type("no vlan 99");  // absent: nothing deleted
  EXPECT_EQ(revision(), 2u);
  // Leaving server mode resets the revision to 0, and VLANs added in transparent mode no longer
  // raise it.
  f.type("vtp mode transparent");
  EXPECT_EQ(revision(), 0u);
  f.type("vlan 11");
  EXPECT_EQ(revision(), 0u);
}

TEST(SpanningTreeCommands, PrioritiesPerVlan) {
  ConsoleFixture f("switch-24");
  f.to_config();
  EXPECT_EQ(f.type("spanning-tree vlan 1-3,5 priority 8192"), Lines{});
  // A reference to the live map: the later checks see each command's effect without fetching it
  // again.
  const auto& prio = f.device().l2->stp.priority;
  // The list 1-3,5 expands to four entries, and VLAN 4 gets none.
  EXPECT_EQ(prio, (std::map<uint16_t, uint16_t>{{1, 8192}, {2, 8192}, {3, 8192}, {5, 8192}}));
  // 4097 is not a multiple of 4096, yet the "no" form accepts it, since it only restores the
  // default of 32768. The VLAN keeps its entry in the map.
  EXPECT_EQ(f.type("no spanning-tree vlan 2 priority 4097"), Lines{});
  EXPECT_EQ(prio.at(2), 32768);
  EXPECT_EQ(f.type("spanning-tree vlan 7 root secondary"), Lines{});
  // One step of 4096 below the default: 32768 - 4096 = 28672.
  EXPECT_EQ(prio.at(7), 28672);
  // No election for VLAN 8 yet: primary takes 24576.
  EXPECT_EQ(f.type("spanning-tree vlan 8 root primary"), Lines{});
  EXPECT_EQ(prio.at(8), 24576);
  EXPECT_EQ(f.type("no spanning-tree vlan 8 root primary"), Lines{});
  EXPECT_EQ(prio.at(8), 32768);
  EXPECT_EQ(f.type("spanning-tree mode rapid-pvst"), Lines{});
  EXPECT_TRUE(f.device().l2->stp.rapid);
  // Names pvst while rapid-pvst is running; the "no" form still returns to the classic mode.
  EXPECT_EQ(f.type("no spanning-tree mode pvst"), Lines{});
  EXPECT_FALSE(f.device().l2->stp.rapid);
}

// Root primary undercuts another switch's root by one step of 4096.
TEST(SpanningTreeCommands, RootPrimaryFollowsTheCurrentRoot) {
  struct Case {
    uint16_t root_priority;
    bool this_switch;
    uint16_t stored;
  };
  // Root priorities include the VLAN number, here 1. For 24577 that leaves 24576, and one step
  // lower is 20480. Under a root of 32769 the usual 24576 is already low enough. When this switch
  // is itself the root it does not undercut its own 24576. 4097 gives 4096 - 4096 = 0, and a root
  // already at 0 cannot be undercut, so 0 is stored.
  const Case cases[] = {
      {24577, false, 20480}, {32769, false, 24576}, {24577, true, 24576}, {1, false, 0}, {4097, false, 0},
  };
  for (const Case& c : cases) {
    // A new switch for each case, so no stored priority carries over.
    ConsoleFixture f("switch-24");
    f.to_config();
    StpInstance inst;
    inst.root_id.priority = c.root_priority;
    // The switch counts as root when the root ID holds its own base MAC and there is no root port;
    // otherwise a foreign MAC is reached through port 0.
    inst.root_id.mac = c.this_switch ? f.device().base_mac : MacAddr{{0, 9, 9, 9, 9, 9}};
    inst.root_port = c.this_switch ? std::nullopt : std::optional<std::size_t>(0);
    // Written directly into VLAN 1's instance, so no neighbour or election is needed.
    f.device().l2->stp.instances[1] = inst;
    EXPECT_EQ(f.type("spanning-tree vlan 1 root primary"), Lines{});
    EXPECT_EQ(f.device().l2->stp.priority.at(1), c.stored) << c.root_priority;
  }
}

TEST(EtherChannelCommands, MembershipMovesAndRefusals) {
  ConsoleFixture f("l3switch-24fe");
  f.to_config();
  f.type("interface fa0/1");
  EXPECT_EQ(f.type("channel-group 1 mode on"), Lines{"Creating a port-channel interface Port-channel 1"});
  // A lone member may change its protocol class.
  EXPECT_EQ(f.type("channel-group 1 mode active"), Lines{});
  // Naming another group moves the port without a "no" first. Port-channel 1 stays behind with no
  // members.
  EXPECT_EQ(f.type("channel-group 2 mode on"), Lines{"Creating a port-channel interface Port-channel 2"});
  EXPECT_TRUE(f.device().l2->channels.contains(1));
  EXPECT_EQ(l2(f, "Fa0/1").channel, (ChannelGroup{2, ChannelMode::On}));
  // The port is in group 2, not 5: the "no" form clears the membership whatever number follows.
  EXPECT_EQ(f.type("no channel-group 5 mode on"), Lines{});
  EXPECT_FALSE(l2(f, "Fa0/1").channel);
  EXPECT_EQ(f.type("channel-group"), (Lines{"% Incomplete command.", ""}));
  f.type("interface fa0/2");
  // Makes the port routed, which is what the channel-group command then refuses.
  f.type("no switchport");
  EXPECT_EQ(f.type("channel-group 1 mode on"), Lines{"% Layer 3 EtherChannel is not supported yet."});
  f.type("interface port-channel 1");
  EXPECT_EQ(f.type("channel-group 1 mode on"), (Lines{"% Invalid input detected at '^' marker.", ""}));
}

// What the switching commands set survives its own running configuration:
// replayed into a new switch, the text gives the same configuration again.
TEST(SwitchingReplay, RunningConfigurationReplaysToItself) {
  ConsoleFixture f("l3switch-24fe");
  f.to_config();
  // Order matters: the VLANs exist before ports use them, the encapsulation is chosen before trunk
  // mode, and "no switchport" comes before the IP address. Replies are not checked here.
  for (const char* line :
       {"vtp domain LAB", "vtp mode transparent", "vtp version 2", "vlan 10", "name Sales", "vlan 20", "exit",
        "port-channel load-balance dst-ip", "spanning-tree mode rapid-pvst", "spanning-tree vlan 1-3 priority 8192",
        "lldp timer 10", "lldp run", "interface fa0/1", "switchport trunk encapsulation dot1q",
        "switchport mode trunk", "switchport trunk allowed vlan 10,20", "switchport trunk native vlan 20",
        "spanning-tree portfast", "spanning-tree cost 5", "spanning-tree port-priority 64", "no lldp transmit",
        "interface range fa0/2 - 3", "switchport access vlan 10", "switchport voice vlan 20",
        "channel-group 1 mode desirable", "interface fa0/4", "no switchport", "ip address 10.0.0.1 255.255.255.0",
        "end"})
    f.type(line);
  const std::vector<std::string> first = render_running_config(f.world, f.dev);

  ConsoleFixture g("l3switch-24fe");
  apply_config_text(g.world, g.dev, join(first, "\n"));
  // Comparing the whole text catches a line that is lost, changed or moved by the replay.
  EXPECT_EQ(render_running_config(g.world, g.dev), first);
  const Device& d = g.device();
  // A setting missing from both texts would still compare equal, so a few records are checked in
  // the second switch itself.
  EXPECT_EQ(d.l2->vlans.at(10).name, "Sales");
  EXPECT_TRUE(d.l2->channels.contains(1));
  EXPECT_EQ(l2(g, "Fa0/1").mode, SwitchportMode::Trunk);
  EXPECT_TRUE(l2(g, "Fa0/4").routed);
}

// A stored configuration of the model that needs its encapsulation chosen
// first may list a trunk without it: the encapsulation is taken as given.
TEST(SwitchingReplay, TrunkWithoutEncapsulationIsAcceptedFromStoredText) {
  ConsoleFixture f("l3switch-24fe");
  apply_config_text(f.world, f.dev, "interface FastEthernet0/5\n switchport mode trunk\n");
  EXPECT_EQ(l2(f, "Fa0/5").mode, SwitchportMode::Trunk);
  // The text never names an encapsulation, so the flag must come from accepting the trunk line.
  EXPECT_TRUE(l2(f, "Fa0/5").dot1q_encap);
}

}  // namespace
}  // namespace qmx::test
