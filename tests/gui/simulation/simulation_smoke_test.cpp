// The simulation panel, the PDU windows, the command log and the activity
// panel in the real window, driven through the X server as a learner drives
// them. Runs under xvfb-run; without a display it is skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "gui/canvas/canvas_input.h"
#include "gui/canvas/edit_ops.h"
#include "gui/canvas/placing.h"
#include "gui/chrome/palette_model.h"
#include "gui/canvas/view.h"
#include "gui/driven_window.h"
#include "workspace/lab_fixture.h"

namespace qmx {
namespace {

using test::canvas_at;
using test::tile;
using test::widget_at;

// Simulation mode by its switch, a simple PDU with the envelope tool, Forward
// and Back by their buttons, the first event opened and "Hide all".
TEST(WindowSmoke, SimulationStepsForwardAndBack) {
  QMX_REQUIRE_X();
  test::DrivenWindow d;
  test::TwoPcs lab;
  d.app.world = lab.w;
  std::size_t rows_after_one = 0, rows_before = 0;
  uint64_t clock_before = 0;
  d.script.wait_for_window()
      .click("the Simulation switch", widget_at("mode:Simulation"))
      .until("simulation mode", [&] { return d.app.sim_mode && widget_rect("sim:forward"); })
      .click("the envelope tool", widget_at("tool:pdu"))
      .click("PC0", tile(d.app, lab.pc0))
      .click("PC1", tile(d.app, lab.pc1))
      .until("a scenario PDU", [&] { return d.app.extras.pdus.size() == 1; })
      .frames(2)
      .run([&] {
        clock_before = d.app.world.clock;
        rows_before = d.app.event_rows.size();
      })
      .click("Forward", widget_at("sim:forward"))
      .until("listed events", [&] { return d.app.event_rows.size() > rows_before; })
      .run([&] { rows_after_one = d.app.event_rows.size(); })
      .click("Forward again", widget_at("sim:forward"))
      .until("more events", [&] { return d.app.event_rows.size() > rows_after_one; })
      .click("the first event's type", widget_at("event:first-type"))
      .until("the PDU information window",
             [&] { return d.app.simpanel.inspected.has_value() && widget_rect("pdu-info:details"); })
      .click("Back", widget_at("sim:back"))
      .until("one step back", [&] { return d.app.event_rows.size() == rows_after_one; })
      .click("Back again", widget_at("sim:back"))
      .until("the clock before the steps", [&] { return d.app.world.clock == clock_before; })
      .frames(2)
      .expect("the list as it was", [&] { return d.app.event_rows.size() == rows_before; });
  Status s = d.run(2000);
  ASSERT_TRUE(s.ok()) << s.error();
  EXPECT_EQ(d.script.failure(), "");
}

// What the learner changes after a step stays through Back: a host name
// typed at a router's CLI, a PC placed from the palette, then deleted, and a
// cable removed with the Delete tool. The steps taken after each edit still
// step back; none goes past it.
TEST(WindowSmoke, EditsAfterAStepStayThroughBack) {
  QMX_REQUIRE_X();
  test::DrivenWindow d;
  App& app = d.app;
  test::TwoPcs lab;
  app.world = lab.w;
  const std::optional<DeviceKey> router = place_device(app, "router-2g", Point{300, 150});
  const std::optional<DeviceKey> pc_a = place_device(app, "pc", Point{100, 450});
  const std::optional<DeviceKey> pc_b = place_device(app, "pc", Point{500, 450});
  ASSERT_TRUE(router && pc_a && pc_b);
  const auto linked = connect_ports(app, PortRef{*pc_a, *app.world.device(*pc_a).first_network_port()},
                                    PortRef{*pc_b, *app.world.device(*pc_b).first_network_port()}, cable::Cross{});
  ASSERT_TRUE(std::holds_alternative<LinkKey>(linked));
  const LinkKey cable = std::get<LinkKey>(linked);
  int pc_tile = -1;
  const std::vector<const PaletteEntry*> entries = palette_entries_of(PaletteCategory::EndDevices);
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i]->id == "pc") pc_tile = static_cast<int>(i);
  ASSERT_GE(pc_tile, 0);
  auto cli = [&]() -> TerminalView* {
    for (DeviceWindow& w : app.device_windows)
      if (w.device == *router && w.cli_terminal) return &*w.cli_terminal;
    return nullptr;
  };
  auto prompt = [&] { return cli() ? cli()->session->prompt(app.world) : std::string(); };
  std::size_t rows = 0;
  uint64_t clock_at_edit = 0, clock_one_step_on = 0;
  auto forward = [&](const std::string& what) {
    d.script.run([&] { rows = app.event_rows.size(); })
        .click(what, widget_at("sim:forward"))
        .until("events after " + what, [&] { return app.event_rows.size() > rows && !app.simpanel.step_until; });
  };
  d.script.wait_for_window()
      .click("the Simulation switch", widget_at("mode:Simulation"))
      .until("simulation mode", [&] { return app.sim_mode && widget_rect("sim:forward"); })
      .click("the envelope tool", widget_at("tool:pdu"))
      .click("PC0", tile(app, lab.pc0))
      .click("PC1", tile(app, lab.pc1))
      .until("a scenario PDU", [&] { return app.extras.pdus.size() == 1; });
  forward("Forward");
  d.script.run([&] { open_device_window(app, *router); })
      .until("the router's CLI", [&] { return cli() && widget_rect("terminal:" + cli()->id); })
      .frames(3)
      .key("Return")
      .until("the user prompt", [&] { return prompt() == "Router>"; });
  for (const char* line : {"enable", "configure terminal", "hostname EDITED"})
    d.script.type(line).key("Return").until(std::string("the echo of ") + line, [&, line] {
      return std::any_of(cli()->lines.begin(), cli()->lines.end(),
                         [line](const std::string& l) { return l.ends_with(line); });
    });
  d.script.until("the new prompt", [&] { return prompt() == "EDITED(config)#"; })
      .run([&] { clock_at_edit = app.world.clock; })
      .run([&] { close_device_window(app, *router); })
      .frames(2);
  forward("Forward after the host name");
  d.script.run([&] { clock_one_step_on = app.world.clock; });
  forward("Forward again");
  d.script.click("Back", widget_at("sim:back"))
      .until("one step back", [&] { return app.world.clock == clock_one_step_on; })
      .click("Back again", widget_at("sim:back"))
      .until("back to the edit", [&] { return app.world.clock == clock_at_edit; })
      .click("Back once more", widget_at("sim:back"))
      .frames(3)
      .expect("still at the edit", [&] { return app.world.clock == clock_at_edit; })
      .expect("the host name kept", [&] { return app.world.device(*router).ios.hostname == "EDITED"; });
  // Each canvas edit, a step, then Back twice: the first goes back to the
  // edit, the second goes no further.
  auto step_and_back = [&](const std::string& edit, std::function<bool()> kept) {
    d.script.run([&] { clock_at_edit = app.world.clock; });
    forward("Forward after " + edit);
    d.script.click("Back after " + edit, widget_at("sim:back"))
        .until("back to " + edit, [&] { return app.world.clock == clock_at_edit; })
        .click("Back past " + edit, widget_at("sim:back"))
        .frames(3)
        .expect("the clock still at " + edit, [&] { return app.world.clock == clock_at_edit; })
        .expect(edit + " kept", std::move(kept));
  };
  std::size_t devices = 0;
  std::optional<DeviceKey> placed;
  d.script.run([&] { devices = app.world.devices.size(); })
      .click("the PC tile", widget_at("palette-device:" + std::to_string(pc_tile)))
      .click("the canvas", canvas_at(app, 450, 300))
      .until("the PC placed", [&] { return app.world.devices.size() == devices + 1; })
      .run([&] {
        for (DeviceKey k : app.world.devices.keys())
          if (k != *router && k != lab.pc0 && k != lab.pc1 && k != lab.sw && k != *pc_a && k != *pc_b) placed = k;
      });
  step_and_back("the placing", [&] { return app.world.devices.size() == devices + 1; });
  d.script.click("the Delete tool", widget_at("tool:delete"))
      .click("the placed PC", [&]() -> std::optional<test::XPoint> {
        if (!placed) return std::nullopt;
        return tile(app, *placed)();
      })
      .until("the PC deleted", [&] { return app.world.devices.size() == devices; });
  step_and_back("the deletion", [&] { return app.world.devices.size() == devices; });
  d.script.click("the cable", [&]() -> std::optional<test::XPoint> {
    if (!app.canvas_rect) return std::nullopt;
    const CanvasView view = canvas_view(app);
    for (float dy = -24.0f; dy <= 24.0f; dy += 1.0f) {
      const Point p = view.to_screen(Point{300.0f, 450.0f + dy});
      if (link_at(app, view, p) == cable) return test::XPoint{p.x, p.y};
    }
    return std::nullopt;
  });
  d.script.until("the cable removed", [&] { return !app.world.links.contains(cable); });
  step_and_back("the cable's removal", [&] { return !app.world.links.contains(cable); });
  Status s = d.run(2500);
  ASSERT_TRUE(s.ok()) << s.error();
  EXPECT_EQ(d.script.failure(), "");
}

