// What the status line says while a learner steps a simulation in the real
// window, driven through the X server: the Simple PDU tool's "Now click the
// destination." goes once the PDU is made, and a Forward whose events the
// filters all hid says so rather than that there are no more events.
#include <gtest/gtest.h>

#include <string>

#include "gui/driven_window.h"
#include "workspace/lab_fixture.h"
#include "workspace/simulation.h"

namespace qmx {
namespace {

using test::tile;
using test::widget_at;

TEST(WindowSmoke, StepMessagesFollowThePduAndTheFilters) {
  QMX_REQUIRE_X();
  test::DrivenWindow d;
  test::TwoPcs lab;
  d.app.world = lab.w;
  App& a = d.app;
  SimulationPanel& sp = a.simpanel;
  const std::string prompt = "Source: " + lab.w.device(lab.pc0).name + ". Now click the destination.";
  d.script.wait_for_window()
      .click("the Simulation switch", widget_at("mode:Simulation"))
      .until("simulation mode", [&] { return a.sim_mode && widget_rect("sim:forward"); })
      .click("the envelope tool", widget_at("tool:pdu"))
      .click("PC0", tile(a, lab.pc0))
      .until("the prompt for the destination", [&] { return a.status == prompt; })
      .click("PC1", tile(a, lab.pc1))
      .until("a scenario PDU", [&] { return a.extras.pdus.size() == 1; })
      .frames(3)
      .expect("the prompt gone", [&] { return a.status != prompt; })
      .click("the filters' heading", widget_at("sim:filters"))
      .until("Hide all drawn", [] { return widget_rect("sim:hide-all").has_value(); })
      .click("Hide all", widget_at("sim:hide-all"))
      .until("every kind hidden", [&] { return sp.filters.none(); })
      .run([&] { a.status.reset(); })
      .click("Forward", widget_at("sim:forward"))
      .until(
          "the step over", [&] { return !sp.step_until && a.status.has_value(); }, 600)
      .expect("the filters named as what hid the events", [&] { return a.status == kEventsHidden; });
  Status s = d.run(2500);
  ASSERT_TRUE(s.ok()) << s.error();
  EXPECT_EQ(d.script.failure(), "") << (a.status ? *a.status : std::string("(no status)"));
}

}  // namespace
}  // namespace qmx
