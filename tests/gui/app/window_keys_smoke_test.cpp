// Keys as a learner's fast typing and a busy window give them: taps of
// about 1 ms, several keys between two frames, and frames made slow on
// purpose. No press, release or character may be lost or reordered, in
// form fields, terminals and canvas shortcuts alike.
#include <gtest/gtest.h>

#include "gui/canvas/edit_ops.h"
#include "gui/canvas/placing.h"
#include "gui/device_window/device_window.h"
#include "gui/driven_window.h"

namespace qmx {
namespace {

using test::tile;
using test::widget_at;
using test::XPoint;

test::XScript::Where empty_canvas(const App& app) {
  return [&app]() -> std::optional<XPoint> {
    if (!app.canvas_rect) return std::nullopt;
    const Rect& r = *app.canvas_rect;
    return XPoint{r.x + r.w - 60.0f, r.y + r.h - 40.0f};
  };
}

// Frames of 50 ms more than they need, and every key a 1 ms tap.
TEST(WindowSmoke, QuickTapsOnASlowFrameLoseNoKey) {
  QMX_REQUIRE_X();
  test::DrivenWindow d;
  d.slow_frame_ms = 50;
  const auto router = place_device(d.app, "router-2g", Point{0, 0});
  ASSERT_TRUE(router.has_value());
  open_device_window(d.app, *router);
  auto hostname = [&] { return d.app.world.device(*router).ios.hostname; };
  auto prompt = [&]() -> std::string {
    if (d.app.device_windows.empty() || !d.app.device_windows[0].cli_terminal) return {};
    return d.app.device_windows[0].cli_terminal->session->prompt(d.app.world);
  };
  d.script.wait_for_window()
      .click("the Config tab", widget_at("tab:Config"))
      .click("the Hostname field", widget_at("cfg-field:Hostname"))
      // Select all, a new name and Return, all between two frames.
      .xdo("Ctrl+A, r1 and Return", {"key", "--delay", "2", "ctrl+a", "r", "1", "Return"})
      .until("the name r1", [&] { return hostname() == "r1"; })
      .click("the Hostname field", widget_at("cfg-field:Hostname"))
      .xdo("End, x, Backspace, yz and Return",
           {"key", "--delay", "2", "End", "x", "BackSpace", "y", "z", "Return"})
      .until("the name r1yz", [&] { return hostname() == "r1yz"; })
      .click("the CLI tab", widget_at("tab:CLI"))
      .tap("Return")
      .until("the user prompt", [&] { return prompt() == "r1yz>"; })
      .xdo("en and Return", {"key", "--delay", "2", "e", "n", "Return"})
      .until("the privileged prompt", [&] { return prompt() == "r1yz#"; })
      .click("the empty canvas", empty_canvas(d.app))
      .tap("ctrl+a")
      .until("every device selected", [&] { return d.app.selection.devices.size() == 1; })
      .tap("Delete")
      .until("the router deleted", [&] { return d.app.world.devices.size() == 0; });
  Status s = d.run(900);
  ASSERT_TRUE(s.ok()) << s.error();
  EXPECT_EQ(d.script.failure(), "") << "hostname "
                                    << (d.app.world.devices.contains(*router) ? hostname() : "");
}

}  // namespace
}  // namespace qmx
