// The Workspace List in the real window, driven through the X server: the
// X and Y fields hold typed positions to the canvas's range, the chosen
// row is filled, three rows fit without scrolling, and the module panel
// follows the selection.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <array>
#include <set>
#include <string>

#include "gui/canvas/placing.h"
#include "gui/driven_window.h"
#include "gui/theme/theme_colors.h"

namespace qmx {
namespace {

using test::widget_at;
using test::XPoint;

// A spot of a device's row right of its last label, where only the row's
// own fill is drawn.
test::XScript::Where row_spot(const std::string& name, float from_right = 12.0f) {
  return [name, from_right]() -> std::optional<XPoint> {
    const std::optional<ProbeRect> r = widget_rect("ws-device-row:" + name);
    if (!r) return std::nullopt;
    return XPoint{r->x1 - from_right, r->cy()};
  };
}

// The pixel of the drawn frame at a point (the frame is read before it is
// shown).
Rgb pixel_at(XPoint p) {
  const float h = ImGui::GetIO().DisplaySize.y * ImGui::GetIO().DisplayFramebufferScale.y;
  std::array<unsigned char, 4> px{};
  glReadPixels(static_cast<int>(p.x), static_cast<int>(h) - 1 - static_cast<int>(p.y), 1, 1, GL_RGBA,
               GL_UNSIGNED_BYTE, px.data());
  return Rgb{px[0], px[1], px[2]};
}

bool shows(const char* panel) { return widget_rect(std::string("ws-modules:") + panel).has_value(); }

// Typed into a field (Ctrl+click makes the drag field a text field), a
// position far beyond the canvas stops at its edge, in both directions.
TEST(WindowSmoke, WorkspaceListHoldsTypedPositionsToTheCanvas) {
  QMX_REQUIRE_X();
  test::DrivenWindow d;
  const auto pc = place_device(d.app, "pc", Point{100, 100});
  ASSERT_TRUE(pc.has_value());
  d.app.show_workspace_list = true;
  const std::string name = d.app.world.device(*pc).name;
  auto x = [&] { return d.app.world.device(*pc).canvas.x; };
  auto type_x = [&](const std::string& value) {
    d.script.xdo("Ctrl down", {"keydown", "ctrl"})
        .click("the X field", widget_at("ws-x:" + name))
        .xdo("Ctrl up", {"keyup", "ctrl"})
        .tap("ctrl+a")
        .type(value)
        .tap("Return");
  };
  d.script.wait_for_window().until("the X field", [&] { return widget_rect("ws-x:" + name).has_value(); });
  type_x("999999999");
  d.script.until("the largest position", [&] { return x() == 100000.0f; });
  type_x("-999999999");
  d.script.until("the smallest position", [&] { return x() == -100000.0f; });
  Status s = d.run();
  ASSERT_TRUE(s.ok()) << s.error();
  EXPECT_EQ(d.script.failure(), "") << "x " << x();
}

TEST(WindowSmoke, WorkspaceListShowsTheChosenRowAndItsModules) {
  QMX_REQUIRE_X();
  test::DrivenWindow d;
  App& a = d.app;
  const auto router = place_device(a, "router-2g", Point{100, 100});
  const auto pc = place_device(a, "pc", Point{300, 100});
  const auto server = place_device(a, "server", Point{500, 100});
  ASSERT_TRUE(router && server && pc);
  a.selection.clear();
  a.show_workspace_list = true;
  const std::string r = a.world.device(*router).name, s = a.world.device(*server).name,
                    p = a.world.device(*pc).name;
  const Rgb chosen = theme_colors(false).accent_bg, plain = theme_colors(false).surface;
  Rgb chosen_px{}, plain_px{};
  auto fresh = [&] { clear_widget_probe(); };
  d.script.wait_for_window()
      .until("the module panel", [] { return shows("none"); })
      .expect("no device selected", [&] { return a.selection.devices.empty(); })
      .expect("three rows without scrolling",
              [] {
                ImGuiWindow* body = test::child_named("devices");
                return body && !body->ScrollbarY && body->ContentSize.y <= body->InnerRect.GetHeight() + 0.5f;
              })
      // The third row whole: a press near its lower edge chooses it.
      .click("the third row's lower edge",
             [&]() -> std::optional<XPoint> {
               const std::optional<ProbeRect> row = widget_rect("ws-device-row:" + s);
               if (!row) return std::nullopt;
               return XPoint{row->x1 - 12.0f, row->y1 - 2.0f};
             })
      .until("the server chosen", [&] { return a.selection.devices == std::set<DeviceKey>{*server}; })
      .run(fresh)
      .until("its panel", [] { return shows("no-slots"); })
      .expect("no other panel", [] { return !shows("none") && !shows("slots"); })
      .move(
          "the canvas, away from the rows",
          [&]() -> std::optional<XPoint> {
            if (!a.canvas_rect) return std::nullopt;
            return XPoint{a.canvas_rect->x + a.canvas_rect->w - 40, a.canvas_rect->y + a.canvas_rect->h - 40};
          })
      .frames(2)
      .run([&] {
        chosen_px = pixel_at(*row_spot(s)());
        plain_px = pixel_at(*row_spot(p)());
      })
      .expect("the chosen row filled", [&] { return chosen_px == chosen && plain_px == plain; })
      .click("the router's row", row_spot(r))
      .until("the router chosen", [&] { return a.selection.devices == std::set<DeviceKey>{*router}; })
      .run(fresh)
      .until("its module slots", [] { return shows("slots"); })
      .run([&] {
        a.selection.devices = {*router, *pc};
        fresh();
      })
      .until("two devices: no single one", [] { return shows("none"); })
      .click("Remove device", widget_at("ws:Remove device"))
      .until("both removed",
             [&] { return a.world.devices.size() == 1 && a.world.devices.contains(*server); });
  Status st = d.run();
  ASSERT_TRUE(st.ok()) << st.error();
  EXPECT_EQ(d.script.failure(), "") << "chosen row " << int(chosen_px.r) << "," << int(chosen_px.g) << ","
                                    << int(chosen_px.b) << "; plain row " << int(plain_px.r) << ","
                                    << int(plain_px.g) << "," << int(plain_px.b);
}

}  // namespace
}  // namespace qmx
