// The event list's hover text, the scenario PDUs' state across Back, the
// Create Complex PDU window with its error line, the PDU list in a small
// window and the empty activity panel, in the real window driven through
// the X server. Runs under xvfb-run; without a display it is skipped.
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <string>

#include "gui/driven_window.h"
#include "gui/pixels.h"
#include "gui/simulation/pdu_windows.h"
#include "workspace/lab_fixture.h"

namespace qmx {
namespace {

using test::tile;
using test::widget_at;

// Whether the widget lies wholly inside the visible part of `w`.
bool inside(const std::optional<ProbeRect>& r, const ImGuiWindow* w) {
  if (!r || !w) return false;
  const ImRect& c = w->InnerClipRect;
  return r->x0 >= c.Min.x - 0.5f && r->x1 <= c.Max.x + 0.5f && r->y0 >= c.Min.y - 0.5f && r->y1 <= c.Max.y + 0.5f;
}

const ImGuiWindow* shown_window(const char* name) {
  const ImGuiWindow* w = ImGui::FindWindowByName(name);
  return w != nullptr && w->WasActive ? w : nullptr;
}

// A simple PDU from PC0 to PC1 made with the envelope tool in simulation
// mode.
test::XScript& simple_pdu(test::DrivenWindow& d, const test::TwoPcs& lab) {
  return d.script.wait_for_window()
      .click("the Simulation switch", widget_at("mode:Simulation"))
      .until("simulation mode", [&] { return d.app.sim_mode && widget_rect("sim:forward"); })
      .click("the envelope tool", widget_at("tool:pdu"))
      .click("PC0", tile(d.app, lab.pc0))
      .click("PC1", tile(d.app, lab.pc1))
      .until("a scenario PDU", [&] { return d.app.extras.pdus.size() == 1; });
}

// The Type button's hover box shows the record's summary, readable: dark
// text on the light theme's box.
TEST(WindowSmoke, EventTypeHoverShowsTheSummary) {
  QMX_REQUIRE_X();
  test::DrivenWindow d;
  test::TwoPcs lab;
  d.app.world = lab.w;
  int dark = 0;
  simple_pdu(d, lab)
      .click("Forward", widget_at("sim:forward"))
      .until("an event", [&] { return !d.app.event_rows.empty() && widget_rect("event:first-type"); })
      .move("the first event's type", widget_at("event:first-type"))
      .until("the hover box", [] { return shown_window("##Tooltip_00") != nullptr; }, 60)
      .frames(2)
      .run([&] {
        const ImGuiWindow* w = shown_window("##Tooltip_00");
        if (!w) return;
        for (float y = w->InnerRect.Min.y; y < w->InnerRect.Max.y; y += 1.0f)
          for (float x = w->InnerRect.Min.x; x < w->InnerRect.Max.x; x += 1.0f)
            if (test::luminance(test::pixel_at(x, y)) < 110) ++dark;
      });
  Status s = d.run();
  ASSERT_TRUE(s.ok()) << s.error();
  ASSERT_EQ(d.script.failure(), "");
  EXPECT_GT(dark, 20);  // the summary's letters
}

// Back after the step that brought the echo reply: the world goes back, the
// reply stays counted and the PDU stays Successful.
TEST(WindowSmoke, BackKeepsAnAnsweredPduSuccessful) {
  QMX_REQUIRE_X();
  test::DrivenWindow d;
  test::TwoPcs lab;
  d.app.world = lab.w;
  auto answered = [&] { return d.app.extras.pdus.at(0).state == PduState::Successful; };
  test::XScript& s = simple_pdu(d, lab);
  // Forward step by step until the reply; then the clicks land in the list.
  for (int i = 0; i < 14; ++i)
    s.click("Forward until the reply",
            [&] { return answered() ? widget_at("sim:event-list")() : widget_at("sim:forward")(); })
        .until("the step done", [&] { return !d.app.simpanel.step_until; });
  uint64_t clock = 0;
  s.expect("the reply", answered)
      .run([&] { clock = d.app.world.clock; })
      .click("Back", widget_at("sim:back"))
      .until("the step undone", [&] { return d.app.world.clock < clock; })
      .frames(3)
      .expect("still Successful", answered);
  Status st = d.run(2500);
  ASSERT_TRUE(st.ok()) << st.error();
  EXPECT_EQ(d.script.failure(), "");
}

// The window grows with its error line, so "Create PDU" stays whole and
// takes the next click.
TEST(WindowSmoke, ComplexPduWindowGrowsWithItsError) {
  QMX_REQUIRE_X();
  test::DrivenWindow d;
  test::TwoPcs lab;
  d.app.world = lab.w;
  const ImGuiWindow* win = nullptr;
  auto create_whole = [&] {
    win = shown_window("Create Complex PDU");
    return inside(widget_rect("complex:create"), win);
  };
  d.script.wait_for_window()
      .click("the complex PDU tool", widget_at("tool:pdu-complex"))
      .until("the window", create_whole)
      .click("Create PDU", widget_at("complex:create"))
      .until("the error", [&] { return d.app.simpanel.complex_form.error.has_value(); })
      .frames(3)
      .expect("Create PDU still whole", create_whole)
      .run([&] { d.app.simpanel.complex_form.src = lab.pc0; })
      .click("Destination IP", widget_at("complex:Destination IP"))
      .type("10.0.0.2")
      .click("Create PDU", widget_at("complex:create"))
      .until("the PDU made", [&] { return d.app.extras.pdus.size() == 1 && !d.app.simpanel.complex_open; });
  Status st = d.run();
  ASSERT_TRUE(st.ok()) << st.error();
  EXPECT_EQ(d.script.failure(), "");
}

// At 800 x 600 the PDU list's buttons stay whole and a long route is cut
// instead; the empty activity panel's text wraps inside the panel.
TEST(WindowSmoke, SmallWindowKeepsPduButtonsAndActivityTextWhole) {
  QMX_REQUIRE_X();
  test::DrivenWindow d;
  test::TwoPcs lab;
  d.app.world = lab.w;
  d.app.world.device(lab.pc1).name = "A-computer-with-a-rather-long-name";
  auto whole = [](const char* name, const char* child) {
    return [name, child] { return inside(widget_rect(name), test::child_named(child)); };
  };
  simple_pdu(d, lab)
      .resize(800, 600)
      .frames(4)
      .until("Delete whole", whole("pdu:delete:1", "pdu-list"))
      .expect("Fire whole", whole("pdu:fire:1", "pdu-list"))
      .click("Delete", widget_at("pdu:delete:1"))
      .until("the PDU deleted", [&] { return d.app.extras.pdus.empty(); })
      .click("the activity button", widget_at("bar:activity"))
      .until("the empty activity text", [] { return widget_rect("activity:empty").has_value(); })
      .expect("inside its panel", whole("activity:empty", "activity-body"));
  Status st = d.run();
  ASSERT_TRUE(st.ok()) << st.error();
  EXPECT_EQ(d.script.failure(), "");
}

// A scenario PDU from PC2 to Server0; the Delete tool on PC2, then Ctrl+Z:
// PC2 comes back under a new key and its PDU with it, so Fire reaches the
// server again and the row names PC2.
TEST(WindowSmoke, UndoneDeleteGivesBackTheScenarioPdu) {
  QMX_REQUIRE_X();
  test::DrivenWindow d;
  World& w = d.app.world;
  const DeviceKey pc = test::lab_device(w, "pc", 0);
  const DeviceKey server = test::lab_device(w, "server", 200);
  w.device(pc).name = "PC2";
  w.device(server).name = "Server0";
  test::set_address(w, pc, 0, "10.0.0.2/24");
  test::set_address(w, server, 0, "10.0.0.9/24");
  test::cable(w, pc, *w.device(pc).first_network_port(), server, *w.device(server).first_network_port());
  auto pdu = [&]() -> const UserPdu& { return d.app.extras.pdus.at(0); };
  auto route = [&] {
    return d.app.extras.pdus.size() == 1 ? pdu_route_text(d.app.world, pdu()) : std::string();
  };
  auto pc2 = [&] {
    for (DeviceKey k : d.app.world.devices.keys())
      if (d.app.world.device(k).name == "PC2") return k;
    return DeviceKey{};
  };
  uint64_t fired_at = 0;
  auto echo_reached_server = [&] {
    for (const TraceRecord& r : d.app.world.trace.records)
      if (r.seq >= fired_at && r.kind == PduKind::Icmp && r.device == server && r.from == pc2()) return true;
    return false;
  };
  d.script.wait_for_window()
      .click("the envelope tool", widget_at("tool:pdu"))
      .click("PC2", tile(d.app, pc))
      .click("Server0", tile(d.app, server))
      .until("a scenario PDU", [&] { return d.app.extras.pdus.size() == 1; })
      .until("the first sending answered", [&] { return pdu().state == PduState::Successful; }, 600)
      .click("the Delete tool", widget_at("tool:delete"))
      .until("the Delete tool chosen", [&] { return d.app.tool == Tool::Delete; })
      .click("PC2", tile(d.app, pc))
      .until("PC2 deleted", [&] { return !d.app.world.devices.contains(pc); })
      .expect("the row without a source", [&] { return route() == "? \u2192 Server0"; })
      .key("ctrl+z")
      .until("PC2 back", [&] { return !pc2().is_null(); })
      .expect("under a new key", [&] { return pc2() != pc; })
      .expect("the row names PC2", [&] { return route() == "PC2 \u2192 Server0"; })
      .run([&] { fired_at = d.app.world.trace.next_seq; })
      .click("Fire", widget_at("pdu:fire:1"))
      .until("an echo from PC2 at the server", [&] { return echo_reached_server(); }, 600)
      .until("answered again", [&] { return pdu().state == PduState::Successful; }, 600)
      .expect("still naming PC2", [&] { return route() == "PC2 \u2192 Server0"; });
  Status st = d.run(3000);
  ASSERT_TRUE(st.ok()) << st.error();
  EXPECT_EQ(d.script.failure(), "");
}

}  // namespace
}  // namespace qmx
