// Switchport commands typed into a real console session on a switch.
#include <gtest/gtest.h>

#include "shell/session_fixture.h"
#include "sim/devices/device_defaults.h"
#include "sim/l2_fixture.h"

namespace qmx::test {
namespace {

// The parse result is dereferenced unchecked, so the text must be a well-formed interface name.
IfName ifn(std::string_view text) { return *IfName::parse(text); }

// Gives the interface's position in the layer-3 table. The result is empty both when the device
// has no layer-3 stack and when the stack holds no such interface, so a test can use it to see
// that a routed interface is gone.
std::optional<std::size_t> l3index(const Device& d, std::string_view name) {
  if (!d.l3) return std::nullopt;
  return find_interface(*d.l3, ifn(name));
}
// Returns a reference into the live device, looked up afresh on each call, so it shows the
// settings as the last typed command left them. The port must exist, because the lookup is
// dereferenced unchecked.
const L2Port& l2(ConsoleFixture& f, std::string_view name) {
  return f.device().ports[*f.device().find_port(ifn(name))].l2;
}

// A refusal is the message followed by an empty line, and tests compare the whole reply, so both
// elements count.
const Lines kInvalid{"% Invalid input detected at '^' marker.", ""};

// Giving a routed port back to switching removes its layer-3 interface;
// what named the later interfaces by position must follow them.
TEST(Switchport, RemovingARoutedPortKeepsTheOtherInterfacesRecords) {
  ConsoleFixture f("l3switch-24fe");
  f.to_config();
  for (const char* line : {"interface fa0/1", "no switchport", "ip address 10.0.1.1 255.255.255.0",
                           "interface fa0/2", "no switchport", "ip address 10.0.2.1 255.255.255.0", "exit"})
    EXPECT_EQ(f.type(line), Lines{}) << line;
  // Both positions are read while both ports are routed. Fa0/1 must come first, since removing an
  // entry shifts only the entries behind it.
  const std::size_t fa1 = *l3index(f.device(), "Fa0/1");
  const std::size_t fa2 = *l3index(f.device(), "Fa0/2");
  ASSERT_LT(fa1, fa2);
  IpStack& ip = *f.device().l3;
  const Ipv4Addr on1 = *Ipv4Addr::parse("10.0.1.9");
  const Ipv4Addr on2 = *Ipv4Addr::parse("10.0.2.9");
  // One record per interface goes straight into each table that names interfaces by position: ARP,
  // pending packets and learned routes. Those on Fa0/1 must disappear and those on Fa0/2 must be
  // renumbered.
  ip.arp[on1] = ArpEntry{MacAddr{{0, 1, 2, 3, 4, 5}}, fa1, 0, true};
  ip.arp[on2] = ArpEntry{MacAddr{{0, 1, 2, 3, 4, 6}}, fa2, 0, true};
  ip.pending.push_back(Pending{fa1, on1, {}, 0});
  ip.pending.push_back(Pending{fa2, on2, {}, 0});
  Route learned;
  learned.net = *Ipv4Cidr::parse("172.16.0.0/16");
  learned.next_hop = on2;
  learned.iface = fa2;
  // The list takes a copy, so the same variable can be changed and pushed again. Here the route
  // that survives comes first and the one that must go comes second, the reverse of the other two
  // tables.
  ip.dynamic_routes.push_back(learned);
  learned.iface = fa1;
  learned.next_hop = on1;
  ip.dynamic_routes.push_back(learned);

  EXPECT_EQ(f.type("interface fa0/1"), Lines{});
  EXPECT_EQ(f.type("switchport"), Lines{});

  const IpStack& after = *f.device().l3;
  EXPECT_FALSE(l3index(f.device(), "Fa0/1"));
  const std::size_t now2 = *l3index(f.device(), "Fa0/2");
  // One entry ahead of Fa0/2 is gone, so it moves down by exactly one: from position 4 to 3, say.
  // A record still holding 4 would then name another interface or none.
  EXPECT_EQ(now2, fa2 - 1);
  ASSERT_EQ(after.arp.size(), 1u);
  EXPECT_EQ(after.arp.at(on2).iface, now2);
  ASSERT_EQ(after.pending.size(), 1u);
  EXPECT_EQ(after.pending[0].iface, now2);
  ASSERT_EQ(after.dynamic_routes.size(), 1u);
  EXPECT_EQ(after.dynamic_routes[0].iface, now2);
  EXPECT_FALSE(l2(f, "Fa0/1").routed);
  EXPECT_TRUE(l2(f, "Fa0/2").routed);
}

TEST(Switchport, NoSwitchportOnALayer2SwitchMakesARoutedPortToo) {
  ConsoleFixture f("switch-24");
  f.to_config();
  f.type("interface fa0/3");
  EXPECT_EQ(f.type("no switchport"), Lines{});
  EXPECT_TRUE(l2(f, "Fa0/3").routed);
  // A routed port refuses the layer-2 settings but takes a voice VLAN.
  EXPECT_EQ(f.type("switchport mode access"), kInvalid);
  // The voice VLAN is accepted although the port is routed; the reply is a notice that VLAN 5 had
  // to be created, not a refusal.
  EXPECT_EQ(f.type("switchport voice vlan 5"), Lines{"% Voice VLAN does not exist. Creating vlan 5"});
  EXPECT_EQ(f.type("switchport"), Lines{});
  EXPECT_FALSE(l2(f, "Fa0/3").routed);
}

TEST(Switchport, AllowedListArithmetic) {
  ConsoleFixture f("switch-24");
  f.to_config();
  f.type("interface fa0/1");
  struct Step {
    std::string_view line;
    std::string_view list;
  };
  // The steps build on each other, so their order matters: each row starts from the list the row
  // before it left, and the first from a new port's full 1-4094. "except" ignores the current list
  // and cuts from the full range, while "add 1-5" after "none" starts from nothing. Overlaps are
  // merged and sorted, so 20,10-12,11 reads back as 10-12,20. The "no" form restores the full
  // range even with "remove 10" behind it.
  const Step steps[] = {
      {"switchport trunk allowed vlan remove 10", "1-9,11-4094"},
      {"switchport trunk allowed vlan add 10", "1-4094"},
      {"switchport trunk allowed vlan except 5,7", "1-4,6,8-4094"},
      {"switchport trunk allowed vlan none", "none"},
      {"switchport trunk allowed vlan add 1-5", "1-5"},
      {"switchport trunk allowed vlan 20,10-12,11", "10-12,20"},
      {"no switchport trunk allowed vlan remove 10", "1-4094"},
      {"switchport trunk allowed vlan all", "1-4094"},
      {"switchport trunk allowed vlan 30", "30"},
      {"no switchport trunk allowed vlan", "1-4094"},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(f.type(s.line), Lines{}) << s.line;
    EXPECT_EQ(vlan_ranges::to_text(l2(f, "Fa0/1").allowed), s.list) << s.line;
  }
  // An invalid list changes nothing.
  f.type("switchport trunk allowed vlan 30");
  // The bad lists are a VLAN below the range, a trailing comma, a descending range and a word. The
  // list stands at 30 beforehand, so a partly applied one such as "10," would show.
  for (const char* bad : {"switchport trunk allowed vlan 0", "switchport trunk allowed vlan 10,",
                          "switchport trunk allowed vlan 20-10", "switchport trunk allowed vlan add ten"}) {
    EXPECT_EQ(f.type(bad), kInvalid) << bad;
    EXPECT_EQ(vlan_ranges::to_text(l2(f, "Fa0/1").allowed), "30") << bad;
  }
}

TEST(Switchport, RefusalsChangeNoPortOfTheRange) {
  ConsoleFixture f("l3switch-24fe");
  f.to_config();
  f.type("interface fa0/2");
  f.type("no switchport");
  f.type("interface range fa0/1 - 3");
  // One routed port refuses the whole range.
  EXPECT_EQ(f.type("switchport access vlan 10"), kInvalid);
  // Fa0/1 comes before the routed Fa0/2 in the range, so applying the command port by port would
  // have changed it before the refusal. VLAN 10 must not be created as a side effect either.
  EXPECT_EQ(l2(f, "Fa0/1").access_vlan, 1);
  EXPECT_FALSE(f.device().l2->vlans.contains(10));
  // A new port is dynamic: nonegotiate is refused until the mode is fixed.
  f.type("interface fa0/5");
  EXPECT_EQ(f.type("switchport nonegotiate"),
            Lines{"Command rejected: Conflict between 'nonegotiate' and 'dynamic' status."});
  EXPECT_EQ(f.type("no switchport nonegotiate"), Lines{});
  const Lines auto_refusal{
      "Command rejected: An interface whose trunk encapsulation is \"Auto\" can not be configured to \"trunk\" mode."};
  // Order matters on this model: trunk mode is refused until the encapsulation is fixed, and once
  // the port is a trunk the encapsulation can't be taken back. Only with the mode fixed is
  // nonegotiate accepted.
  EXPECT_EQ(f.type("switchport mode trunk"), auto_refusal);
  EXPECT_EQ(f.type("switchport trunk encapsulation dot1q"), Lines{});
  EXPECT_EQ(f.type("switchport mode trunk"), Lines{});
  EXPECT_EQ(f.type("no switchport trunk encapsulation dot1q"), auto_refusal);
  EXPECT_TRUE(l2(f, "Fa0/5").dot1q_encap);
  EXPECT_EQ(f.type("switchport nonegotiate"), Lines{});
  // A VLAN interface addresses no switch port.
  f.type("interface vlan 1");
  EXPECT_EQ(f.type("switchport access vlan 10"), kInvalid);
}

TEST(Switchport, BareNoFormsClearAndBareRowsAreIncomplete) {
  ConsoleFixture f("switch-24");
  f.to_config();
  f.type("interface fa0/4");
  f.type("switchport access vlan 30");
  f.type("switchport voice vlan 40");
  f.type("switchport trunk native vlan 99");
  const Lines incomplete{"% Incomplete command.", ""};
  for (const char* bare : {"switchport access vlan", "switchport voice vlan", "switchport trunk native vlan",
                           "switchport trunk allowed vlan"})
    EXPECT_EQ(f.type(bare), incomplete) << bare;
  EXPECT_EQ(f.type("no switchport access vlan"), Lines{});
  EXPECT_EQ(f.type("no switchport voice vlan"), Lines{});
  EXPECT_EQ(f.type("no switchport trunk native vlan"), Lines{});
  // Access and native VLAN fall back to 1, but the voice VLAN becomes unset instead of taking a
  // number.
  EXPECT_EQ(l2(f, "Fa0/4").access_vlan, 1);
  EXPECT_FALSE(l2(f, "Fa0/4").voice_vlan);
  EXPECT_EQ(l2(f, "Fa0/4").native_vlan, 1);
}

TEST(Switchport, PortChannelModeChangesMembersAndTheChannel) {
  ConsoleFixture f("switch-24");
  f.to_config();
  f.type("interface range fa0/1 - 2");
  EXPECT_EQ(f.type("channel-group 1 mode on"), Lines{"Creating a port-channel interface Port-channel 1"});
  f.type("interface port-channel 1");
  EXPECT_EQ(f.type("switchport mode trunk"), Lines{});
  // A mode typed on the channel must reach both members and the channel's own record. Fa0/3 is
  // outside the group and shows that the change goes no further.
  EXPECT_EQ(l2(f, "Fa0/1").mode, SwitchportMode::Trunk);
  EXPECT_EQ(l2(f, "Fa0/2").mode, SwitchportMode::Trunk);
  EXPECT_EQ(f.device().l2->channels.at(1).l2.mode, SwitchportMode::Trunk);
  EXPECT_EQ(l2(f, "Fa0/3").mode, SwitchportMode::DynamicAuto);
  EXPECT_EQ(f.type("no switchport"), Lines{"% Layer 3 EtherChannel is not supported yet."});
}

// An empty port-channel addresses no port: the command succeeds and changes
// nothing, except where the missing record counts as lacking 802.1Q.
TEST(Switchport, EmptyPortChannelMode) {
  for (const char* model : {"switch-24", "l3switch-24fe"}) {
    ConsoleFixture f(model);
    f.to_config();
    f.type("interface port-channel 7");
    // The session stays in the channel's configuration mode while its record is taken away, so the
    // next command finds neither a member nor a record.
    f.device().l2->channels.erase(7);
    const Lines reply = f.type("switchport mode trunk");
    if (std::string_view(model) == "switch-24") {
      EXPECT_EQ(reply, Lines{});
    } else {
      EXPECT_EQ(reply, Lines{"Command rejected: An interface whose trunk encapsulation is \"Auto\" can not be "
                             "configured to \"trunk\" mode."});
    }
    for (const Port& p : f.device().ports) EXPECT_EQ(p.l2.mode, SwitchportMode::DynamicAuto) << model;
  }
}

// A flood keeps what it worked out of each port's trunk negotiation between
// changes: a command at either end negotiates anew.
TEST(Switchport, AFloodFollowsTheTrunkTheCommandsNegotiate) {
  L2World t;
  const DeviceKey s0 = t.add("switch-24");
  const DeviceKey s1 = t.add("switch-24");
  const DeviceKey pc0 = t.add("pc");
  const DeviceKey pc1 = t.add("pc");
  // Port index 0 is Fa0/1, the link between the switches, and index 1 is Fa0/2, where each PC
  // sits.
  t.link(s0, 0, s1, 0);
  t.link(pc0, 0, s0, 1);
  t.link(pc1, 0, s1, 1);
  // The replies, but for the three lines that enter configuration mode.
  const auto type = [&](DeviceKey dev, std::initializer_list<const char*> lines) {
    // Every call opens a new session, so its lines start in global configuration mode whatever
    // mode an earlier call ended in.
    auto session = IosSession::create(dev, AccessKind::CliTab);
    (void)session->start(t.w);
    for (const char* line : {"", "enable", "configure terminal"}) session->execute(t.w, line);
    Lines replies;
    for (const char* line : lines)
      for (std::string& reply : session->execute(t.w, line)) replies.push_back(std::move(reply));
    return replies;
  };
  for (DeviceKey s : {s0, s1})
    EXPECT_EQ(type(s, {"vlan 10", "exit", "interface fa0/2", "switchport mode access", "switchport access vlan 10"}),
              Lines{});
  // VLAN 10 crosses between the switches only on a trunk.
  const auto crosses = [&] {
    // A broadcast has to be flooded, so it reaches the far PC exactly when the link between the
    // switches carries VLAN 10. The sequence number tells this frame from those of earlier probes.
    const uint64_t seq = t.send(pc0, t.frame_from(pc0, kBroadcast));
    return !t.records_at(pc1, seq).empty();
  };
  // Simulated time must pass after each change before the probe, so that the link can settle.
  t.run_seconds(5);
  EXPECT_FALSE(crosses());  // dynamic auto at both ends: an access link
  EXPECT_EQ(type(s0, {"interface fa0/1", "switchport mode dynamic desirable"}), Lines{});
  t.run_seconds(5);
  EXPECT_TRUE(crosses());
  // The far end's mode decides as much as the near end's.
  EXPECT_EQ(type(s1, {"interface fa0/1", "switchport mode access"}), Lines{});
  t.run_seconds(5);
  EXPECT_FALSE(crosses());
  EXPECT_EQ(type(s1, {"interface fa0/1", "switchport mode dynamic auto"}), Lines{});
  t.run_seconds(5);
  EXPECT_TRUE(crosses());
  // So do the VTP domains: two that differ stop the negotiation.
  type(s0, {"vtp domain OTHER"});
  type(s1, {"vtp domain LAB"});
  t.run_seconds(5);
  EXPECT_FALSE(crosses());
  type(s1, {"vtp domain OTHER"});
  t.run_seconds(5);
  EXPECT_TRUE(crosses());
}

}  // namespace
}  // namespace qmx::test
