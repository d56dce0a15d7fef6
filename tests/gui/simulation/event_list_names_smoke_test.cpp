// The event list with a device name far longer than the simulation panel is
// wide, in the real window driven through the X server: the newest row's At
// Device cell and its Type button stay whole in the list, at the panel's
// first width and at its narrowest, and the button opens the PDU window.
// Runs under xvfb-run; without a display it is skipped.
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <cmath>
#include <memory>
#include <string>

#include "gui/chrome/panel_layout.h"
#include "gui/driven_window.h"
#include "workspace/lab_fixture.h"

namespace qmx {
namespace {

using test::tile;
using test::widget_at;
using test::XPoint;

constexpr const char* kLongName = "Reception-desk-computer-on-the-ground-floor";

// Whether the widget lies wholly inside the visible part of the event list.
test::XScript::Check whole_in_list(const char* name) {
  return [name] {
    const std::optional<ProbeRect> r = widget_rect(name);
    const ImGuiWindow* list = test::child_named("event-list");
    if (!r || !list || r->width() < 1.0f) return false;
    const ImRect& c = list->InnerClipRect;
    return r->x0 >= c.Min.x - 0.5f && r->x1 <= c.Max.x + 0.5f && r->y0 >= c.Min.y - 0.5f &&
           r->y1 <= c.Max.y + 0.5f;
  };
}

// The newest row's Type button whole and opening the PDU window; its At
// Device cell whole too where the list has room for a cut name.
test::XScript& newest_row_answers(test::DrivenWindow& d, const std::string& when, bool with_at_device) {
  d.script.run([] { clear_widget_probe(); })
      .until("the newest Type button whole " + when, whole_in_list("event:last-type"), 60);
  if (with_at_device)
    d.script.expect("the newest At Device cell whole " + when, whole_in_list("event:last-at"));
  return d.script.click("the newest Type button " + when, widget_at("event:last-type"))
      .until("the PDU window " + when,
             [&d] {
               return d.app.simpanel.inspected == d.app.world.trace.records[d.app.event_rows.back()].seq &&
                      widget_rect("pdu-info:details");
             },
             60);
}

// The panel's inner edge dragged `by` points to the right (narrower), to a
// point fixed where the drag begins.
test::XScript& narrow_panel(test::DrivenWindow& d, float by) {
  auto start = std::make_shared<std::optional<XPoint>>();
  return d.script.drag(
      "the panel's inner edge",
      [start]() -> std::optional<XPoint> {
        const std::optional<ProbeRect> r = widget_rect("edge:simpanel");
        if (!r) return std::nullopt;
        *start = XPoint{r->cx(), r->cy()};
        return *start;
      },
      [start, by]() -> std::optional<XPoint> {
        if (!*start) return std::nullopt;
        return XPoint{(*start)->x + by, (*start)->y};
      });
}

TEST(WindowSmoke, EventListKeepsTheTypeButtonWholeWithLongNames) {
  QMX_REQUIRE_X();
  test::DrivenWindow d;
  test::TwoPcs lab;
  d.app.world = lab.w;
  d.app.world.device(lab.pc0).name = kLongName;
  d.app.world.device(lab.pc1).name = std::string(kLongName) + "-2";
  d.app.world.device(lab.sw).name = std::string(kLongName) + "-switch";
  d.script.wait_for_window()
      .click("the Simulation switch", widget_at("mode:Simulation"))
      .until("simulation mode", [&] { return d.app.sim_mode && widget_rect("sim:forward"); })
      .click("the envelope tool", widget_at("tool:pdu"))
      .click("the long-named PC", tile(d.app, lab.pc0))
      .click("the other long-named PC", tile(d.app, lab.pc1))
      .until("a scenario PDU", [&] { return d.app.extras.pdus.size() == 1; })
      .click("Forward", widget_at("sim:forward"))
      .click("Forward again", widget_at("sim:forward"))
      .until("rows from the long-named devices", [&] { return d.app.event_rows.size() >= 2; });
  newest_row_answers(d, "at the first width", true);
  narrow_panel(d, kSimPanelWidth - 200.0f)
      .until("a panel 200 wide", [&] { return std::abs(d.app.side_widths.simpanel - 200.0f) < 2.0f; }, 60);
  newest_row_answers(d, "200 wide", true);
  narrow_panel(d, 600.0f)
      .until("the narrowest panel", [&] { return d.app.side_widths.simpanel == kSidePanelMinWidth; }, 60);
  newest_row_answers(d, "at the narrowest", false);
  Status s = d.run(2000);
  ASSERT_TRUE(s.ok()) << s.error();
  EXPECT_EQ(d.script.failure(), "");
}

}  // namespace
}  // namespace qmx
