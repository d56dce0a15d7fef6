// The Config tab on real routers and switches: the lines its pages stand
// for, run through the device's own command line, their echo and their
// command-log records; and, drawn headless, that its fields follow the device
// and commit only what the learner edited.
#include <gtest/gtest.h>
#include <imgui.h>

#include "gui/app/app.h"
#include "gui/device_tabs/config_tab_model.h"
#include "gui/device_tabs/tab_pages.h"
#include "gui/headless_ui.h"
#include "shell/ios/ios_session.h"

namespace qmx {
namespace {

using Lines = std::vector<std::string>;

// Gives each test a fresh router with the form state of its Config tab. A commit turns the fields
// into command lines, runs them on the device and records them in echo_lines and log_entries, so
// the tests compare those two with the device's real state. The members must keep this order: dev
// is created in app's world, and forms is loaded from both.
struct Router {
  App app;
  DeviceKey dev = *app.world.add_device("router-2g", 0, 0);
  ConfigTabForms forms = ConfigTabForms::load(app.world, dev);
  Device& device() { return app.world.device(dev); }
};

TEST(ConfigTabRunner, HostnameCommitEchoesOneLineLogsItAndLaterPromptsShowTheNewName) {
  Router r;
  commit_hostname(r.app, r.dev, r.forms, " R1 ");
  // The echo pairs each line with the prompt it was typed at, so the old name still stands before
  // the command that changes it. The steps that lead into configuration mode are neither echoed
  // nor logged.
  EXPECT_EQ(r.forms.echo_lines, (Lines{"Router(config)#hostname R1"}));
  EXPECT_EQ(r.device().ios.hostname, "R1");
  EXPECT_EQ(r.forms.hostname_text, "R1");
  EXPECT_TRUE(r.app.dirty);
  ASSERT_EQ(r.forms.log_entries.size(), 1u);
  EXPECT_EQ(r.forms.log_entries[0], (ConfigLogLine{r.device().name, "Router(config)#", "hostname R1", 0}));

  // The same name again runs nothing.
  commit_hostname(r.app, r.dev, r.forms, "R1");
  // Still one line, as a name that equals the device's own is not sent.
  EXPECT_EQ(r.forms.echo_lines.size(), 1u);

  // Given an interface, the runner first enters it with a line of its own. The echo now holds the
  // hostname line at 0, the interface line at 1 and the shutdown last, both new ones with the new
  // name in their prompt.
  run_config_lines(r.app, r.dev, r.forms, IfName::parse("GigabitEthernet0/0"), {"shutdown"});
  EXPECT_EQ(r.forms.echo_lines.back(), "R1(config-if)#shutdown");
  EXPECT_EQ(r.forms.echo_lines[1], "R1(config)#interface GigabitEthernet0/0");
}

// A secret run on the learner's behalf is logged masked, as a typed one is;
// the tab's own echo shows the line it ran.
TEST(ConfigTabRunner, LoggedSecretsAreMasked) {
  Router r;
  // Without an interface the lines run in global configuration and no entering line is added, so
  // two commands make exactly two log entries.
  run_config_lines(r.app, r.dev, r.forms, std::nullopt, {"enable secret class9", "username u1 secret pw9"});
  ASSERT_EQ(r.forms.log_entries.size(), 2u);
  EXPECT_EQ(r.forms.log_entries[0].command, "enable secret *****");
  EXPECT_EQ(r.forms.log_entries[1].command, "username u1 secret *****");
  EXPECT_TRUE(r.device().ios.enable_secret.has_value());
}

TEST(ConfigTabRunner, AnEmptiedDescriptionRunsClean) {
  Router r;
  const auto gi = IfName::parse("GigabitEthernet0/0");
  run_config_lines(r.app, r.dev, r.forms, gi, {description_line("uplink")});
  ASSERT_EQ(r.device().ports[0].description, "uplink");
  // An emptied field has to remove the description, so description_line() switches to the "no"
  // form instead of sending the command without text.
  run_config_lines(r.app, r.dev, r.forms, gi, {description_line("")});
  EXPECT_EQ(r.forms.echo_lines.back(), "Router(config-if)#no description");
  EXPECT_EQ(r.device().ports[0].description, "");
}

TEST(ConfigTabRunner, ARefusedHostnameShowsTheComplaintAndTheFieldTheOldName) {
  Router r;
  // The blank name is trimmed to nothing and still sent, leaving the refusal to the command line.
  // The echo then holds the line and at least one line of complaint, and the field is set back to
  // the name the device kept.
  commit_hostname(r.app, r.dev, r.forms, "   ");
  ASSERT_GE(r.forms.echo_lines.size(), 2u);
  EXPECT_EQ(r.forms.echo_lines[0], "Router(config)#hostname ");
  EXPECT_EQ(r.device().ios.hostname, "Router");
  EXPECT_EQ(r.forms.hostname_text, "Router");
}

TEST(ConfigTabRunner, StaticRouteAddEchoesTheIpRouteLine) {
  Router r;
  r.forms.route_network_text = "192.168.2.0 ";
  r.forms.route_mask_text = " 255.255.255.0";
  r.forms.route_next_hop_text = "10.0.0.2";
  // The stray spaces around the network and mask are trimmed while the line is built, not in the
  // form itself.
  run_config_lines(r.app, r.dev, r.forms, std::nullopt, {static_route_line(r.forms)});
  ASSERT_FALSE(r.forms.echo_lines.empty());
  EXPECT_EQ(r.forms.echo_lines[0], "Router(config)#ip route 192.168.2.0 255.255.255.0 10.0.0.2");
  // The fields keep their texts for the next route.
  EXPECT_EQ(r.forms.route_network_text, "192.168.2.0 ");

  ConfigTabForms empty;
  // Empty fields still leave their three separating spaces. The line is not checked here; judging
  // it is left to the command line.
  EXPECT_EQ(static_route_line(empty), "ip route   ");
}

TEST(ConfigTabRunner, RipLinesRunInOneSessionSoTheModeCarriesOver) {
  Router r;
  r.forms.route_network_text = "10.0.0.0";
  // Both lines must go in one call. "network" is valid only after "router rip", and each call
  // starts again from global configuration, which is why the later calls repeat that first line.
  run_config_lines(r.app, r.dev, r.forms, std::nullopt, rip_add_lines(r.forms));
  ASSERT_GE(r.forms.echo_lines.size(), 2u);
  EXPECT_EQ(r.forms.echo_lines[0], "Router(config)#router rip");
  EXPECT_EQ(r.forms.echo_lines[1], "Router(config-router)#network 10.0.0.0");
  ASSERT_TRUE(r.device().l3 && r.device().l3->rip);
  EXPECT_EQ(r.device().l3->rip->networks, (std::vector<Ipv4Addr>{Ipv4Addr::from_octets(10, 0, 0, 0)}));

  // What the Version 2 box sends when ticked, then unticked.
  run_config_lines(r.app, r.dev, r.forms, std::nullopt, {"router rip", "version 2"});
  EXPECT_EQ(r.device().l3->rip->version, std::optional<uint8_t>(2));
  const std::size_t before = r.forms.echo_lines.size();
  run_config_lines(r.app, r.dev, r.forms, std::nullopt, {"router rip", "no version"});
  EXPECT_EQ(r.forms.echo_lines.back(), "Router(config-router)#no version");
  // Two commands were sent, so a third line could only be a complaint.
  EXPECT_EQ(r.forms.echo_lines.size(), before + 2) << "no error line follows";
  // "no version" takes the setting away altogether and does not put another number in its place.
  EXPECT_FALSE(r.device().l3->rip->version.has_value());

  // The network's Remove button.
  run_config_lines(r.app, r.dev, r.forms, std::nullopt, {"router rip", "no network 10.0.0.0"});
  EXPECT_EQ(r.forms.echo_lines.back(), "Router(config-router)#no network 10.0.0.0");
  EXPECT_TRUE(r.device().l3->rip->networks.empty());
}

TEST(ConfigTabRunner, EnteringAnInterfaceFromAFormLeavesItsShutdownStateAlone) {
  Router r;
  const IfName gi = *IfName::parse("GigabitEthernet0/0");
  const std::size_t port = *r.device().find_port(gi);
  run_config_lines(r.app, r.dev, r.forms, gi, {"shutdown"});
  ASSERT_FALSE(r.device().ports[port].admin_up);
  // The command itself is rejected, so the only thing this call can do to the port is enter it. If
  // entering also sent "no shutdown", the port would come up here.
  run_config_lines(r.app, r.dev, r.forms, gi, {"no-such-command"});
  EXPECT_FALSE(r.device().ports[port].admin_up);
}

TEST(ConfigTabRunner, AnInterfaceThatCannotBeEnteredRunsNothing) {
  Router r;
  // This router has no such port. Since the interface cannot be entered, the shutdown must not run
  // at all, or it would be typed in global configuration. The caller learns of it from the false
  // result, and the project is not marked as changed.
  const bool ran = run_config_lines(r.app, r.dev, r.forms, IfName::parse("Serial0/3/0"), {"shutdown"});
  EXPECT_FALSE(ran);
  EXPECT_EQ(r.forms.echo_lines, (Lines{"Router(config)#interface Serial0/3/0", "% Interface not available"}));
  EXPECT_FALSE(r.app.dirty);
  // The "interface" line reached the log all the same.
  ASSERT_EQ(r.forms.log_entries.size(), 1u);
  EXPECT_EQ(r.forms.log_entries[0].command, "interface Serial0/3/0");
}

TEST(ConfigTabRunner, TheEchoKeepsTheNewest200Lines) {
  Router r;
  // Each call echoes 151 lines, the entering line included, so the two make 302 and the oldest 102
  // have to go.
  std::vector<std::string> lines(150, "shutdown");
  run_config_lines(r.app, r.dev, r.forms, IfName::parse("GigabitEthernet0/0"), lines);
  run_config_lines(r.app, r.dev, r.forms, IfName::parse("GigabitEthernet0/1"), lines);
  EXPECT_EQ(r.forms.echo_lines.size(), 200u);
  EXPECT_EQ(r.forms.echo_lines.back(), "Router(config-if)#shutdown");
}

TEST(ConfigTabRunner, NvramButtonsEchoWithoutTheRunner) {
  Router r;
  // These buttons act at the privileged prompt, "Router#", not in configuration mode. They write
  // their own echo and add nothing to the command log, as the last check shows.
  save_running_config(r.app, r.dev, r.forms);
  EXPECT_EQ(r.forms.echo_lines, (Lines{"Router#copy running-config startup-config", "[OK]"}));
  EXPECT_TRUE(r.device().ios.startup_config.has_value());
  erase_nvram(r.app, r.dev, r.forms);
  EXPECT_EQ(r.forms.echo_lines.back(), "Router#erase startup-config");
  EXPECT_FALSE(r.device().ios.startup_config.has_value());
  EXPECT_TRUE(r.forms.log_entries.empty());
}

TEST(ConfigTabModel, InterfaceListPutsEthernetThenSerialThenUnboundInterfaces) {
  App app;
  const DeviceKey r = *app.world.add_device("router-2g-serial", 0, 0);
  std::vector<std::string> names;
  for (const IfName& n : config_interface_names(app.world.device(r))) names.push_back(n.to_text());
  // Stops the test before the fixed indices below could reach past the end of a short list.
  ASSERT_GE(names.size(), 4u);
  EXPECT_EQ(names[0], "GigabitEthernet0/0");
  EXPECT_EQ(names[1], "GigabitEthernet0/1");
  EXPECT_TRUE(names[2].starts_with("Serial"));

  const DeviceKey sw = *app.world.add_device("switch-24", 0, 0);
  const std::vector<IfName> sw_names = config_interface_names(app.world.device(sw));
  ASSERT_FALSE(sw_names.empty());
  // A VLAN interface has no port behind it, so it comes after the physical ones.
  EXPECT_EQ(sw_names.back().kind, IfKind::Vlan);
  EXPECT_NE(sw_names.front().kind, IfKind::Vlan);
}

TEST(ConfigTabModel, PageSelectorChoicesClearWhatTheyMust) {
  ConfigTabForms f;
  // Set to another interface than the one about to be chosen, so that the choice has something
  // stale to clear.
  f.form_interface = IfName::parse("GigabitEthernet0/1");
  choose_config_interface(f, *IfName::parse("GigabitEthernet0/0"));
  EXPECT_EQ(f.selected_interface, IfName::parse("GigabitEthernet0/0"));
  EXPECT_EQ(f.form_interface, std::nullopt);
  choose_routing_page(f, ConfigPage::RipPage);
  // A routing page and an interface cannot both be selected, so choosing the page drops the
  // interface.
  EXPECT_EQ(f.selected_interface, std::nullopt);
  EXPECT_EQ(f.page, ConfigPage::RipPage);
  choose_settings_page(f);
  EXPECT_EQ(f.page, ConfigPage::SettingsPage);
}

TEST(ConfigTabModel, InterfaceRowLines) {
  struct Addr {
    const char *ip, *mask, *line, *mask_after;
  };
  for (const Addr& c : {Addr{"10.1.1.1", "", "ip address 10.1.1.1 255.0.0.0", "255.0.0.0"},
                        Addr{"172.16.0.1", "", "ip address 172.16.0.1 255.255.0.0", "255.255.0.0"},
                        Addr{"224.0.0.1", "", "ip address 224.0.0.1 255.255.255.0", "255.255.255.0"},
                        Addr{" ", "255.0.0.0", "no ip address", "255.0.0.0"},
                        // An invalid address goes as typed, for the command line to answer.
                        Addr{"10.1.1", "", "ip address 10.1.1 ", ""}}) {
    ConfigTabForms f;
    f.if_ipv4_text = c.ip;
    f.if_mask_text = c.mask;
    // Building the line also writes the derived mask into the form, so the field shows what was
    // sent.
    EXPECT_EQ(ip_address_line(f), c.line) << c.ip;
    EXPECT_EQ(f.if_mask_text, c.mask_after) << c.ip;
  }
  EXPECT_EQ(access_vlan_line("20"), "switchport access vlan 20");
  // The text is checked as a number but sent as typed, so the plus sign stays. Spaces are not
  // trimmed, unlike in the other fields, and a number out of range gives no line at all.
  EXPECT_EQ(access_vlan_line("+20"), "switchport access vlan +20");
  for (const char* bad : {"abc", "70000", "", "+", " 20", "-1", "99999999999999999999"})
    EXPECT_EQ(access_vlan_line(bad), std::nullopt) << bad;
  EXPECT_EQ(description_line("  uplink "), "description uplink");
  EXPECT_EQ(description_line(" "), "no description");
}

TEST(ConfigTabModel, InterfaceViewOfASwitchPortAndAVlanInterface) {
  App app;
  const DeviceKey sw = *app.world.add_device("switch-24", 0, 0);
  const std::vector<IfName> names = config_interface_names(app.world.device(sw));
  // The list starts with physical ports and ends with the VLAN interface, so front and back give
  // one of each kind.
  const InterfaceView port = interface_view(app.world, sw, names.front());
  EXPECT_TRUE(port.switch_port);
  EXPECT_FALSE(port.trunk);
  EXPECT_EQ(interface_texts(app.world, sw, names.front()).vlan, "1");
  const InterfaceView vlan = interface_view(app.world, sw, names.back());
  EXPECT_FALSE(vlan.switch_port);
  // With no port behind it the VLAN interface has no medium either, yet it still has layer 3
  // settings to show.
  EXPECT_EQ(vlan.port, std::nullopt);
  EXPECT_TRUE(vlan.l3.has_value());
  EXPECT_EQ(vlan.medium, std::nullopt);
}

TEST(ConfigTabModel, EndDeviceDisplayNameAndFirstPort) {
  App app;
  const DeviceKey pc = *app.world.add_device("pc", 0, 0);
  // A device must keep a name, so a blank entry does not empty it.
  commit_display_name(app, pc, "   ");
  EXPECT_NE(app.world.device(pc).name, "");
  commit_display_name(app, pc, " Alice ");
  EXPECT_EQ(app.world.device(pc).name, "Alice");
  set_first_port_admin(app.world, pc, false);
  EXPECT_FALSE(first_port_admin_up(app.world.device(pc)));
  EXPECT_EQ(first_port_text(app.world.device(pc)), app.world.device(pc).ports[0].name.to_text());
}

// Drawn on a headless context: Tab walks the page's text fields (Display
// name, then Hostname) and Enter leaves one.
class ConfigTabUi : public test::HeadlessUi {
 protected:
  Router r;
  // Slots in ImGui's KeysDown array. SetUp() maps the Tab and Enter keys to them, as no real
  // keyboard feeds this context.
  static constexpr int kTab = 300, kEnter = 301;

