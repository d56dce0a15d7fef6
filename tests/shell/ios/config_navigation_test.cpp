// Moving between the configuration modes and the device's identity, typed
// into a real console session.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "shell/ios/command_context.h"
#include "shell/ios/config/config_commands.h"
#include "shell/ios/replay.h"
#include "shell/session_fixture.h"
#include "sim/devices/device_defaults.h"

namespace qmx::test {
namespace {

// Types lines into simulated console sessions and checks three things: the answer, the prompt and
// the device model behind them. A ConsoleFixture supplies one session and one device built from a
// template, and a test normally calls to_config() before typing configuration lines. Failed
// lookups matter here: ifn() dereferences its parse result, so it must be given a well-formed
// interface name, while l3if() returns null and can be used to prove absence. The sub-mode test
// compares answers across modes through answer_to(), and the last test feeds a whole configuration
// text to the device instead of typing it.
IfName ifn(std::string_view text) { return *IfName::parse(text); }

// Gives null both for a device without a layer 3 part and for a name it does not have. The result
// points into the device's interface list, so look it up again after a command that may add or
// remove interfaces.
const L3If* l3if(const Device& d, std::string_view name) {
  if (!d.l3) return nullptr;
  const auto i = find_interface(*d.l3, ifn(name));
  return i ? &d.l3->ifaces[*i] : nullptr;
}

// The complete answer to a refused line in most tests. The trailing empty string is part of it, so
// comparisons with the whole list also check the blank line.
const Lines kInvalid{"% Invalid input detected at '^' marker.", ""};

TEST(ConfigHostname, NamesAreCheckedOnlyForTheirFirstLetter) {
  struct Case {
    std::string_view templ, line, reply, name;
  };
  // Digits, a hyphen and an underscore pass after the first character, as in R-1_x, but a leading
  // digit or underscore is refused.
  const Case cases[] = {
      {"router-2g", "hostname R-1_x", "", "R-1_x"},
      {"router-2g", "hostname 1R", "% Hostname contains one or more illegal characters.", "Router"},
      {"router-2g", "hostname _R", "% Hostname contains one or more illegal characters.", "Router"},
  };
  for (const Case& c : cases) {
    // A new fixture per row keeps the default name in place, so "Router" in the refused rows shows
    // that the old hostname survived.
    ConsoleFixture f(c.templ);
    f.to_config();
    const Lines out = f.type(c.line);
    // An empty reply stands for no output at all. Building Lines from it directly would expect one
    // blank line instead.
    EXPECT_EQ(out, c.reply.empty() ? Lines{} : Lines{std::string(c.reply)}) << c.line;
    EXPECT_EQ(f.device().ios.hostname, c.name) << c.line;
  }
}

TEST(ConfigHostname, NoFormRestoresTheKindsName) {
  for (const auto& [templ, name] : {std::pair{"router-2g", "Router"}, std::pair{"l3switch-24", "Switch"}}) {
    ConsoleFixture f(templ);
    f.to_config();
    f.type("hostname Core");
    // Proves that the name really changed; otherwise the check after the "no" form would pass on a
    // hostname that was never set.
    EXPECT_EQ(f.prompt(), "Core(config)#");
    // The argument does not have to match the current name: "x" is typed while the device is
    // called Core, and the default still returns.
    f.type("no hostname x");
    EXPECT_EQ(f.device().ios.hostname, name);
  }
}

TEST(ConfigInterface, VlanInterfacesAreCreatedUpButAnExistingOneKeepsItsState) {
  ConsoleFixture f("switch-24");
  f.to_config();
  ASSERT_NE(l3if(f.device(), "Vlan1"), nullptr);
  // The state is recorded, not assumed, so the test holds whether the template starts Vlan1 up or
  // down.
  const bool vlan1_up = l3if(f.device(), "Vlan1")->admin_up;
  f.type("interface vlan 1");
  EXPECT_EQ(f.prompt(), "Switch(config-if)#");
  EXPECT_EQ(l3if(f.device(), "Vlan1")->admin_up, vlan1_up);
  f.type("interface vlan 20");
  const L3If* vlan20 = l3if(f.device(), "Vlan20");
  ASSERT_NE(vlan20, nullptr);
  EXPECT_TRUE(vlan20->admin_up);
  // The VLAN number of the name becomes the binding, and the MAC comes from the device itself,
  // unlike a sub-interface, which takes its parent port's.
  EXPECT_EQ(vlan20->bind, Bind{bind::Svi{20}});
  EXPECT_EQ(vlan20->mac, f.device().base_mac);
}

TEST(ConfigInterface, RefusedNamesLeaveTheModeAsItWas) {
  struct Case {
    std::string_view templ, line;
  };
  // Port-channel numbers such as 2 are accepted on this switch elsewhere, so the row with 65 is
  // about the number and not about the interface type.
  const Case cases[] = {
      {"router-2g", "interface vlan 10"},         // a VLAN interface is a switch's
      {"router-2g", "interface port-channel 1"},  // so is a port-channel
      {"switch-24", "interface port-channel 65"},
      {"switch-24", "interface fa0/1.10"},  // sub-interfaces are a router's
      {"router-2g", "interface g0/7.10"},   // of a port the router lacks
      {"router-2g", "interface g0/7"},
  };
  for (const Case& c : cases) {
    ConsoleFixture f(c.templ);
    f.to_config();
    EXPECT_EQ(f.type(c.line), kInvalid) << c.templ << ": " << c.line;
    // The error text alone would not show a session that had already moved into an interface mode
    // before refusing.
    EXPECT_TRUE(std::holds_alternative<mode::GlobalConfig>(f.s->mode)) << c.line;
  }
}

TEST(ConfigInterface, SubInterfaceExistsBeforeItHasAnAddress) {
  ConsoleFixture f;
  f.to_config();
  f.type("interface g0/0.10");
  const L3If* sub = l3if(f.device(), "g0/0.10");
  ASSERT_NE(sub, nullptr);
  const std::size_t parent = *f.device().find_port(ifn("g0/0"));
  // The binding holds the parent's port index. Its second field is still empty: the 10 in the
  // interface name does not fill it.
  EXPECT_EQ(sub->bind, Bind{(bind::Sub{parent, std::nullopt, false})});
  EXPECT_EQ(sub->mac, f.device().ports[parent].mac);
  EXPECT_FALSE(sub->v4);
}

TEST(ConfigInterface, PortChannelsAndLoopbacksComeAndGoButPortsStay) {
  ConsoleFixture f("switch-24");
  f.to_config();
  f.type("interface port-channel 2");
  ASSERT_TRUE(f.device().l2->channels.contains(2));
  EXPECT_EQ(f.device().l2->channels.at(2), PortChannel{});
  // Membership is written straight into the model, which keeps this test independent of the
  // command that normally joins a port to a channel.
  Port& member = f.device().ports[*f.device().find_port(ifn("fa0/3"))];
  // The optional must hold a group before its id can be set through the arrow on the next line.
  member.l2.channel = ChannelGroup{};
  member.l2.channel->id = 2;
  // Typed while the session is still in the port-channel's own mode. Removal must also clear the
  // group on member ports, or fa0/3 would refer to a channel that no longer exists.
  f.type("no interface port-channel 2");
  EXPECT_FALSE(f.device().l2->channels.contains(2));
  EXPECT_FALSE(f.device().ports[*f.device().find_port(ifn("fa0/3"))].l2.channel);

  f.type("interface loopback 0");
  f.type("no interface loopback 0");
  EXPECT_EQ(l3if(f.device(), "Loopback0"), nullptr);
  const std::size_t ports = f.device().ports.size();
  EXPECT_EQ(f.type("no interface fa0/1"), Lines{"% Physical interfaces cannot be removed."});
  EXPECT_EQ(f.device().ports.size(), ports);
}

TEST(ConfigInterface, APortChannelMadeForAMemberCopiesItsSwitchPortSettings) {
  ConsoleFixture f("switch-24");
  Port& member = f.device().ports[*f.device().find_port(ifn("fa0/4"))];
  member.l2.mode = SwitchportMode::Trunk;
  member.l2.native_vlan = 99;
  member.l2.channel = ChannelGroup{5, ChannelMode::Active};
  // ensure_port_channel() is called directly, so the context is assembled by hand from the
  // fixture's world, device and session.
  CommandContext ctx{{}, f.world, f.dev, *f.s, false, {}};
  EXPECT_TRUE(ensure_port_channel(ctx, 5, *f.device().find_port(ifn("fa0/4"))));
  const PortChannel& channel = f.device().l2->channels.at(5);
  EXPECT_EQ(channel.l2.mode, SwitchportMode::Trunk);
  EXPECT_EQ(channel.l2.native_vlan, 99);
  // The copied settings leave out the member's channel group. With it, port-channel 5 would be
  // recorded as a member of itself.
  EXPECT_EQ(channel.l2.channel, std::nullopt);
  // An existing port-channel is left as it is.
  EXPECT_FALSE(ensure_port_channel(ctx, 5, std::nullopt));
  EXPECT_EQ(f.device().l2->channels.at(5).l2.native_vlan, 99);
}

TEST(ConfigInterfaceRange, AMissingPortStopsTheRangeInGlobalMode) {
  ConsoleFixture f("switch-24");
  f.to_config();
  // Names are handled from left to right: VLANs 30 to 32 are entered first, then fa0/30 fails on a
  // switch with 24 such ports.
  EXPECT_EQ(f.type("interface range vlan 30 - 32, fa0/30"), kInvalid);
  EXPECT_EQ(f.prompt(), "Switch(config)#");
  // The names before the refused one keep what entering them created.
  EXPECT_NE(l3if(f.device(), "Vlan32"), nullptr);
  f.type("interface range fa0/1 - 3");
  EXPECT_EQ(f.prompt(), "Switch(config-if-range)#");
  // "fa0/1 - 3" expands to three full names in ascending order, and the mode carries that list for
  // the commands that follow.
  EXPECT_EQ(cli_mode_interfaces(f.s->mode), (std::vector{ifn("fa0/1"), ifn("fa0/2"), ifn("fa0/3")}));
}

TEST(ConfigLine, VtyNumbersAreBoundedByTheDevicesLines) {
  ConsoleFixture r;
  r.to_config();
  // The upper end of the range is checked as well as a single number: 15 and 5 both exceed this
  // router's maximum of 4.
  EXPECT_EQ(r.type("line vty 0 15"), Lines{"%Invalid line number: maximum is 4"});
  EXPECT_EQ(r.type("line vty 5"), Lines{"%Invalid line number: maximum is 4"});
  EXPECT_EQ(r.prompt(), "Router(config)#");
  r.type("line vty 0 4");
  EXPECT_EQ(r.prompt(), "Router(config-line)#");

  // All vty lines share one record, whichever range was entered.
  ConsoleFixture s("switch-24");
  s.to_config();
  s.type("line vty 5 15");
  s.type("history size 7");
  s.type("line vty 0 4");
  s.type("history size 9");
  EXPECT_EQ(s.device().ios.vty.history_size, 9);
  EXPECT_EQ(s.device().ios.console.history_size, std::nullopt);
  // The aux line is a router's only.
  EXPECT_EQ(s.type("line aux 0").back(), "");
}

TEST(ConfigLine, AuxAndConsoleAddressTheirOwnRecords) {
  ConsoleFixture f;
  f.to_config();
  f.type("line aux 0");
  f.type("history size 3");
  f.type("line console 0");
  f.type("history size 4");
  EXPECT_EQ(f.device().ios.aux.history_size, 3);
  EXPECT_EQ(f.device().ios.console.history_size, 4);
}

TEST(ConfigEndExit, ExitClimbsOneModeAndEndLeavesConfiguration) {
  const std::string configured = "%SYS-5-CONFIG_I: Configured from console by console";
  ConsoleFixture f;
  f.to_config();
  f.type("interface g0/0");
  // Climbing from an interface to global configuration is silent. The CONFIG_I message belongs to
  // leaving configuration altogether, by "exit" or by "end".
  EXPECT_EQ(f.type("exit"), Lines{});
  EXPECT_EQ(f.prompt(), "Router(config)#");
  EXPECT_EQ(f.type("exit"), Lines{configured});
  EXPECT_EQ(f.prompt(), "Router#");
  f.type("configure terminal");
  f.type("line vty 0 4");
  EXPECT_EQ(f.type("end"), Lines{configured});
  EXPECT_EQ(f.prompt(), "Router#");

  ConsoleFixture vty("router-2g", AccessKind::Vty);
  // Login and mode are set directly, so the vty session can type "end" without going through a
  // password exchange first.
  vty.s->login_state = login::LoggedIn{};
  vty.s->mode = mode::GlobalConfig{};
  EXPECT_EQ(vty.type("end"), Lines{"%SYS-5-CONFIG_I: Configured from console by vty0"});
}

TEST(ConfigBanner, DelimitersAndCollectedLines) {
  struct Case {
    std::string_view line;
    std::optional<std::string> banner;
  };
  // The delimiter may be longer than one byte: "^C" counts as a unit, and so does the two-byte
  // UTF-8 letter in the last row. There the text stops inside the word, at its accented letter,
  // and keeps its leading space. "##" sets an empty banner, which differs from having none.
  const Case cases[] = {
      {"banner motd #Welcome#", "Welcome"},
      {"banner motd ^CHi^C there", "Hi"},
      {"banner motd ##", ""},
      {"banner motd \xC3\xA9 caf\xC3\xA9 \xC3\xA9", " caf"},
  };
  for (const Case& c : cases) {
    ConsoleFixture f;
    f.to_config();
    EXPECT_EQ(f.type(c.line), Lines{}) << c.line;
    EXPECT_EQ(f.device().ios.banner_motd, c.banner) << c.line;
  }

  ConsoleFixture f;
  f.to_config();
  EXPECT_EQ(f.type("banner motd #"), Lines{"Enter TEXT message.  End with the character '#'."});
  f.type("Authorised staff only");
  // Text before the delimiter still belongs to the banner and the rest of the line is dropped.
  // Collected lines are joined by a newline, with none at the end.
  f.type("no entry# ignored");
  EXPECT_EQ(f.device().ios.banner_motd, "Authorised staff only\nno entry");
  EXPECT_EQ(f.prompt(), "Router(config)#");
  f.type("no banner motd");
  EXPECT_EQ(f.device().ios.banner_motd, std::nullopt);
  EXPECT_EQ(f.type("banner motd"), (Lines{"% Incomplete command.", ""}));
}

TEST(ConfigAccepted, RowsThatChangeNothing) {
  ConsoleFixture f;
  f.to_config();
  // A full copy is compared at the end, so a change in a field nobody thought of also fails the
  // test. It also covers entering g0/0, which must not alter the port when typed.
  const Device before = f.device();
  for (std::string_view line : {"version 15.1", "logging on", "ip classless", "no ip cef",
                                "logging synchronous", "no logging console", "no no such thing"}) {
    EXPECT_EQ(f.type(line), Lines{}) << line;
  }
  f.type("interface g0/0");
  EXPECT_EQ(f.type("mdix auto"), Lines{});
  EXPECT_EQ(f.device(), before);

  ConsoleFixture s("switch-24");
  s.to_config();
  EXPECT_EQ(s.type("ip cef").back(), "");  // a routing switch's and a router's only
}

// What the session answers to a line, a caret line written as the column
// of the typed line it stands under, so that answers after prompts of
// different widths compare.
Lines answer_to(ConsoleFixture& f, std::string_view line) {
  // Measured before typing, because the line itself may change the mode and with it the prompt's
  // width.
  const std::size_t prompt = f.prompt().size();
  Lines out = f.type(line);
  for (std::string& l : out) {
    // Skips lines that are not just spaces and a final caret. An empty line fails the first
    // condition, so the size is never reduced below zero.
    if (!l.ends_with('^') || l.find_first_not_of(' ') != l.size() - 1) continue;
    // With "Router(config-if)#", 18 characters wide, a caret line of 28 characters gives 28 - 1 -
    // 18 = 9, the column within the typed text.
    l = "caret at " + std::to_string(l.size() - 1 - prompt);
  }
  return out;
}

// A line a sub-mode does not have is read as global configuration, so Enter
// answers it as global configuration does: a half-typed interface and a
// bare "no" are incomplete, an interface type the device lacks is refused
// under its own word. The session stays in its sub-mode.
TEST(ConfigSubModes, ALineTheModeLacksIsAnsweredAsGlobalConfigurationDoes) {
  struct Case {
    std::string_view templ;
    std::vector<std::string_view> setup;
    std::vector<std::string_view> modes;
    // Lines global configuration refuses with a caret on this device.
    std::vector<std::string_view> refused;
  };
  const Case cases[] = {
      {"router-2g", {}, {"interface g0/0", "line vty 0 4", "router ospf 1", "router rip", "router eigrp 1"},
       {"interface vlan"}},
      {"switch-24",
       {},
       {"interface fa0/1", "interface range fa0/1 - 2", "interface vlan 1", "vlan 10", "line console 0"},
       {"ip route 0.0.0.0 0.0.0.0 gi"}},
      {"l3switch-24", {"ip routing"}, {"interface g1/0/1", "vlan 20", "line vty 0 4", "router ospf 1"}, {}},
  };
  const std::string_view lines[] = {"interface vlan",     "interface loopback", "interface gigabitEthernet",
                                    "interface range gi", "ip route 0.0.0.0 0.0.0.0 gi", "no"};
  const Lines incomplete{"% Incomplete command.", ""};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.templ);
    ConsoleFixture f(c.templ);
    f.to_config();
    for (std::string_view line : c.setup) f.type(line);
    std::map<std::string_view, Lines> global;
    for (std::string_view line : lines) {
      // Answers are collected in global configuration first and then serve as the expected values
      // for each sub-mode of the same device.
      global[line] = answer_to(f, line);
      const bool refused = std::find(c.refused.begin(), c.refused.end(), line) != c.refused.end();
      if (refused) {
        EXPECT_TRUE(global[line].front().starts_with("caret at ")) << line;
      } else {
        EXPECT_EQ(global[line], incomplete) << line;
      }
    }
    // None of these lines may have moved the session, or the modes below would be entered from the
    // wrong place. Cutting at the parenthesis removes the hostname.
    ASSERT_EQ(f.prompt().substr(f.prompt().find('(')), "(config)#");
    for (std::string_view mode : c.modes) {
      EXPECT_EQ(f.type(mode), Lines{}) << mode;
      const std::string prompt = f.prompt();
      // If the mode had not been entered, global configuration would be compared with itself and
      // the loop would prove nothing.
      ASSERT_NE(prompt.substr(prompt.find('(')), "(config)#") << mode;
      for (std::string_view line : lines) {
        EXPECT_EQ(answer_to(f, line), global[line]) << mode << " / " << line;
        EXPECT_EQ(f.prompt(), prompt) << mode << " / " << line;
      }
      f.type("exit");
    }
  }

