// The notes and drawn shapes of a workspace, drawn over the topology. The
// list order is the drawing order; selections name items by list index.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "gui/theme/theme_colors.h"
#include "sim/kernel/places.h"

namespace qmx {

struct Note {
  std::string text;
  Point pos;  // top-left corner, canvas units
  // Coordinates compare as numbers, so a NaN position never equals itself:
  // a damaged note always counts as changed rather than silently skipped.
  friend bool operator==(const Note&, const Note&) = default;
};

// The numbers equal those of the four drawing tools.
enum class ShapeKind : uint8_t { Line, Rect, Ellipse, Freeform };

// The style new shapes take; the style bar edits it. Not saved.
struct DrawStyle {
  float width = 1.5f;
  Rgb color{47, 111, 235};
  bool fill = true;
  friend bool operator==(const DrawStyle&, const DrawStyle&) = default;
};

// A shape's bounding box: min and max corners.
struct ShapeBounds {
  Point min, max;
};

struct Shape {
  ShapeKind kind = ShapeKind::Line;
  std::vector<Point> points;
  bool closed = false;
  Rgb color;
  bool fill = false;
  float width = 1.5f;
  std::string label;
  friend bool operator==(const Shape&, const Shape&) = default;

  // Geometry (shape_geometry.cpp). Tolerances and points are canvas units.
  static Shape create(ShapeKind kind, std::vector<Point> points, bool closed, const DrawStyle& style);
  // Smallest and largest coordinates, numbers only; none: (+inf, +inf, -inf, -inf).
  ShapeBounds bounds() const;
  static std::vector<std::pair<Point, Point>> segments(const std::vector<Point>& points);
  // Only outlines are hit, never the inside of a filled shape.
  bool hit_test(Point q, float tol) const;
  bool has_inside() const;
  // A line's two ends; any other kind's bottom-right corner of its bounds.
  std::vector<Point> handles() const;
  void move_handle(std::size_t j, Point p);
};

// The two lists together, as the undo history copies them.
struct Drawings {
  std::vector<Note> notes;
  std::vector<Shape> shapes;
  friend bool operator==(const Drawings&, const Drawings&) = default;
};

}  // namespace qmx
