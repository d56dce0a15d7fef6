/*
 * Measures, hit-tests, resizes and triangulates shapes, with no drawing of its own. Hit tests
 * reduce an outline to distances from segments, or from a unit circle for an ellipse. Rectangles
 * and ellipses are worked from the bounding box of their points, lines and freeforms from the
 * points themselves. Triangulation clips ears by signed turns, and the cache runs it again only
 * for changed points.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "gui/drawing/drawings.h"
#include "gui/drawing/shapes.h"

namespace qmx {

namespace {

// t is q's projection along a-b, clamped to the two ends. With a (0,0), b (10,0) and q (13,4), t
// drops from 1.3 to 1 and the distance is 5. The floor under the squared length avoids dividing by
// zero when a equals b, which gives the distance to a.
float seg_distance(Point q, Point a, Point b) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float t = std::clamp(((q.x - a.x) * dx + (q.y - a.y) * dy) / std::max(dx * dx + dy * dy, 0.000001f),
                             0.0f, 1.0f);
  return std::hypot(a.x + dx * t - q.x, a.y + dy * t - q.y);
}

// Twice the signed area of o, a, b: the sign tells which way the corner turns, and zero means the
// three are in line.
float cross(Point o, Point a, Point b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Mixed signs mean p is outside, so either winding works and a point on an edge counts as inside.
bool in_triangle(Point p, Point a, Point b, Point c) {
  const float d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
  const bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
  return !(neg && pos);
}

}  // namespace

Shape Shape::create(ShapeKind kind, std::vector<Point> points, bool closed, const DrawStyle& style) {
  Shape s;
  s.kind = kind;
  s.points = std::move(points);
  s.closed = closed;
  s.width = style.width;
  s.color = style.color;
  s.fill = style.fill;
  return s;
}

ShapeBounds Shape::bounds() const {
  constexpr float inf = std::numeric_limits<float>::infinity();
  ShapeBounds b{{inf, inf}, {-inf, -inf}};
  for (const Point& p : points) {
    // Each axis skips NaN by itself, so a point with a damaged x still counts with its y.
    if (!std::isnan(p.x)) b.min.x = std::min(b.min.x, p.x), b.max.x = std::max(b.max.x, p.x);
    if (!std::isnan(p.y)) b.min.y = std::min(b.min.y, p.y), b.max.y = std::max(b.max.y, p.y);
  }
  return b;
}

std::vector<std::pair<Point, Point>> Shape::segments(const std::vector<Point>& points) {
  std::vector<std::pair<Point, Point>> out;
  for (std::size_t i = 1; i < points.size(); ++i) out.emplace_back(points[i - 1], points[i]);
  return out;
}

bool Shape::has_inside() const {
  return kind == ShapeKind::Rect || kind == ShapeKind::Ellipse || (kind == ShapeKind::Freeform && closed);
}

bool Shape::hit_test(Point q, float tol) const {
  if (points.empty()) return false;
  // Half the stroke plus the tolerance: a width of 4 with tol 6 is hit up to 8 units from the
  // centre line.
  const float m = width * 0.5f + tol;
  switch (kind) {
    case ShapeKind::Rect: {
      const ShapeBounds b = bounds();
      const Point tl = b.min, tr{b.max.x, b.min.y}, br = b.max, bl{b.min.x, b.max.y};
      return seg_distance(q, tl, tr) <= m || seg_distance(q, tr, br) <= m || seg_distance(q, br, bl) <= m ||
             seg_distance(q, bl, tl) <= m;
    }
    case ShapeKind::Ellipse: {
      const ShapeBounds b = bounds();
      const float rx = (b.max.x - b.min.x) * 0.5f, ry = (b.max.y - b.min.y) * 0.5f;
      // With a radius under 1 the scaling below would divide by almost nothing, so a very flat
      // ellipse is hit anywhere in its box grown by m.
      if (rx < 1 || ry < 1)
        return q.x >= b.min.x - m && q.x <= b.max.x + m && q.y >= b.min.y - m && q.y <= b.max.y + m;
      const float dx = (q.x - (b.min.x + rx)) / rx, dy = (q.y - (b.min.y + ry)) / ry;
      // Scaled by its radii the ellipse is a unit circle, and the gap to it is scaled back by the
      // smaller radius. This is exact for circles and otherwise no more than the true distance:
      // with radii 20 and 10, a point 30 right of the centre gives 5, not 10.
      return m >= std::min(rx, ry) * std::fabs(std::sqrt(dx * dx + dy * dy) - 1.0f);
    }
    case ShapeKind::Line:
    case ShapeKind::Freeform: {
      if (points.size() < 2) return false;
      for (const auto& [a, b] : segments(points))
        if (seg_distance(q, a, b) <= m) return true;
      // segments() does not join the last point to the first, so the closing edge is tested here.
      return kind == ShapeKind::Freeform && closed && points.size() > 2 &&
             seg_distance(q, points.back(), points.front()) <= m;
    }
  }
  return false;
}

std::vector<Point> Shape::handles() const {
  if (kind == ShapeKind::Line) return points;
  if (points.empty()) return {};
  return {bounds().max};
}

void Shape::move_handle(std::size_t j, Point p) {
  switch (kind) {
    case ShapeKind::Line:
      if (j < points.size()) points[j] = p;
      return;
    case ShapeKind::Rect:
    case ShapeKind::Ellipse: {
      if (points.empty()) return;
      const Point m = bounds().min;
      // The top-left corner stays fixed and each side keeps at least 4 units. The points become
      // min and max corners, whichever way the box was first dragged; j is not needed for a single
      // handle.
      points = {m, Point{std::max(p.x, m.x + 4), std::max(p.y, m.y + 4)}};
      return;
    }
    case ShapeKind::Freeform: {
      if (points.empty()) return;
      const ShapeBounds b = bounds();
      const Point m = b.min;
      // The outline is scaled about its top-left corner. A box from x 10 to 110 dragged to 60 gets
      // sx 0.5, so a point at 110 moves to 60. The floor of 1 prevents division by zero on a flat
      // outline, and the floor of 4 keeps the scale positive, so the outline cannot flip over.
      const float ex = std::max(b.max.x - m.x, 1.0f), ey = std::max(b.max.y - m.y, 1.0f);
      const float sx = std::max(p.x - m.x, 4.0f) / ex, sy = std::max(p.y - m.y, 4.0f) / ey;
      for (Point& q : points) q = Point{m.x + (q.x - m.x) * sx, m.y + (q.y - m.y) * sy};
      return;
    }
  }
}

std::vector<std::array<std::size_t, 3>> triangulate_polygon(const std::vector<Point>& pts) {
  std::vector<std::array<std::size_t, 3>> out;
  const std::size_t n = pts.size();
  if (n < 3) return out;
  // Only the sign of this shoelace sum matters: it gives the winding, and so which turns are
  // convex.
  double area = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Point a = pts[i], b = pts[(i + 1) % n];
    area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
  }
  const bool positive = area > 0;
  std::vector<std::size_t> rest(n);
  for (std::size_t i = 0; i < n; ++i) rest[i] = i;
  // Each scan that goes on removes one corner, so the loop ends well before this cap.
  const std::size_t max_scans = n * n;
  for (std::size_t scan = 0; scan < max_scans && rest.size() > 3; ++scan) {
    bool found = false;
    const std::size_t r = rest.size();
    for (std::size_t k = 0; k < r; ++k) {
      const std::size_t ip = rest[(k + r - 1) % r], ic = rest[k], in = rest[(k + 1) % r];
      const float turn = cross(pts[ip], pts[ic], pts[in]);
      // The negated tests also reject a zero or NaN turn, so corners in a straight line are not
      // taken as ears.
      if (positive ? !(turn > 0) : !(turn < 0)) continue;
      bool empty = true;
      for (std::size_t o : rest) {
        if (o == ip || o == ic || o == in) continue;
        if (in_triangle(pts[o], pts[ip], pts[ic], pts[in])) {
          empty = false;
          break;
        }
      }
      if (!empty) continue;
      // The triple holds indices into pts, not into rest, so it stays valid as rest shrinks.
      out.push_back({ip, ic, in});
      rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(k));
      found = true;
      break;
    }
    if (!found) return out;
  }
  if (rest.size() == 3) out.push_back({rest[0], rest[1], rest[2]});
  return out;
}

// For a box the longer side wins: (0,0) to (30,-10) becomes (30,-30). For a line the angle is
// rounded to a multiple of 45 degrees and the length kept, so the same drag ends near (31.6, 0).
Point constrain_end_point(bool box, Point s, Point e) {
  const float dx = e.x - s.x, dy = e.y - s.y;
  if (box) {
    const float m = std::max(std::fabs(dx), std::fabs(dy));
    return Point{s.x + std::copysign(m, dx), s.y + std::copysign(m, dy)};
  }
  constexpr double quarter = 3.14159265358979323846 / 4;
  const double a = std::round(std::atan2(static_cast<double>(dy), static_cast<double>(dx)) / quarter) * quarter;
  const double len = std::hypot(static_cast<double>(dx), static_cast<double>(dy));
  return Point{static_cast<float>(s.x + len * std::cos(a)), static_cast<float>(s.y + len * std::sin(a))};
}

std::optional<std::size_t> shape_at(const std::vector<Shape>& shapes, Point q, float tol) {
  for (std::size_t i = shapes.size(); i-- > 0;)
    if (shapes[i].hit_test(q, tol)) return i;
  return std::nullopt;
}

// Entries go by index, so after a deletion the later shapes meet a neighbour's mesh; comparing the
// points catches that. The returned reference holds only until the next call that resizes meshes.
const std::vector<std::array<std::size_t, 3>>& ShapeMeshCache::triangles_of(std::size_t index, const Shape& s) {
  if (meshes.size() <= index) meshes.resize(index + 1);
  ShapeMesh& m = meshes[index];
  if (!m.made || m.points != s.points) {
    m.made = true;
    m.points = s.points;
    m.triangles = triangulate_polygon(s.points);
    ++triangulations;
  }
  return m.triangles;
}

}  // namespace qmx