  // Where the sub-mode reads further into the line than global
  // configuration does, its own answer stands.
  ConsoleFixture f;
  f.to_config();
  f.type("interface g0/0");
  // "shutdown" fills columns 0 to 7 and the space column 8, so the caret stands under "now" at 9.
  EXPECT_EQ(answer_to(f, "shutdown now"), (Lines{"caret at 9", kInvalid[0], ""}));
  EXPECT_EQ(answer_to(f, "ip address 10.0.0.1"), incomplete);
}

TEST(ConfigReplay, EnteringAPortBringsItUpAndEndIsSilent) {
  ConsoleFixture f;
  Device& d = f.device();
  // Indexes are kept rather than references, so the ports can be read from the device again after
  // the text has been applied.
  const std::size_t g0 = *d.find_port(ifn("g0/0"));
  const std::size_t g1 = *d.find_port(ifn("g0/1"));
  d.ports[g0].admin_up = false;
  d.ports[g1].admin_up = false;
  // Both ports start down. Merely entering g0/0 brings it up, while g0/1 has its own "shutdown"
  // and stays down. The banner runs over three lines, and the newline before the closing delimiter
  // is not stored.
  apply_config_text(f.world, f.dev,
                    "hostname R9\ninterface GigabitEthernet0/0\ninterface GigabitEthernet0/1\n shutdown\n"
                    "banner motd #\nhello\n#\nexit\n");
  EXPECT_TRUE(f.device().ports[g0].admin_up);
  EXPECT_FALSE(f.device().ports[g1].admin_up);
  EXPECT_EQ(f.device().ios.hostname, "R9");
  EXPECT_EQ(f.device().ios.banner_motd, "hello");
}

}  // namespace
}  // namespace qmx::test
