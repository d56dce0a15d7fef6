// The notes and drawn shapes of a workspace, drawn over the topology. The
// list order is the drawing order; selections name items by list index.
#pragma once

#include <cstdint>
#include <string>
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

struct Shape {
  ShapeKind kind = ShapeKind::Line;
  std::vector<Point> points;
  bool closed = false;
  Rgb color;
  bool fill = false;
  float width = 1.5f;
  std::string label;
  friend bool operator==(const Shape&, const Shape&) = default;
};

// The two lists together, as the undo history copies them.
struct Drawings {
  std::vector<Note> notes;
  std::vector<Shape> shapes;
  friend bool operator==(const Drawings&, const Drawings&) = default;
};

}  // namespace qmx
