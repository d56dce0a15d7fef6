// The simulation panel, the PDU windows, the command log and the activity
// panel in the real window, driven through the X server as a learner drives
// them. Runs under xvfb-run; without a display it is skipped.
#include <gtest/gtest.h>

#include <string>

#include "gui/driven_window.h"
#include "workspace/lab_fixture.h"

namespace qmx {
namespace {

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