  void SetUp() override {
    HeadlessUi::SetUp();
    ImGuiIO& io = ImGui::GetIO();
    io.KeyMap[ImGuiKey_Tab] = kTab;
    io.KeyMap[ImGuiKey_Enter] = kEnter;
    // Two frames before any input, so the window and its fields already exist when the first key
    // arrives.
    draw();
    draw();
  }
  void draw() {
    window_frame([&] { global_settings_page(r.app, r.dev, r.forms); });
  }
  // Down for one frame and up for the next. ImGui has to see the release, or a second press of the
  // same key would count as holding it.
  void press(int key) {
    ImGuiIO& io = ImGui::GetIO();
    io.KeysDown[key] = true;
    draw();
    io.KeysDown[key] = false;
    draw();
  }
  // The characters wait in ImGui's queue until the next frame hands them to the active field, so a
  // field must have the focus first.
  void type(const char* text) {
    ImGui::GetIO().AddInputCharactersUTF8(text);
    draw();
  }
};

TEST_F(ConfigTabUi, TypingAHostnameAndLeavingTheFieldRunsTheHostnameLine) {
  // The first Tab reaches the Display name, the second the Hostname.
  press(kTab);
  press(kTab);
  ImGuiIO& io = ImGui::GetIO();
  // "Router" has six letters; the two extra presses act on an empty field and change nothing.
  for (int i = 0; i < 8; ++i) {  // clear "Router" from the end
    io.KeyMap[ImGuiKey_Backspace] = 302;
    io.KeysDown[302] = true;
    draw();
    io.KeysDown[302] = false;
    draw();
  }
  type("R1");
  press(kEnter);
  // Exactly one line: the half-erased names on the way must not be sent, only the text present
  // when the field is left.
  EXPECT_EQ(r.forms.echo_lines, (Lines{"Router(config)#hostname R1"}));
  EXPECT_EQ(r.device().ios.hostname, "R1");
}

TEST_F(ConfigTabUi, AHostnameTypedAtTheCliIsShownAndNeverRevertedByClickingThrough) {
  // A separate command-line session on the same device, so the name changes without the form being
  // told.
  IosSession cli(r.dev, AccessKind::CliTab);
  (void)cli.start(r.app.world);
  // The empty line answers the console's wait for Return. The next two lead to global
  // configuration, the only mode that accepts "hostname".
  for (const char* line : {"", "enable", "configure terminal", "hostname R2"}) (void)cli.execute(r.app.world, line);
  ASSERT_EQ(r.device().ios.hostname, "R2");
  // One frame is enough for a field that is not being edited to take over the device's name.
  draw();
  EXPECT_EQ(r.forms.hostname_text, "R2");

  // Through both fields and out again without typing.
  press(kTab);
  press(kTab);
  press(kTab);
  press(kEnter);
  EXPECT_EQ(r.device().ios.hostname, "R2");
  EXPECT_TRUE(r.forms.echo_lines.empty());
  EXPECT_TRUE(r.forms.log_entries.empty());

  // A rename on the canvas shows in the Display name field as well.
  r.device().name = "Core";
  draw();
  // The same rule for the other field: not being edited, it follows the device.
  EXPECT_EQ(r.forms.display_name_text, "Core");
}

}  // namespace
}  // namespace qmx

