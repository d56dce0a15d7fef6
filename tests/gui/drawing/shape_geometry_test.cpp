// Drawn shapes without a display: outline hit tests, handles and resizing,
// the fill triangulation and its cache, the Shift constraints, removing a
// shape and finishing a freeform.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "gui/app/app.h"
#include "gui/canvas/canvas_input.h"
#include "gui/canvas/edit_ops.h"
#include "gui/drawing/shapes.h"
#include "gui/drawing/style_bar.h"
#include "gui/chrome/tool.h"

namespace qmx {
namespace {

// Checks drawn shapes from their geometry up to the edits an App makes with them. This helper
// builds a shape in the default style and sets its fill, and the tests pass such shapes to hit
// tests, handles, triangulation and the mesh cache. The later tests put them in
// app.drawings.shapes and call the canvas, undo and style bar functions directly. Selection and
// menu refer to shapes by their index in that list, so removing one has to renumber both.
Shape make(ShapeKind k, std::vector<Point> pts, bool closed = false, bool fill = false) {
  Shape s = Shape::create(k, std::move(pts), closed, DrawStyle{});
  s.fill = fill;
  return s;
}

// Tolerance 6 at zoom 1, width 1.5: the outline reaches 6.75 units out.
constexpr float kTol = 6.0f;

// The circle has its centre at (20, 20) and radius 20, so (46, 20) lies 6 outside and hits, while
// 7 exceeds 6.75. On the flatter ellipse the reach along the long axis is greater: 13 hits and 14
// does not, on either side of 6.75 * 20 / 10 = 13.5. Filling makes no difference, as the middle of
// the filled rectangle is a miss.
TEST(ShapeHitTest, OutlinesOnlyWithinHalfTheWidthPlusTheTolerance) {
  const Shape circle = make(ShapeKind::Ellipse, {{0, 0}, {40, 40}});
  const Shape ellipse = make(ShapeKind::Ellipse, {{0, 0}, {40, 20}});
  const Shape rect = make(ShapeKind::Rect, {{100, 50}, {0, 0}}, false, true);
  const Shape closed_tri = make(ShapeKind::Freeform, {{0, 0}, {100, 0}, {0, 100}}, true);
  const Shape open_tri = make(ShapeKind::Freeform, {{0, 0}, {100, 0}, {0, 100}}, false);
  const Shape one_point_line = make(ShapeKind::Line, {{5, 5}});
  const Shape thin_ellipse = make(ShapeKind::Ellipse, {{0, 0}, {0.5f, 30}});
  struct Case {
    const char* what;
    // A reference, so the shapes are named locals that outlive the table.
    const Shape& shape;
    Point q;
    bool hit;
  };
  const Case cases[] = {
      {"circle 6 outside its rim", circle, {46, 20}, true},
      {"circle 7 outside its rim", circle, {47, 20}, false},
      {"circle's centre", circle, {20, 20}, false},
      {"ellipse 13 beyond the long axis", ellipse, {53, 10}, true},
      {"ellipse 14 beyond the long axis", ellipse, {54, 10}, false},
      {"filled rectangle's middle", rect, {50, 25}, false},
      {"rectangle's right edge, stored corners swapped", rect, {103, 25}, true},
      {"rectangle's bottom edge", rect, {50, 56}, true},
      {"closed triangle's third side", closed_tri, {-5, 50}, true},
      {"open triangle's missing side", open_tri, {-5, 50}, false},
      {"open triangle's first side", open_tri, {50, 5}, true},
      {"line of one point", one_point_line, {5, 5}, false},
      {"thin ellipse inside its grown bounds", thin_ellipse, {6, 15}, true},
      {"thin ellipse outside its grown bounds", thin_ellipse, {8, 15}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.shape.hit_test(c.q, kTol), c.hit) << c.what;
  // A shape without points has no bounds to measure from, so even a tolerance of 100 finds
  // nothing.
  EXPECT_FALSE(make(ShapeKind::Rect, {}).hit_test({0, 0}, 100)) << "no points";
}

TEST(ShapeHitTest, TheTopmostShapeWins) {
  std::vector<Shape> shapes{make(ShapeKind::Rect, {{0, 0}, {50, 50}}), make(ShapeKind::Line, {{0, 0}, {50, 0}})};
  // This point is 1 from both the rectangle's top edge and the line; the later index is on top and
  // wins.
  EXPECT_EQ(shape_at(shapes, {25, 1}, kTol), 1u);
  // On the rectangle's left edge but 25 below the line, so the search has to go on to the lower
  // shape.
  EXPECT_EQ(shape_at(shapes, {0, 25}, kTol), 0u);
  EXPECT_EQ(shape_at(shapes, {25, 25}, kTol), std::nullopt);
}

TEST(ShapeResize, HandlesAndWhatDraggingThemDoes) {
  Shape line = make(ShapeKind::Line, {{1, 2}, {30, 40}});
  EXPECT_EQ(line.handles(), (std::vector<Point>{{1, 2}, {30, 40}}));
  // A line has one handle per point, and dragging one moves that point alone.
  line.move_handle(0, {5, 6});
  line.move_handle(7, {99, 99});  // not a point: nothing
  EXPECT_EQ(line.points, (std::vector<Point>{{5, 6}, {30, 40}}));

  Shape rect = make(ShapeKind::Rect, {{110, 80}, {10, 20}});
  // A rectangle has one handle, at its bottom-right corner, whichever way round the corners are
  // stored.
  ASSERT_EQ(rect.handles(), (std::vector<Point>{{110, 80}}));
  rect.move_handle(0, {60, 90});
  EXPECT_EQ(rect.points, (std::vector<Point>{{10, 20}, {60, 90}})) << "top-left first after a resize";
  // The drag goes past the left edge at x = 10, so the right edge stops at 10 + 4 = 14.
  rect.move_handle(0, {-50, 90});
  EXPECT_EQ(rect.points, (std::vector<Point>{{10, 20}, {14, 90}})) << "never narrower than 4";

  Shape free = make(ShapeKind::Freeform, {{0, 0}, {100, 50}, {50, 100}});
  ASSERT_EQ(free.handles(), (std::vector<Point>{{100, 100}}));
  // The bounds grow from 100 by 100 to 150 by 200 with the top-left corner fixed, so each x is
  // scaled by 1.5 and each y by 2: (100, 50) becomes (150, 100).
  free.move_handle(0, {150, 200});
  EXPECT_EQ(free.points, (std::vector<Point>{{0, 0}, {150, 100}, {75, 200}}));
}

TEST(ShapeTriangulation, FillsConvexAndConcaveOutlinesAndStopsOnCrossings) {
  EXPECT_TRUE(triangulate_polygon({{0, 0}, {1, 1}}).empty());
  // An L-shaped hexagon, both windings: four triangles covering its area.
  const std::vector<Point> l{{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}};
  for (bool reversed : {false, true}) {
    std::vector<Point> p = l;
    if (reversed) std::reverse(p.begin(), p.end());
    const auto tris = triangulate_polygon(p);
    // A simple polygon of n points splits into n - 2 triangles, here 6 - 2.
    ASSERT_EQ(tris.size(), 4u) << reversed;
    double area = 0;
    for (const auto& t : tris) {
      const Point a = p[t[0]], b = p[t[1]], c = p[t[2]];
      // Half the cross product of two sides is the triangle's area. Its sign depends on the
      // winding, hence fabs. The sum must be 20 * 20 less the missing 10 * 10 corner, which is
      // 300.
      area += std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
    }
    EXPECT_DOUBLE_EQ(area, 300.0) << reversed;
  }
  // A bow tie crosses itself: filled in part at most, and it comes back.
  EXPECT_LE(triangulate_polygon({{0, 0}, {10, 10}, {10, 0}, {0, 10}}).size(), 2u);
}

TEST(ShapeTriangulation, ALargeFreeformIsTriangulatedOnlyWhenItsPointsChange) {
  std::vector<Point> ring;
  // Stops one step short of the full turn, so the first point is not repeated at the end.
  for (int i = 0; i < 5000; ++i) {
    const float a = static_cast<float>(i) * 6.2831853f / 5000;
    ring.push_back({500 * std::cos(a), 500 * std::sin(a)});
  }
  Shape s = make(ShapeKind::Freeform, ring, true, true);
  ShapeMeshCache cache;
  const std::size_t n = cache.triangles_of(0, s).size();
  // Again n - 2, from 5000 points.
  EXPECT_EQ(n, 4998u);
  for (int frame = 0; frame < 5; ++frame) cache.triangles_of(0, s);
  EXPECT_EQ(cache.triangulations, 1u);
  // The number of points stays the same, so the cache has to notice changed coordinates and not
  // just a changed count.
  for (Point& p : s.points) p.x += 1;  // a move
  cache.triangles_of(0, s);
  EXPECT_EQ(cache.triangulations, 2u);
}

// Lines snap to the nearest multiple of 45 degrees, so the choice changes at 22.5: 20 goes to 0
// and 22.6 goes to 45. The first argument is true for boxes.
TEST(ShapeConstraint, ShiftSnapsLinesToEightDirectionsAndBoxesToSquares) {
  auto angle_of = [](Point e) { return std::atan2(e.y, e.x) * 180.0 / 3.14159265358979; };
  auto at = [](double deg) {
    const double r = deg * 3.14159265358979 / 180.0;
    return Point{static_cast<float>(100 * std::cos(r)), static_cast<float>(100 * std::sin(r))};
  };
  EXPECT_NEAR(angle_of(constrain_end_point(false, {0, 0}, at(20))), 0.0, 1e-3);
  EXPECT_NEAR(angle_of(constrain_end_point(false, {0, 0}, at(30))), 45.0, 1e-3);
  EXPECT_NEAR(angle_of(constrain_end_point(false, {0, 0}, at(22.6))), 45.0, 1e-3);
  EXPECT_NEAR(angle_of(constrain_end_point(false, {0, 0}, at(-22.6))), -45.0, 1e-3);
  // atan2 gives -180 instead of 180 when y is slightly negative or minus zero, so the snapped
  // point must not end up below the axis.
  EXPECT_NEAR(angle_of(constrain_end_point(false, {0, 0}, at(170))), 180.0, 1e-3);
  const Point e = constrain_end_point(false, {0, 0}, at(30));
  EXPECT_NEAR(std::hypot(e.x, e.y), 100.0, 1e-3) << "length kept";
  // The drag is 10 across and -30 up. The longer side sets the size and each axis keeps its sign,
  // which gives (5 + 30, 5 - 30).
  EXPECT_EQ(constrain_end_point(true, {5, 5}, {15, -25}), (Point{35, -25}));
}

TEST(ShapeDelete, SelectionAndMenuFollowTheIndices) {
  App app;
  for (int i = 0; i < 5; ++i) app.drawings.shapes.push_back(make(ShapeKind::Line, {{0, 0}, {float(i), 9}}));
  app.selection.shapes = {1, 3, 4};
  app.shape_menu = OpenShapeMenu{4, {7, 8}};
  delete_shape(app, 2);
  // Index 1 lies before the removed shape and stays, while 3 and 4 become 2 and 3. The menu on 4
  // moves to 3 in the same way.
  EXPECT_EQ(app.selection.shapes, (std::set<std::size_t>{1, 2, 3}));
  ASSERT_TRUE(app.shape_menu);
  EXPECT_EQ(*app.shape_menu, (OpenShapeMenu{3, {7, 8}}));
  EXPECT_EQ(app.drawings.shapes.size(), 4u);
  EXPECT_TRUE(app.dirty);
  app.shape_menu = OpenShapeMenu{2, {}};
  delete_shape(app, 2);
  // The menu's own shape is gone, so the menu closes instead of passing to the shape that takes
  // over index 2.
  EXPECT_FALSE(app.shape_menu);
  delete_shape(app, 17);  // ignored
  EXPECT_EQ(app.drawings.shapes.size(), 3u);
}

TEST(ShapeFreeform, FinishingNeedsTwoPointsAndTakesTheStyle) {
  App app;
  app.draw_style.width = 5;
  // One point makes no outline: finishing adds no shape but still clears the points, so the next
  // freeform starts empty.
  app.freeform_points = {{1, 1}};
  finish_freeform(app, false);
  EXPECT_TRUE(app.drawings.shapes.empty());
  EXPECT_TRUE(app.freeform_points.empty());
  app.freeform_points = {{1, 1}, {2, 2}, {3, 1}};
  finish_freeform(app, true);
  ASSERT_EQ(app.drawings.shapes.size(), 1u);
  const Shape& s = app.drawings.shapes[0];
  EXPECT_EQ(s.kind, ShapeKind::Freeform);
  EXPECT_TRUE(s.closed);
  EXPECT_EQ(s.width, 5.0f);
  // The colour was not set here, so it comes from the default style, like the fill.
  EXPECT_EQ(s.color, (Rgb{47, 111, 235}));
  EXPECT_TRUE(s.fill);
  EXPECT_EQ(s.label, "");
}

TEST(ShapeCanvasClicks, SelectAndDeleteToolsActOnOutlines) {
  App app;
  app.drawings.shapes.push_back(make(ShapeKind::Rect, {{0, 0}, {100, 100}}, false, true));
  app.drawings.shapes.push_back(make(ShapeKind::Line, {{200, 0}, {300, 0}}));
  app.tool = Tool::Select;
  background_clicked(app, {50, 2}, {}, false);
  EXPECT_EQ(app.selection.shapes, (std::set<std::size_t>{0}));
  // The last argument adds to the selection instead of replacing it.
  background_clicked(app, {250, 3}, {}, true);
  EXPECT_EQ(app.selection.shapes, (std::set<std::size_t>{0, 1}));
  background_clicked(app, {50, 50}, {}, false);  // inside a filled rectangle: not on it
  EXPECT_TRUE(app.selection.empty());
  app.tool = Tool::Delete;
  background_clicked(app, {50, 50}, {}, false);
  // The delete tool uses the same outline test, so a click in the middle of the filled rectangle
  // removes nothing.
  EXPECT_EQ(app.drawings.shapes.size(), 2u);
  background_clicked(app, {250, 3}, {}, false);
  ASSERT_EQ(app.drawings.shapes.size(), 1u);
  EXPECT_EQ(app.drawings.shapes[0].kind, ShapeKind::Rect);
}

TEST(ShapeEdits, ChoosingAToolOrUndoingDropsHalfDrawnShapes) {
  App app;
  app.drawings.shapes.push_back(make(ShapeKind::Line, {{0, 0}, {9, 9}}));
  app.freeform_points = {{1, 1}};
  app.shape_drag_start = Point{2, 2};
  app.shape_menu = OpenShapeMenu{0, {}};
  choose_tool(app, Tool::Rect);
  EXPECT_TRUE(app.freeform_points.empty());
  EXPECT_FALSE(app.shape_drag_start);
  EXPECT_FALSE(app.shape_menu);
  // The state undo goes back to holds one line; the push below makes two, and undo returns to one.
  app.history.last_drawings = app.drawings;
  app.drawings.shapes.push_back(make(ShapeKind::Line, {{5, 5}, {9, 9}}));
  app.freeform_points = {{1, 1}};
  undo(app);
  EXPECT_EQ(app.drawings.shapes.size(), 1u) << "the added line undone";
  EXPECT_TRUE(app.freeform_points.empty());
}


TEST(ShapeStyleBar, SourceAndEditsFollowTheToolAndTheSelection) {
  App app;
  app.tool = Tool::Select;
  EXPECT_FALSE(style_bar_source(app)) << "nothing selected: no bar";
  app.tool = Tool::Line;
  ASSERT_TRUE(style_bar_source(app));
  // A line has no inside to fill, whereas a freeform may.
  EXPECT_FALSE(style_bar_source(app)->offer_fill);
  app.tool = Tool::Freeform;
  EXPECT_TRUE(style_bar_source(app)->offer_fill);
  app.tool = Tool::Inspect;
  EXPECT_FALSE(style_bar_source(app));

  app.tool = Tool::Select;
  Shape line = make(ShapeKind::Line, {{0, 0}, {1, 1}});
  line.color = Rgb{1, 2, 3};
  line.width = 3;
  Shape rect = make(ShapeKind::Rect, {{0, 0}, {1, 1}});
  rect.width = 1.5f;
  app.drawings.shapes = {line, rect, make(ShapeKind::Ellipse, {{0, 0}, {1, 1}})};
  app.selection.shapes = {0, 1, 2, 9};  // 9 is stale
  auto src = style_bar_source(app);
  ASSERT_TRUE(src);
  // The stale index is left out here, so apply_style_edit never receives an index beyond the list.
  EXPECT_EQ(src->shapes, (std::vector<std::size_t>{0, 1, 2}));
  EXPECT_EQ(src->shown.color, (Rgb{1, 2, 3})) << "the lowest index shows";
  // One shape that can be filled is enough, even though the line among them cannot.
  EXPECT_TRUE(src->offer_fill);

  // Only the colour changed: the widths stay as each shape has them.
  DrawStyle e = src->shown;
  e.color = Rgb{9, 9, 9};
  // The edit is compared with the style that was shown, and just the differing fields are written.
  // Copying the whole style would give the rectangle the line's width of 3.
  apply_style_edit(app, *src, e);
  EXPECT_EQ(app.drawings.shapes[1].color, (Rgb{9, 9, 9}));
  EXPECT_EQ(app.drawings.shapes[0].width, 3.0f);
  EXPECT_EQ(app.drawings.shapes[1].width, 1.5f);
  EXPECT_TRUE(app.dirty);

  // "Thick" sets every selected shape and the next one drawn.
  src = style_bar_source(app);
  // Starts from a fresh source because the colour has changed since the first one, and a
  // comparison with the old style would no longer match the shapes.
  e = src->shown;
  e.width = kStrokeWidths[2].width;
  apply_style_edit(app, *src, e);
  for (const Shape& s : app.drawings.shapes) EXPECT_EQ(s.width, 5.0f);
  // The choice also becomes the style for new shapes.
  EXPECT_EQ(app.draw_style.width, 5.0f);
}

}  // namespace
}  // namespace qmx
