// Simulation mode on a whole App: the mode switch, Forward and Back with the
// PDU information window, the envelope tool's PDU and the PDU list.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <functional>
#include <optional>
#include <variant>

#include "gui/app/app.h"
#include "gui/app/view_commands.h"
#include "gui/canvas/edit_ops.h"
#include "gui/canvas/placing.h"
#include "gui/app_frame.h"
#include "gui/canvas/simple_pdu.h"
#include "gui/simulation/pdu_windows.h"
#include "gui/simulation/simulation_panel.h"
#include "gui/theme/theme_colors.h"
#include "sim/kernel/event_rows.h"
#include "workspace/lab_fixture.h"

namespace qmx {
namespace {

struct SimApp {
  App app;
  test::TwoPcs lab;
  SimApp() {
    app.world = lab.w;
    enter_simulation_mode(app);
  }
  void forward() {
    forward_step(app);
    while (app.simpanel.step_until) forward_step(app);
    update_pdu_status(app);
    collect_event_rows(app);
  }
};

TEST(SimulationApp, EnvelopeToolFiresAListedPduAndBackClosesTheInspectedEvent) {
  SimApp s;
  s.app.tool = Tool::SimplePdu;
  simple_pdu_click(s.app, s.lab.pc0);
  simple_pdu_click(s.app, s.lab.pc1);
  ASSERT_EQ(s.app.extras.pdus.size(), 1u);
  EXPECT_EQ(s.app.extras.pdus[0].dst_label, "PC1");
  EXPECT_EQ(s.app.extras.pdus[0].state, PduState::InProgress);
  EXPECT_EQ(s.app.tool, Tool::Select);
  EXPECT_TRUE(s.app.dirty);
  s.forward();
  ASSERT_FALSE(s.app.event_rows.empty());
  const TraceRecord& first = s.app.world.trace.records[s.app.event_rows[0]];
  EXPECT_EQ(first.device_name, "PC0");
  EXPECT_EQ(trace_outcome_text(first.outcome), "The device created this PDU and sent it.");
  s.forward();
  s.app.simpanel.inspected = s.app.world.trace.records.back().seq;
  back_step(s.app);
  // The window finds its record gone and closes.
  EXPECT_EQ(find_trace_record(s.app.world.trace, *s.app.simpanel.inspected), nullptr);
}

TEST(SimulationApp, RealtimeAndBackAgainStartsAnEmptyList) {
  SimApp s;
  fire_user_pdu(s.app, s.lab.pc0, *Ipv4Addr::parse("10.0.0.2"), "10.0.0.2", 32, 32, 1);
  s.forward();
  EXPECT_FALSE(s.app.event_rows.empty());
  enter_realtime_mode(s.app);
  (void)s.app.world.advance(1'000'000);
  enter_simulation_mode(s.app);
  collect_event_rows(s.app);
  EXPECT_TRUE(s.app.event_rows.empty());
  back_step(s.app);  // nothing to go back to
  EXPECT_TRUE(s.app.simpanel.history.entries.empty());
}

// An edit of the network made after a step is never taken back by Back:
// the steps taken after it still go back, none goes past it, and undo still
// takes the edit back. Each edit on a lab with a spare PC cabled to the
// switch, beside the pings that make the events.
TEST(SimulationApp, AnEditAfterAStepStaysThroughBack) {
  struct Lab {
    SimApp s;
    DeviceKey spare;
    LinkKey spare_link;
  };
  const struct Case {
    const char* what;
    std::function<void(Lab&)> edit;
    std::function<bool(const Lab&)> edited;
  } cases[] = {
      {"a device placed", [](Lab& l) { ASSERT_TRUE(place_device(l.s.app, "pc", Point{400, 200})); },
       [](const Lab& l) { return l.s.app.world.devices.size() == 5; }},
      {"a device deleted", [](Lab& l) { delete_devices(l.s.app, {l.spare}); },
       [](const Lab& l) { return l.s.app.world.devices.size() == 3; }},
      {"a cable removed", [](Lab& l) { remove_link(l.s.app, l.spare_link); },
       [](const Lab& l) { return l.s.app.world.links.size() == 2; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Lab l;
    App& app = l.s.app;
    const std::optional<DeviceKey> spare = place_device(app, "pc", Point{200, 200});
    ASSERT_TRUE(spare);
    l.spare = *spare;
    const auto link = connect_ports(app, PortRef{l.spare, *app.world.device(l.spare).first_network_port()},
                                    PortRef{l.s.lab.sw, 2}, cable::Straight{});
    ASSERT_TRUE(std::holds_alternative<LinkKey>(link));
    l.spare_link = std::get<LinkKey>(link);
    commit_undo_step(app);
    fire_user_pdu(app, l.s.lab.pc0, *Ipv4Addr::parse("10.0.0.2"), "10.0.0.2", 32, 32, 4);
    l.s.forward();
    l.s.forward();
    c.edit(l);
    commit_undo_step(app);
    ASSERT_TRUE(c.edited(l));
    const uint64_t clock_at_edit = app.world.clock;
    l.s.forward();
    const uint64_t clock_one_step_on = app.world.clock;
    l.s.forward();
    ASSERT_GT(app.world.clock, clock_one_step_on);
    back_step(app);
    EXPECT_EQ(app.world.clock, clock_one_step_on);
    back_step(app);
    EXPECT_EQ(app.world.clock, clock_at_edit);
    EXPECT_TRUE(c.edited(l));
    back_step(app);  // the steps before the edit are out of reach
    EXPECT_EQ(app.world.clock, clock_at_edit);
    EXPECT_TRUE(c.edited(l));
    undo(app);
    EXPECT_FALSE(c.edited(l)) << "undo takes the edit back";
  }
}

TEST(SimulationApp, CreatePduFromTheFormAndItsErrors) {
  SimApp s;
  s.app.simpanel.complex_open = true;
  s.app.tool = Tool::ComplexPdu;
  create_complex_pdu(s.app);
  EXPECT_EQ(s.app.simpanel.complex_form.error, "Choose a source device");
  EXPECT_TRUE(s.app.simpanel.complex_open);
  s.app.simpanel.complex_form.src = s.lab.pc0;
  s.app.simpanel.complex_form.dst = "10.0.0.99";
  create_complex_pdu(s.app);
  EXPECT_FALSE(s.app.simpanel.complex_form.error.has_value());
  EXPECT_FALSE(s.app.simpanel.complex_open);
  EXPECT_EQ(s.app.tool, Tool::Select);
  ASSERT_EQ(s.app.extras.pdus.size(), 1u);
  EXPECT_EQ(s.app.extras.pdus[0].dst_label, "10.0.0.99");
  for (int i = 0; i < 20 && s.app.extras.pdus[0].state == PduState::InProgress; ++i) s.forward();
  EXPECT_EQ(s.app.extras.pdus[0].state, PduState::Failed);
}

// The simulation windows drawn by whole App frames.
class SimulationFrame : public test::AppFrameTest {};

// On the OSI Model tab a layer box with notes takes the accent background
// and one without takes the theme's faint background.
TEST_F(SimulationFrame, LayerBoxesWithoutNotesTakeTheFaintBackground) {
  test::TwoPcs lab;
  app.world = lab.w;
  enter_simulation_mode(app);
  fire_user_pdu(app, lab.pc0, *Ipv4Addr::parse("10.0.0.2"), "10.0.0.2", 32, 32, 1);
  forward_step(app);
  while (app.simpanel.step_until) forward_step(app);
  collect_event_rows(app);
  ASSERT_FALSE(app.event_rows.empty());
  const TraceRecord& made = app.world.trace.records[app.event_rows[0]];
  ASSERT_TRUE(made.in_notes.empty());  // made here: nothing arrived
  ASSERT_FALSE(made.out_notes.empty());
  app.simpanel.inspected = made.seq;
  app_frame(0.0, 0.1);
  app_frame(0.0, 0.1);
  ImGuiWindow* w = ImGui::FindWindowByName("PDU Information at Device: PC0###pdu-info");
  ASSERT_NE(w, nullptr);
  const ThemeColors& c = theme_colors(false);
  auto painted = [&](Rgb col) {
    const ImU32 want = IM_COL32(col.r, col.g, col.b, 255);
    int n = 0;
    for (const ImDrawVert& v : w->DrawList->VtxBuffer) n += v.col == want;
    return n;
  };
  // The five empty boxes of the In Layers column, each a rounded fill.
  EXPECT_GE(painted(c.panel), 5 * 8);
  EXPECT_GT(painted(c.accent_bg), 0);
  EXPECT_EQ(painted(c.base_alt), 0);
}

// The "SCENARIO PDUS" list: its title at 11 points, its rows 8 x 2 apart,
// and the mode switch right under the rows while they need less than the
// list's most.
TEST_F(SimulationFrame, PduListTitleRowsAndTheModeSwitchUnderThem) {
  test::TwoPcs lab;
  app.world = lab.w;
  for (int i = 0; i < 2; ++i)
    fire_user_pdu(app, lab.pc0, *Ipv4Addr::parse("10.0.0.2"), "10.0.0.2", 32, 32, 1);
  enable_widget_probe(true);
  for (int i = 0; i < 3; ++i) app_frame(0.0, 0.1, true);
  const auto title = widget_rect("pdus:title");
  const auto first = widget_rect("pdu:fire:1"), second = widget_rect("pdu:fire:2");
  const auto mode = widget_rect("mode:Simulation");
  ASSERT_TRUE(title && first && second && mode);
  EXPECT_FLOAT_EQ(title->height(), 11.0f);
  EXPECT_FLOAT_EQ(second->y0 - first->y0, first->height() + 2.0f);
  EXPECT_GT(mode->y0, second->y1);
  EXPECT_LE(mode->y0 - second->y1, ImGui::GetStyle().ItemSpacing.y + 2.0f);
}

}  // namespace
}  // namespace qmx