namespace qmx {
namespace {

// Every page drawn for every kind of device it serves, on every page of the
// selector: a stack left unbalanced or a widget misused stops ImGui here.
class DevicePagesUi : public test::HeadlessUi {};

TEST_F(DevicePagesUi, EveryPageDrawsForEveryDeviceKind) {
  App app;
  for (const char* templ : {"router-2g-serial", "switch-24", "l3switch-24", "pc", "server", "laptop-wifi", "ap",
                            "hub", "iot-lamp"}) {
    const DeviceKey dev = *app.world.add_device(templ, 0, 0);
    // Starts empty and is not loaded from the device, so the pages also have to cope with forms
    // that hold nothing yet.
    ConfigTabForms forms;
    IpConfigForm ip = IpConfigForm::load(app.world, dev);
    const std::vector<IfName> names = config_interface_names(app.world.device(dev));
    auto draw = [&] {
      // All three pages are drawn for each device, including kinds that have no command line or no
      // interface to configure.
      window_frame([&] {
        config_tab_page(app, dev, forms);
        ip_config_page(app, dev, ip);
        device_info_page(app, dev);
      });
    };
    // No interface is selected yet, so the page value decides what is shown. This loop therefore
    // has to run before the one that chooses interfaces.
    for (ConfigPage page : {ConfigPage::StaticPage, ConfigPage::RipPage, ConfigPage::SettingsPage}) {
      forms.page = page;
      draw();
    }
    for (const IfName& n : names) {
      choose_config_interface(forms, n);
      draw();
    }
    // DHCP is on in both rounds, so the IPv4 part is drawn in its automatic state beside each of
    // the two IPv6 modes.
    for (Ipv6Mode mode : {Ipv6Mode::Automatic, Ipv6Mode::Dhcpv6}) {
      ip.ipv6_mode = mode;
      ip.dhcp = true;
      draw();
    }
    // Drawing must never run a command. An untouched empty field mistaken for an edit would leave
    // a line here, such as "no description".
    EXPECT_TRUE(forms.echo_lines.empty()) << templ;
  }
}

}  // namespace
}  // namespace qmx
