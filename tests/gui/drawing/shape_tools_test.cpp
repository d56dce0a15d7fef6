// The shape tools frame by frame in a headless toolkit: the drag-out's
// minimum length and Shift constraint, placing and closing a freeform, and
// the menu a secondary click opens.
#include <gtest/gtest.h>

#include "gui/app/app.h"
#include "gui/drawing/shapes.h"
#include "gui/canvas/view.h"
#include "gui/headless_ui.h"

namespace qmx {
namespace {

class ShapeTools : public test::HeadlessUi {
 protected:
  App app;
  CanvasView view{Rect{0, 0, 1280, 800}, Point{0, 0}, 1.0f};

  // One frame of the tools with the pointer at screen point `p`.
  void run(Point p, BackgroundInput bg) {
    ImGui::GetIO().MousePos = ImVec2(p.x, p.y);
    window_frame([&] { shape_tools_ui(app, ImGui::GetWindowDrawList(), view, bg); });
  }
  void click(Point p) {
    BackgroundInput bg;
    bg.hovered = bg.clicked = true;
    run(p, bg);
  }
  void drop_drag_at(Point start, Point end_screen) {
    app.shape_drag_start = start;
    BackgroundInput bg;
    bg.hovered = bg.drag_stopped = true;
    run(end_screen, bg);
  }
};

TEST_F(ShapeTools, DragOutNeedsFourScreenPointsAndShiftSquaresTheBox) {
  app.tool = Tool::Rect;
  view.zoom = 2.0f;
  drop_drag_at({0, 0}, view.to_screen({1.9f, 0}));
  EXPECT_TRUE(app.drawings.shapes.empty());
  EXPECT_FALSE(app.shape_drag_start);
  drop_drag_at({0, 0}, view.to_screen({2.0f, 0}));
  ASSERT_EQ(app.drawings.shapes.size(), 1u);
  EXPECT_EQ(app.drawings.shapes[0].kind, ShapeKind::Rect);

  view.zoom = 1.0f;
  ImGui::GetIO().KeyShift = true;
  drop_drag_at({100, 100}, view.to_screen({110, 70}));
  ImGui::GetIO().KeyShift = false;
  ASSERT_EQ(app.drawings.shapes.size(), 2u);
  EXPECT_EQ(app.drawings.shapes[1].points, (std::vector<Point>{{100, 100}, {130, 70}}));
}

TEST_F(ShapeTools, FreeformClosesOnAClickWithinTenPointsOfItsFirstPoint) {
  app.tool = Tool::Freeform;
  click({100, 100});
  EXPECT_TRUE(app.drawings.shapes.empty());
  click({200, 100});
  click({150, 200});
  // The toolkit floors pointer positions, so 11 is the nearest beyond 10.
  click({111, 100});  // just beyond the ring: a fourth point
  EXPECT_EQ(app.freeform_points.size(), 4u);
  click({110, 100});
  ASSERT_EQ(app.drawings.shapes.size(), 1u);
  EXPECT_TRUE(app.drawings.shapes[0].closed);
  EXPECT_EQ(app.drawings.shapes[0].points.size(), 4u);
  EXPECT_TRUE(app.freeform_points.empty());

  // A double click ends an open freeform; its second click adds nothing.
  click({300, 300});
  click({400, 300});
  BackgroundInput dbl;
  dbl.hovered = dbl.clicked = dbl.double_clicked = true;
  run({400, 300}, dbl);
  ASSERT_EQ(app.drawings.shapes.size(), 2u);
  EXPECT_FALSE(app.drawings.shapes[1].closed);
  EXPECT_EQ(app.drawings.shapes[1].points.size(), 2u);
}

TEST_F(ShapeTools, SecondaryClickOnAnOutlineSelectsItAloneAndOpensItsMenu) {
  app.tool = Tool::Select;
  app.drawings.shapes.push_back(Shape::create(ShapeKind::Rect, {{100, 100}, {200, 200}}, false, DrawStyle{}));
  app.drawings.shapes.push_back(Shape::create(ShapeKind::Line, {{0, 0}, {50, 0}}, false, DrawStyle{}));
  app.selection.shapes = {1};
  app.selection.notes = {0};
  BackgroundInput bg;
  bg.hovered = bg.secondary = true;
  run({150, 150}, bg);  // inside: not on the outline
  EXPECT_FALSE(app.shape_menu);
  run({150, 102}, bg);
  ASSERT_TRUE(app.shape_menu);
  EXPECT_EQ(*app.shape_menu, (OpenShapeMenu{0, {150, 102}}));
  EXPECT_TRUE(app.shape_menu_focus);
  EXPECT_EQ(app.selection.shapes, (std::set<std::size_t>{0}));
  EXPECT_TRUE(app.selection.notes.empty());
  // While a freeform has points, no menu opens.
  app.shape_menu.reset();
  app.freeform_points = {{1, 1}};
  run({150, 102}, bg);
  EXPECT_FALSE(app.shape_menu);
}

}  // namespace
}  // namespace qmx