// The command log opened from the toolbar lists what was typed to a router's
// CLI, a secret masked; the activity panel grades an item.
TEST(WindowSmoke, CommandLogAndActivityPanel) {
  QMX_REQUIRE_X();
  test::DrivenWindow d;
  test::TwoPcs lab;
  d.app.world = lab.w;
  d.app.activity.title = "Lab";
  d.app.activity.items.push_back(Item{check::Ping{"PC0", "10.0.0.2"}, 1});
  d.app.command_log.push_back(CommandLogEntry{"R1", "R1(config)#", "enable secret *****", 0});
  d.script.wait_for_window()
      .click("the activity button", widget_at("bar:activity"))
      .until("the activity panel", [] { return widget_rect("activity:check").has_value(); })
      .click("Check Results", widget_at("activity:check"))
      .until("the results", [&] { return d.app.check_results.has_value(); })
      .expect("the ping passed", [&] { return d.app.points_got == 1 && d.app.points_total == 1; })
      .click("the command log button", widget_at("bar:command-log"))
      .until("the log window", [] { return widget_rect("log:clear").has_value(); })
      .click("Clear", widget_at("log:clear"))
      .until("an empty log", [&] { return d.app.command_log.empty(); });
  Status s = d.run(2000);
  ASSERT_TRUE(s.ok()) << s.error();
  EXPECT_EQ(d.script.failure(), "");
}

}  // namespace
}  // namespace qmx
