// Drawn shapes in the real window, driven through the X server (xvfb-run in
// the test suite): a rectangle dragged out with its tool, named from its
// menu, selected and dragged by its outline, then deleted with the Delete
// tool; a freeform closed on its first point.
#include <gtest/gtest.h>

#include "gui/driven_window.h"
#include "gui/pixels.h"

namespace qmx {
namespace {

using test::canvas_at;
using test::widget_at;
using test::XPoint;

TEST(WindowSmoke, ShapesAreDrawnNamedMovedAndDeletedWithThePointer) {
  QMX_REQUIRE_X();
  test::DrivenWindow d;
  App& a = d.app;
  auto one_shape = [&] { return a.drawings.shapes.size() == 1; };
  d.script.wait_for_window()
      .click("the Rectangle tool", widget_at("tool:rectangle"))
      .drag("a rectangle", canvas_at(a, 100, 100), canvas_at(a, 300, 200))
      .until("a rectangle", one_shape)
      .expect("its corners where the button went down and up",
              [&] {
                const Shape& s = a.drawings.shapes[0];
                return s.kind == ShapeKind::Rect && s.points.size() == 2 && s.points[0] == Point{100, 100} &&
                       s.points[1] == Point{300, 200} && s.fill && s.color == Rgb{47, 111, 235};
              })
      .click("the rectangle's outline", canvas_at(a, 200, 100), 3)
      .until("the shape menu", [&] { return a.shape_menu && widget_rect("shape-menu:Done"); })
      .type("  LAN A  ")
      .key("Return")
      .until("the menu closed", [&] { return !a.shape_menu; })
      .expect("the name trimmed", [&] { return a.drawings.shapes[0].label == "LAN A"; })
      .click("the Select tool", widget_at("tool:select"))
      .drag("the outline", canvas_at(a, 100, 150), canvas_at(a, 140, 170))
      .until("the rectangle moved",
             [&] { return one_shape() && a.drawings.shapes[0].points[0] == Point{140, 120}; })
      .click("inside the rectangle", canvas_at(a, 240, 170))
      .expect("the inside selects nothing", [&] { return a.selection.empty(); })
      .click("the Delete tool", widget_at("tool:delete"))
      .click("inside the rectangle", canvas_at(a, 240, 170))
      .expect("still there", one_shape)
      .click("the outline", canvas_at(a, 140, 170))
      .until("the rectangle deleted", [&] { return a.drawings.shapes.empty(); })
      .click("the Freeform tool", widget_at("tool:freeform"))
      .click("a first point", canvas_at(a, 100, 300))
      .click("a second point", canvas_at(a, 200, 300))
      .click("a third point", canvas_at(a, 150, 380))
      .expect("no shape yet", [&] { return a.drawings.shapes.empty() && a.freeform_points.size() == 3; })
      .click("near the first point", canvas_at(a, 104, 303))
      .until("a closed freeform", [&] {
        return one_shape() && a.drawings.shapes[0].kind == ShapeKind::Freeform && a.drawings.shapes[0].closed &&
               a.drawings.shapes[0].points.size() == 3 && a.freeform_points.empty();
      });
  Status s = d.run();
  ASSERT_TRUE(s.ok()) << s.error();
  EXPECT_EQ(d.script.failure(), "");
}

// A colour at n % opacity is premultiplied: on screen it is the colour
// plus the canvas behind times (1 - alpha), not the colour scaled a second
// time. The default blue at 18 % over the light canvas reads about
// (208, 222, 246).
TEST(WindowSmoke, ShapeFillIsBlendedOnceAtItsOpacity) {
  QMX_REQUIRE_X();
  test::DrivenWindow d;
  App& a = d.app;
  Rgb inside{}, want{};
  d.script.wait_for_window()
      .click("the Rectangle tool", widget_at("tool:rectangle"))
      .drag("a rectangle", canvas_at(a, 100, 100), canvas_at(a, 300, 200))
      .until("a rectangle", [&] { return a.drawings.shapes.size() == 1 && a.drawings.shapes[0].fill; })
      .click("the Select tool", widget_at("tool:select"))
      .frames(2)
      .run([&] {
        const Point p = canvas_view(a).to_screen(Point{170, 153});
        inside = test::pixel_at(p.x, p.y);
        const Rgb bg = theme_colors(false).base, c = a.drawings.shapes[0].color;
        auto over = [](int premul, int behind) { return premul + (behind * (255 - 46) + 127) / 255; };
        auto pm = [](int v) { return static_cast<int>(v * 0.18f + 0.5f); };
        want = Rgb{static_cast<uint8_t>(over(pm(c.r), bg.r)), static_cast<uint8_t>(over(pm(c.g), bg.g)),
                   static_cast<uint8_t>(over(pm(c.b), bg.b))};
      });
  Status s = d.run();
  ASSERT_TRUE(s.ok()) << s.error();
  ASSERT_EQ(d.script.failure(), "");
  EXPECT_TRUE(test::near(inside, want, 3)) << "read " << int(inside.r) << "," << int(inside.g) << ","
                                           << int(inside.b) << " want " << int(want.r) << "," << int(want.g)
                                           << "," << int(want.b);
  EXPECT_TRUE(test::near(inside, Rgb{208, 222, 246}, 4));
}

}  // namespace
}  // namespace qmx
