// Device names on devices placed close together, in the real window
// through the X server as a learner sees them: on the logical canvas and in
// the physical place view no name's caption covers its neighbour's or the
// neighbour's device, a name cut short shows whole under the pointer, a
// short name is never broken, a long one breaks after its hyphen, and the
// captions stay readable zoomed out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "gui/canvas/placing.h"
#include "gui/driven_window.h"
#include "gui/pixels.h"
#include "gui/screenshot.h"
#include "gui/theme/theme_colors.h"

namespace qmx {
namespace {

using test::widget_at;

const std::string kDesk = "Reception-desk-computer-on-the-ground-floor";
const std::string kPrinter = "Reception-desk-printer-on-the-ground-floor";

bool meet(const ProbeRect& a, const ProbeRect& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// Whether the two marked rectangles are drawn and clear of each other.
test::XScript::Check apart(std::string a, std::string b) {
  return [a, b] {
    const std::optional<ProbeRect> ra = widget_rect(a), rb = widget_rect(b);
    return ra && rb && !meet(*ra, *rb);
  };
}

// A point of the marked rectangle, a little in from its left edge.
test::XScript::Where inside_left(std::string name) {
  return [name]() -> std::optional<test::XPoint> {
    const std::optional<ProbeRect> r = widget_rect(name);
    if (!r) return std::nullopt;
    return test::XPoint{r->x0 + 6.0f, r->cy()};
  };
}

TEST(WindowSmoke, LongNamesStayReadableAndWholeOnHover) {
  QMX_REQUIRE_X();
  test::DrivenWindow d;
  App& a = d.app;
  const DeviceKey desk = *place_device(a, "pc", Point{200, 200});
  const DeviceKey printer = *place_device(a, "pc", Point{300, 200});
  a.world.device(desk).name = kDesk;
  a.world.device(printer).name = kPrinter;
  // The two tiles on the screen, as rectangles.
  ProbeRect desk_tile, printer_tile;
  auto tiles = [&] {
    const float h = kTileSide / 2 * a.zoom;
    const test::XPoint p = *test::tile(a, desk)(), q = *test::tile(a, printer)();
    desk_tile = ProbeRect{p.x - h, p.y - h, p.x + h, p.y + h};
    printer_tile = ProbeRect{q.x - h, q.y - h, q.x + h, q.y + h};
  };
  d.script.wait_for_window()
      .until("both captions drawn", apart("caption:" + kDesk, "caption:" + kPrinter))
      .run(tiles)
      .expect("neither caption over the other device", [&] {
        return !meet(*widget_rect("caption:" + kDesk), printer_tile) &&
               !meet(*widget_rect("caption:" + kPrinter), desk_tile);
      })
      .run([] { test::save_frame_png("long-names-canvas"); })
      .run([] { clear_widget_probe(); })
      .move("the desk's caption", inside_left("caption:" + kDesk))
      .until("its whole name on hover", [] { return widget_rect("caption-tip:" + kDesk).has_value(); }, 90)
      .run([] { test::save_frame_png("long-names-canvas-hover"); })
      .click("the Physical view", widget_at("view:Physical"))
      .until("both names in the place", apart("phys-name:" + kDesk, "phys-name:" + kPrinter))
      .run([] { test::save_frame_png("long-names-physical"); })
      .run([] { clear_widget_probe(); })
      .move("the desk's name", inside_left("phys-name:" + kDesk))
      .until("its whole name on hover", [] { return widget_rect("phys-name-tip:" + kDesk).has_value(); }, 90);
  Status st = d.run();
  ASSERT_TRUE(st.ok()) << st.error();
  EXPECT_EQ(d.script.failure(), "");
}

// The default names of a closet's first devices, each at its spot of the
// closet's 1.5 m grid, read on one line each, as "Router0" always did.
TEST(WindowSmoke, ShortNamesStayWholeAtTheClosetsGrid) {
  QMX_REQUIRE_X();
  test::DrivenWindow d;
  App& a = d.app;
  std::vector<DeviceKey> keys;
  float x = 100;
  for (const char* id : {"router-2g", "switch-24", "router-2g", "switch-24", "pc"}) {
    keys.push_back(*place_device(a, id, Point{x, 200}));
    x += 120;
  }
  const std::vector<std::string> names{"Router0", "Switch0", "Router1", "Switch1", "PC0"};
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const Device& dev = a.world.device(keys[i]);
    ASSERT_EQ(dev.name, names[i]);
    ASSERT_TRUE(dev.phys_pos.has_value());
    EXPECT_FLOAT_EQ(dev.phys_pos->x, 1.5f * static_cast<float>(i + 1)) << dev.name;
  }
  // One line is as high as the name's text, two lines twice that.
  auto one_line = [](const std::string& name) {
    const std::optional<ProbeRect> r = widget_rect("phys-name:" + name);
    return r && r->height() > 0 && r->height() < 16.0f && widget_rect("phys-name-line:" + name).has_value();
  };
  d.script.wait_for_window()
      .click("the Physical view", test::widget_at("view:Physical"))
      .until("the names drawn", [] { return widget_rect("phys-name:PC0").has_value(); })
      .run([] { test::save_frame_png("short-names-physical"); });
  for (const std::string& n : names) d.script.expect(n + " whole on one line", [one_line, n] { return one_line(n); });
  Status st = d.run();
  ASSERT_TRUE(st.ok()) << st.error();
  EXPECT_EQ(d.script.failure(), "");
}

// Two long hyphenated names side by side on the canvas, as close as leaves
// the first one's line room for "Accounting" but not for the hyphen after
// it: the line still ends after the hyphen, and the next one starts with
// "office".
TEST(WindowSmoke, AHyphenatedNameBreaksAfterItsHyphen) {
  QMX_REQUIRE_X();
  test::DrivenWindow d;
  App& a = d.app;
  const std::string laptop = "Accounting-office-laptop", printer = "Accounting-office-printer";
  const DeviceKey left = *place_device(a, "laptop", Point{200, 200});
  const DeviceKey right = *place_device(a, "pc", Point{400, 200});
  a.world.device(left).name = laptop;
  a.world.device(right).name = printer;
  d.script.wait_for_window()
      .until("both captions drawn", [&] { return widget_rect("caption:" + laptop) && widget_rect("caption:" + printer); })
      .run([&] {
        // Sharing the room between them, each caption may be as wide as
        // half their distance less its margins: 4 on either side of the
        // text and 4 between the two captions.
        ImFont* f = ImGui::GetFont();
        const float px = 13.0f * a.zoom;
        auto width = [&](const char* t) { return f->CalcTextSizeA(px, 1e9f, 0.0f, t, t + std::strlen(t)).x; };
        const float word = width("Accounting"), hyphen = width("Accounting-") - word;
        const float apart = (word + hyphen / 2 + 16.0f) / a.zoom;
        a.world.device(right).canvas.x = a.world.device(left).canvas.x + apart;
      })
      .frames(3)
      .run([] { test::save_frame_png("hyphen-canvas"); })
      .expect("the first line ends after the hyphen",
              [] { return widget_rect("caption-line:Accounting-") && !widget_rect("caption-line:Accounting"); });
  Status st = d.run();
  ASSERT_TRUE(st.ok()) << st.error();
  EXPECT_EQ(d.script.failure(), "");
}

// The strokes of a text that cross one row of pixels, each as its ink: the
// darkness of its run of pixels summed, where a pixel wholly of the text's
// colour counts 1.
std::vector<float> strokes_across(float x0, float x1, float y, Rgb background, Rgb text) {
  const float bg = static_cast<float>(test::luminance(background));
  const float full = bg - static_cast<float>(test::luminance(text));
  std::vector<float> strokes;
  bool in = false;
  for (float x = x0; x <= x1; x += 1.0f) {
    const float ink = (bg - static_cast<float>(test::luminance(test::pixel_at(x, y)))) / full;
    if (ink < 0.08f) {
      in = false;
      continue;
    }
    if (!in) strokes.push_back(0.0f);
    strokes.back() += ink;
    in = true;
  }
  return strokes;
}

// Zoomed out twice from the toolbar (to 0.64), a caption of thin letters
// still shows every one of them: each "l" crosses the middle of its line
// as a stroke of its own.
TEST(WindowSmoke, CaptionsStayReadableZoomedOut) {
  QMX_REQUIRE_X();
  test::DrivenWindow d;
  App& a = d.app;
  const std::string thin = "l l l l l l l l l l";
  const DeviceKey pc = *place_device(a, "pc", Point{300, 200});
  a.world.device(pc).name = thin;
  a.world.device(*place_device(a, "laptop", Point{300, 350})).name = "Classroom-2B-student-laptop";
  std::string seen;
  d.script.wait_for_window()
      .until("the caption drawn", [&] { return widget_rect("caption:" + thin).has_value(); })
      .click("Zoom out", test::widget_at("bar:zoom-out"))
      .frames(2)
      .click("Zoom out again", test::widget_at("bar:zoom-out"))
      .until("zoomed out to 0.64", [&] { return std::fabs(a.zoom - 0.64f) < 0.001f; })
      .frames(3)
      .run([] { test::save_frame_png("thin-caption-zoomed-out"); })
      .expect("every l of the name a stroke of its own", [&] {
        const std::optional<ProbeRect> r = widget_rect("caption-name:" + thin);
        if (!r) return false;
        const ThemeColors& c = theme_colors();
        // The name's one line: its letters' stems cross its middle.
        const std::vector<float> strokes = strokes_across(r->x0 - 2, r->x1 + 2, r->y0 + 0.55f * r->height(), c.base, c.text);
        seen.clear();
        for (float ink : strokes) seen += " " + std::to_string(ink);
        // Each at least half as dark as a pixel of the text: a stroke that
        // fades to less reads as a gap.
        return strokes.size() == 10 && std::all_of(strokes.begin(), strokes.end(), [](float ink) { return ink >= 0.5f; });
      });
  Status st = d.run();
  ASSERT_TRUE(st.ok()) << st.error();
  EXPECT_EQ(d.script.failure(), "") << "strokes:" << seen;
}

}  // namespace
}  // namespace qmx
