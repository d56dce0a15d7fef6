// The device window's model: tab sets, opening and closing through the App,
// the terminal slots and the sessions behind them, the Attributes rows and
// the launcher's tiles.
#include "gui/device_window/device_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/app/app.h"
#include "gui/canvas/edit_ops.h"
#include "gui/canvas/placing.h"
#include "gui/device_window/launcher.h"
#include "shell/ios/ios_session.h"

namespace qmx {
namespace {

using Lines = std::vector<std::string>;

// The expectation reports an unknown id by name; the dereference after it still needs a key, so
// pass ids from the palette.
DeviceKey place(App& app, const char* id) {
  auto k = place_device(app, id, Point{0, 0});
  EXPECT_TRUE(k.has_value()) << id;
  return *k;
}

// Returns the first port of that medium. Finding none marks the test as failed and returns 0, so
// the caller carries on with port 0.
std::size_t port_of(const Device& d, Medium m) {
  for (std::size_t i = 0; i < d.ports.size(); ++i)
    if (d.ports[i].medium == m) return i;
  ADD_FAILURE() << "no port of that medium";
  return 0;
}

void console_cable(App& app, DeviceKey pc, DeviceKey router) {
  const PortRef a{pc, port_of(app.world.device(pc), Medium::Rs232)};
  const PortRef b{router, port_of(app.world.device(router), Medium::Console)};
  // The result is a variant in which a LinkKey means the cable was accepted. A failed ASSERT
  // leaves this helper but not the test that called it.
  ASSERT_TRUE(std::holds_alternative<LinkKey>(app.world.connect(a, b, cable::Console{})));
}

// The terminal must already have a session. The cast to a reference throws if the session is of
// another type, which fails the test.
DeviceKey session_device(const TerminalView& v) { return dynamic_cast<const IosSession&>(*v.session).device; }

std::vector<std::string> labels(DeviceKind k) {
  std::vector<std::string> out;
  for (const TabEntry& e : tab_set(k)) out.emplace_back(e.label);
  return out;
}

TEST(DeviceTabs, EachKindOpensOnItsTabWithItsStrip) {
  struct Case {
    const char* palette_id;
    DeviceTab opening;
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      {"router-2g", DeviceTab::Cli, {"Physical", "Config", "CLI", "Attributes"}},
      {"pc", DeviceTab::Desktop, {"Physical", "Config", "Desktop", "Attributes"}},
      {"server", DeviceTab::Desktop, {"Physical", "Config", "Services", "Desktop", "Attributes"}},
      {"firewall", DeviceTab::Cli, {"Physical", "CLI", "Attributes"}},
      {"hub", DeviceTab::Physical, {"Physical", "Attributes"}},
      {"dsl-modem", DeviceTab::Physical, {"Physical", "Attributes"}},
      {"iot-lamp", DeviceTab::Thing, {"Physical", "Config", "Thing", "Attributes"}},
      {"cloud", DeviceTab::WebConfig, {"Physical", "Config", "Attributes"}},
      {"home-router", DeviceTab::WebConfig, {"Physical", "GUI", "Attributes"}},
  };
  for (const Case& c : cases) {
    // A new App for each row, so the window under test is the sole one, at index 0.
    App app;
    const DeviceKey k = place(app, c.palette_id);
    open_device_window(app, k);
    ASSERT_EQ(app.device_windows.size(), 1u);
    const DeviceWindow& w = app.device_windows[0];
    EXPECT_EQ(w.tab, c.opening) << c.palette_id;
    EXPECT_EQ(labels(app.world.device(k).kind), c.labels) << c.palette_id;
    EXPECT_TRUE(w.open && w.bring_to_front);
    // A window opens with no desktop app and with its three terminal slots empty; the terminals
    // are made when first asked for.
    EXPECT_FALSE(w.app || w.cli_terminal || w.prompt_terminal || w.console_terminal);
  }
  // The home router shares the WebConfig tab with the cloud, and just the label differs: "GUI" on
  // one strip, "Config" on the other.
  EXPECT_EQ(tab_set(DeviceKind::WirelessRouter)[1].tab, DeviceTab::WebConfig);
}

TEST(DeviceWindowList, OpeningAgainRaisesTheSameWindowAndDeletingTheDeviceClosesIt) {
  App app;
  const DeviceKey r = place(app, "router-2g");
  const DeviceKey pc = place(app, "pc");
  open_device_window(app, r);
  open_device_window(app, pc);
  // Both values are changed by hand so the second opening can be seen: the raise flag must come
  // back and the chosen tab must stay.
  app.device_windows[0].bring_to_front = false;
  app.device_windows[0].tab = DeviceTab::Attributes;
  open_device_window(app, r);
  ASSERT_EQ(app.device_windows.size(), 2u);
  EXPECT_TRUE(app.device_windows[0].bring_to_front);
  EXPECT_EQ(app.device_windows[0].tab, DeviceTab::Attributes);  // not a fresh window
  delete_devices(app, {r});
  ASSERT_EQ(app.device_windows.size(), 1u);
  // The PC's window moves from index 1 to index 0, so an index or reference from before the
  // deletion must not be used again.
  EXPECT_EQ(app.device_windows[0].device, pc);
}

TEST(DeviceWindowList, ClosingAWindowEndsThePingItsTerminalRuns) {
  App app;
  const DeviceKey r = place(app, "router-2g");
  open_device_window(app, r);
  TerminalView& t = cli_terminal(app.device_windows[0]);
  poll_device_window(app.device_windows[0], app.world);
  EXPECT_EQ(t.lines, (Lines{"", "Press RETURN to get started!", ""}));
  // The empty line answers "Press RETURN to get started!". Without it the ping would not be typed
  // at a router prompt.
  submit_line(t, app.world, "");
  submit_line(t, app.world, "ping 10.0.0.9");
  ASSERT_EQ(app.world.jobs.size(), 1u);
  // This just marks the window. The next call removes it and ends the jobs its terminals started,
  // which would otherwise stay in the world with no terminal to show them.
  app.device_windows[0].open = false;
  drop_closed_windows(app.device_windows, app.world, app.finishing_jobs);
  EXPECT_TRUE(app.device_windows.empty());
  EXPECT_EQ(app.world.jobs.size(), 0u);
}

TEST(DeviceWindowList, DeletingAComputerEndsThePingOfItsConsoleSession) {
  App app;
  const DeviceKey pc = place(app, "pc");
  const DeviceKey r = place(app, "router-2g");
  console_cable(app, pc, r);
  open_device_window(app, pc);
  TerminalView* t = sync_console_terminal(app.device_windows[0], app.world);
  ASSERT_NE(t, nullptr);
  poll_terminal(*t, app.world);
  submit_line(*t, app.world, "");
  submit_line(*t, app.world, "ping 10.0.0.9");
  ASSERT_EQ(app.world.jobs.size(), 1u);
  // The router that runs the ping stays in the world, so its job must be ended through the PC's
  // window and not through the deletion of the device.
  delete_devices(app, {pc});
  EXPECT_TRUE(app.device_windows.empty());
  EXPECT_EQ(app.world.jobs.size(), 0u);  // the router's job went with the window
}

TEST(ConsoleTerminal, FollowsTheCableAndEmptiesWithoutOne) {
  App app;
  const DeviceKey pc = place(app, "pc");
  const DeviceKey r1 = place(app, "router-2g");
  const DeviceKey r2 = place(app, "router-2g");
  const DeviceKey fw = place(app, "firewall");
  open_device_window(app, pc);
  DeviceWindow& w = app.device_windows[0];
  EXPECT_EQ(sync_console_terminal(w, app.world), nullptr);

  console_cable(app, pc, r1);
  TerminalView* t = sync_console_terminal(w, app.world);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(session_device(*t), r1);
  EXPECT_TRUE(t->id.starts_with("console"));
  // A marker line: finding it after the next call, along with the same pointer, shows that the
  // session wasn't rebuilt.
  t->lines.push_back("kept");
  EXPECT_EQ(sync_console_terminal(w, app.world), t);  // the same cable keeps the session
  EXPECT_EQ(t->lines.back(), "kept");
  submit_line(*t, app.world, "");
  submit_line(*t, app.world, "ping 10.0.0.9");
  ASSERT_EQ(app.world.jobs.size(), 1u);

  // Re-cabled to another router while its ping runs.
  app.world.disconnect(*app.world.device(pc).ports[port_of(app.world.device(pc), Medium::Rs232)].link);
  // There is no sync between unplugging and plugging in, so the next one goes straight from r1 to
  // r2. It must compare the device at the far end, not merely whether a cable is there.
  console_cable(app, pc, r2);
  t = sync_console_terminal(w, app.world);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(session_device(*t), r2);
  EXPECT_TRUE(t->lines.empty());
  // Replacing the session also ends the ping it ran on r1.
  EXPECT_EQ(app.world.jobs.size(), 0u);

  app.world.disconnect(*app.world.device(pc).ports[port_of(app.world.device(pc), Medium::Rs232)].link);
  EXPECT_EQ(sync_console_terminal(w, app.world), nullptr);
  // The slot itself is emptied, so the old session can't come back with a later cable.
  EXPECT_FALSE(w.console_terminal);

  console_cable(app, pc, fw);
  t = sync_console_terminal(w, app.world);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(session_device(*t), fw);
}

TEST(ConsoleTerminal, OnlyRoutersSwitchesAndFirewallsAnswer) {
  App app;
  const DeviceKey pc = place(app, "pc");
  const DeviceKey sw = place(app, "switch-24");
  EXPECT_EQ(console_peer_device(app.world, pc), std::nullopt);
  console_cable(app, pc, sw);
  EXPECT_EQ(console_peer_device(app.world, pc), sw);
  // Seen from the router's side the cable leads to a computer: no session.
  EXPECT_EQ(console_peer_device(app.world, sw), std::nullopt);
}

TEST(Attributes, RowsNameTheModelAndTheSerialInHex) {
  App app;
  const DeviceKey r = place(app, "router-2g");
  // Four hex digits, padded with zeros to eight after the prefix: 0x1A2B becomes QMX00001A2B. The
  // largest 32-bit value below fills the eight digits exactly.
  app.world.device(r).serial = 0x1A2B;
  const auto rows = attribute_rows(app.world, r);
  const DeviceModel* m = app.world.device(r).catalogue_model();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(rows[0], (AttributeRow{"Model", m->display_name}));
  EXPECT_EQ(rows[1], (AttributeRow{"Matches course model", m->model_name}));
  EXPECT_EQ(rows[2], (AttributeRow{"Serial number", "QMX00001A2B"}));
  EXPECT_EQ(rows[3].label, "Auto-MDIX");
  // The expected text is worked out from the model, so the test holds whichever way the catalogue
  // sets this model.
  EXPECT_EQ(rows[3].value, m->auto_mdix ? "Yes" : "No (use cross-over between similar devices)");
  EXPECT_EQ(serial_number_text(0xFFFFFFFFu), "QMXFFFFFFFF");
  EXPECT_EQ(serial_number_text(0), "QMX00000000");
}

TEST(CommandLog, TerminalRecordsMoveIntoTheLogKeepingTheNewest) {
  App app;
  const DeviceKey r = place(app, "router-2g");
  open_device_window(app, r);
  TerminalView& t = cli_terminal(app.device_windows[0]);
  poll_terminal(t, app.world);
  submit_line(t, app.world, "");
  submit_line(t, app.world, "  show version ");
  // The log starts out full, so taking in one more record must push out an old one: the size stays
  // at the limit and the newest record is last.
  app.command_log.assign(kCommandLogLimit, CommandLogEntry{"old", "x", "y", 0});
  collect_command_log(app.device_windows, app.command_log);
  EXPECT_TRUE(t.log_entries.empty());
  ASSERT_EQ(app.command_log.size(), kCommandLogLimit);
  // The command is stored without its outer blanks, with the prompt it was typed at. The clock
  // hasn't advanced since, so its present value is also the record's time.
  EXPECT_EQ(app.command_log.back(),
            (CommandLogEntry{app.world.device(r).name, "Router>", "show version", app.world.clock}));
  // Blank input makes no record, and neither does a command for a key that names no device.
  EXPECT_EQ(command_log_entry(app.world, r, "Router>", "   "), std::nullopt);
  EXPECT_EQ(command_log_entry(app.world, DeviceKey{}, "Router>", "show"), std::nullopt);

  // What the Config tab's forms ran joins the log too.
  app.device_windows[0].config.log_entries.push_back(ConfigLogLine{"Router0", "Router(config)", "hostname R1", 7});
  collect_command_log(app.device_windows, app.command_log);
  EXPECT_TRUE(app.device_windows[0].config.log_entries.empty());
  EXPECT_EQ(app.command_log.back(), (CommandLogEntry{"Router0", "Router(config)", "hostname R1", 7}));
}

TEST(Launcher, PcWirelessOnlyWithAClientProfile) {
  const auto captions = [](bool station) {
    std::vector<std::string> out;
    for (const LauncherTile& t : visible_launcher_tiles(station)) out.emplace_back(t.caption);
    return out;
  };
  const std::vector<std::string> wired = captions(false);
  ASSERT_EQ(wired.size(), 9u);
  EXPECT_EQ(wired[0], "IP Configuration");
  EXPECT_EQ(wired[1], "Command Prompt");
  const std::vector<std::string> wireless = captions(true);
  ASSERT_EQ(wireless.size(), 10u);
  // The extra tile goes in at index 1, where the wired list has Command Prompt, and not at the
  // end.
  EXPECT_EQ(wireless[1], "PC Wireless");
  // These indexes count in the full tile list, not in the filtered one that leaves out PC
  // Wireless.
  EXPECT_EQ(launcher_tiles()[7].icon, launcher_tiles()[8].icon);  // both firewalls

  App app;
  const DeviceKey laptop = place(app, "laptop");
  // Cleared explicitly, so the check doesn't depend on whether this laptop comes with a wireless
  // adapter.
  app.world.device(laptop).wireless.station.reset();
  EXPECT_FALSE(has_station(app.world, laptop));
  // A default Station is enough: what counts is that a profile is present, not that it names a
  // network.
  app.world.device(laptop).wireless.station = Station{};
  EXPECT_TRUE(has_station(app.world, laptop));
  open_device_window(app, laptop);
  open_desktop_app(app.device_windows[0], app.world, DesktopApp::Terminal);
  EXPECT_EQ(app.device_windows[0].app, DesktopApp::Terminal);
  EXPECT_EQ(desktop_app_heading(DesktopApp::Ipv6Firewall), "IPv6 Firewall");
}

}  // namespace
}  // namespace qmx
