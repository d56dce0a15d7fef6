// The main window's chrome driven through the X server as a learner does:
// the Options menu's checkboxes, the toolbar at the smallest window, a quick
// drag right after a menu closed, and text outside Latin typed into a field.
// Runs under xvfb-run; without a display it is skipped.
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <cmath>
#include <string>
#include <vector>

#include "gui/canvas/edit_ops.h"
#include "gui/canvas/placing.h"
#include "gui/device_window/device_window.h"
#include "gui/driven_window.h"
#include "gui/pixels.h"
#include "gui/theme/theme.h"

namespace qmx {
namespace {

using test::tile;
using test::widget_at;
using test::XPoint;

std::string cli_prompt(App& app) {
  if (app.device_windows.empty() || !app.device_windows[0].cli_terminal) return {};
  return app.device_windows[0].cli_terminal->session->prompt(app.world);
}

bool inside(const std::optional<ProbeRect>& r, const ImGuiWindow* w) {
  if (!r || !w) return false;
  const ImRect& c = w->InnerClipRect;
  return r->x0 >= c.Min.x - 0.5f && r->x1 <= c.Max.x + 0.5f && r->y0 >= c.Min.y - 0.5f && r->y1 <= c.Max.y + 0.5f;
}

// "Fast spanning-tree timers", off, shows an empty box; a click ticks it.
TEST(WindowSmoke, OptionsCheckboxesShowTheirBoxWhenOff) {
  QMX_REQUIRE_X();
  test::DrivenWindow d;
  d.app.world.settings.fast_stp = false;
  Rgb box{};
  const char* entry = "menu-entry:Fast spanning-tree timers";
  d.script.wait_for_window()
      .click("the Options menu", widget_at("menu:Options"))
      .until("the entry", [&] { return widget_rect(entry).has_value(); })
      .frames(2)
      .run([&] {
        const ProbeRect r = *widget_rect(entry);
        box = test::pixel_at(r.x0 + r.height() / 2, r.cy());
      })
      .click("the entry", widget_at(entry))
      .until("fast timers on", [&] { return d.app.world.settings.fast_stp; })
      .frames(2)
      .expect("the menu closed", [] { return ImGui::FindWindowByName("##Menu_00") == nullptr ||
                                            !ImGui::FindWindowByName("##Menu_00")->WasActive; });
  Status s = d.run();
  ASSERT_TRUE(s.ok()) << s.error();
  ASSERT_EQ(d.script.failure(), "");
  const ThemeColors& c = theme_colors(false);
  EXPECT_TRUE(test::near(box, c.panel, 6)) << int(box.r) << "," << int(box.g) << "," << int(box.b);
}

// At the smallest window the view switch is whole, the toolbar buttons that
// do not fit are in its overflow menu, and the palette shows several
// devices.
TEST(WindowSmoke, SmallestWindowKeepsTheToolbarAndPaletteUsable) {
  QMX_REQUIRE_X();
  test::DrivenWindow d;
  // Across: the selectables' frames reach half an item spacing below the row.
  auto whole = [](const char* name) {
    return [name] {
      const std::optional<ProbeRect> r = widget_rect(name);
      const ImGuiWindow* w = test::child_named("toolbar");
      return r && w && r->x0 >= w->InnerClipRect.Min.x - 0.5f && r->x1 <= w->InnerClipRect.Max.x + 0.5f;
    };
  };
  d.script.wait_for_window()
      .resize(480, 360)
      .frames(4)
      .until("Physical whole", whole("view:Physical"))
      .expect("Logical whole", whole("view:Logical"))
      .expect("the overflow button whole", whole("bar:more"))
      .click("Physical", widget_at("view:Physical"))
      .until("the physical view", [&] { return d.app.physical_mode; })
      .click("Logical", widget_at("view:Logical"))
      .until("the logical view", [&] { return !d.app.physical_mode; })
      .click("the overflow button", widget_at("bar:more"))
      .until("the command log entry", [] { return widget_rect("bar-more:command-log").has_value(); })
      .click("the command log entry", widget_at("bar-more:command-log"))
      .until("the command log", [&] { return d.app.show_command_log; })
      .expect("several palette devices", [] {
        int n = 0;
        const ImGuiWindow* w = test::child_named("palette_tiles");
        for (int i = 0; i < 8; ++i)
          if (inside(widget_rect("palette-device:" + std::to_string(i)), w)) ++n;
        return n >= 2;
      });
  Status s = d.run();
  ASSERT_TRUE(s.ok()) << s.error();
  EXPECT_EQ(d.script.failure(), "");
}

// A long place name in the toolbar's location ends short of the clock.
TEST(WindowSmoke, LongPlaceNameStopsShortOfTheClock) {
  QMX_REQUIRE_X();
  test::DrivenWindow d;
  const std::string name = "Closet " + std::string(120, 'x');
  d.script.wait_for_window()
      .click("the Physical view", widget_at("view:Physical"))
      .until("the closet shown", [&] { return d.app.current_place == "Main Wiring Closet"; })
      .run([&] {
        ASSERT_TRUE(rename_place(d.app.world.places, "Main Wiring Closet", name).ok());
        d.app.current_place = name;
      })
      .frames(3)
      .until("the location inside the toolbar",
             [] { return inside(widget_rect("bar:location"), test::child_named("toolbar")); });
  Status s = d.run();
  ASSERT_TRUE(s.ok()) << s.error();
  EXPECT_EQ(d.script.failure(), "");
}

// A press on empty canvas and a quick move over a device before the next
// frame, right after a menu closed: the press is seen where it happened,
// not where the pointer had got to by the frame, and the device stays.
TEST(WindowSmoke, QuickDragAfterAMenuStartsWhereThePressWas) {
  QMX_REQUIRE_X();
  test::DrivenWindow d;
  const DeviceKey pc = *place_device(d.app, "pc", Point{300, 200});
  const CanvasPos before = d.app.world.device(pc).canvas;
  auto beside = [&](float dx, float dy) -> test::XScript::Where {
    return [&, dx, dy]() -> std::optional<XPoint> {
      const std::optional<XPoint> t = tile(d.app, pc)();
      if (!t) return std::nullopt;
      return XPoint{t->x + dx, t->y + dy};
    };
  };
  std::optional<XPoint> pressed_at;
  d.script.wait_for_window()
      .click("the File menu", widget_at("menu:File"))
      .until("the menu", [] { return widget_rect("menu-entry:New").has_value(); })
      .key("Escape")
      .frames(2)
      .run([&] { pressed_at = beside(-120, -90)(); })
      .press_and_move("from empty canvas over the PC", beside(-120, -90), tile(d.app, pc))
      .expect("the press where it happened", [&] {
        const ImVec2 p = ImGui::GetIO().MouseClickedPos[0];
        return pressed_at && std::abs(p.x - pressed_at->x) < 1.5f && std::abs(p.y - pressed_at->y) < 1.5f;
      })
      .move("on past it", beside(40, 40))
      .release()
      .frames(2)
      .expect("the PC where it was", [&] {
        const CanvasPos& now = d.app.world.device(pc).canvas;
        return now.x == before.x && now.y == before.y;
      });
  Status s = d.run();
  ASSERT_TRUE(s.ok()) << s.error();
  EXPECT_EQ(d.script.failure(), "");
}

// Text selected in the terminal's input line is drawn on a fill dark enough
// for the screen's light text, in the light theme too.
TEST(WindowSmoke, TerminalSelectionIsReadable) {
  QMX_REQUIRE_X();
  test::DrivenWindow d;
  const DeviceKey router = *place_device(d.app, "router-2g", Point{0, 0});
  open_device_window(d.app, router);
  const std::string input = "terminal-input:" + cli_terminal(d.app.device_windows[0]).id;
  Rgb fill{};
  d.script.wait_for_window()
      .until("the CLI", [&] { return widget_rect(input).has_value(); })
      .key("Return")
      .until("the user prompt", [&] { return cli_prompt(d.app) == "Router>"; })
      .type("show      version")
      .key("shift+Home")
      .frames(2)
      .run([&] {
        const ProbeRect r = *widget_rect(input);
        const ImFont* f = text_styles().mono;
        const float gap = f->CalcTextSizeA(f->FontSize, 1e9f, 0.0f, "show   ").x;
        fill = test::pixel_at(r.x0 + gap, r.cy());
      });
  Status s = d.run();
  ASSERT_TRUE(s.ok()) << s.error();
  ASSERT_EQ(d.script.failure(), "");
  const Rgb text = theme_colors(false).mist;
  EXPECT_GT(test::luminance(text) - test::luminance(fill), 90)
      << "fill " << int(fill.r) << "," << int(fill.g) << "," << int(fill.b);
}

// Text outside Latin in a field, and every font the text styles use has its
// glyphs: a tick, Greek, CJK and full-width digits. (xdotool cannot type
// these under Xvfb: the text is put in the field, the Latin typed after it.)
TEST(WindowSmoke, TextOutsideLatinHasGlyphs) {
  QMX_REQUIRE_X();
  test::DrivenWindow d;
  const DeviceKey pc = *place_device(d.app, "pc", Point{0, 0});
  open_device_window(d.app, pc);
  const std::string text = "\u2713 \u03b1\u03b2 \u4e2d\u6587 \uff11\uff12";
  std::vector<ImWchar> missing;
  d.script.wait_for_window()
      .click("the Text Editor tile", widget_at("app:Text Editor"))
      .run([&] { d.app.device_windows[0].editor.text = text; })
      .click("the text", widget_at("edit:text"))
      .key("ctrl+End")
      .type(" ok")
      .until("the text kept and typed after", [&] { return d.app.device_windows[0].editor.text == text + " ok"; })
      .run([&] {
        const TextStyles& t = text_styles();
        for (ImFont* f : {t.body, t.small, t.mono, t.heading})
          for (ImWchar c : {0x2713, 0x03B1, 0x03B2, 0x4E2D, 0x6587, 0xFF11, 0xFF12})
            if (f == nullptr || f->FindGlyphNoFallback(c) == nullptr) missing.push_back(c);
      });
  Status s = d.run();
  ASSERT_TRUE(s.ok()) << s.error();
  EXPECT_EQ(d.script.failure(), "");
  EXPECT_TRUE(missing.empty()) << missing.size() << " glyphs missing, the first U+" << std::hex
                               << (missing.empty() ? 0 : int(missing[0]));
}

}  // namespace
}  // namespace qmx
