/*
 * Computes pan and zoom for scrolling, fitting and loading a view. The functions on plain values
 * return a new PanZoom and change nothing; fit_view_to_network is the one that stores a result in
 * the app, after network_bounds has measured the drawing. Pan is in screen units relative to the
 * canvas area's corner, so it is not scaled by zoom.
 */
#include "gui/canvas/view.h"

#include <algorithm>
#include <cmath>

#include "gui/app/app.h"

namespace qmx {

namespace {
float clampf(float v, float lo, float hi) { return std::min(hi, std::max(lo, v)); }
}  // namespace

CanvasView canvas_view(const App& app) {
  return CanvasView{app.canvas_rect.value_or(Rect{}), app.pan, app.zoom};
}

// On the grid of 8, 11 goes to 8, 12 to 16 and -12 to -16.
Point snap_to_grid(Point p) {
  return Point{std::round(p.x / kGridSnap) * kGridSnap, std::round(p.y / kGridSnap) * kGridSnap};
}

PanZoom scroll_zoom(const CanvasView& view, float wheel_y, Point p) {
  const float z0 = view.zoom;
  // The exponential makes equal scrolls multiply the zoom by equal factors, so scrolling back
  // undoes a scroll unless a limit was hit. A scroll of 100 zooms by about 1.28.
  const float z1 = clampf(z0 * std::exp(wheel_y * 0.0025f), kCanvasMinZoom, kCanvasMaxZoom);
  // The canvas point under the pointer, taken with the old zoom; the pan is then shifted by
  // however far the new zoom would move that point.
  const Point c{(p.x - view.rect.x - view.pan.x) / z0, (p.y - view.rect.y - view.pan.y) / z0};
  Point pan = view.pan;
  pan.x += p.x - (view.rect.x + view.pan.x + z1 * c.x);
  pan.y += p.y - (view.rect.y + view.pan.y + z1 * c.y);
  return PanZoom{pan, z1};
}

PanZoom fit_view(const Rect& r, Point bmin, Point bmax, float max_zoom) {
  const float bw = bmax.x - bmin.x, bh = bmax.y - bmin.y;
  // The floor of 1 avoids dividing by zero for a drawing without extent. An area narrower than 48
  // gives a negative scale, which the minimum zoom below catches.
  const float sx = (r.w - 48.0f) / std::max(bw, 1.0f);
  const float sy = (r.h - 48.0f) / std::max(bh, 1.0f);
  const float z = std::min(std::max(std::min(sx, sy), kCanvasMinZoom), std::max(max_zoom, kCanvasMinZoom));
  // For an 848 by 648 area and bounds (0, 0) to (400, 300), both scales are 2, a `max_zoom` of 1.5
  // caps them, and pan.x is 424 - 1.5 * 200 = 124.
  const Point bc{(bmin.x + bmax.x) / 2, (bmin.y + bmax.y) / 2};
  return PanZoom{Point{r.w / 2 - z * bc.x, r.h / 2 - z * bc.y}, z};
}

std::optional<Bounds> network_bounds(const App& app) {
  std::optional<Bounds> b;
  auto grow = [&](Point lo, Point hi) {
    if (!b) {
      b = Bounds{lo, hi};
      return;
    }
    b->min = Point{std::min(b->min.x, lo.x), std::min(b->min.y, lo.y)};
    b->max = Point{std::max(b->max.x, hi.x), std::max(b->max.y, hi.y)};
  };
  // A device with its picture and the labels under it.
  for (DeviceKey k : app.world.devices.keys()) {
    const CanvasPos& c = app.world.device(k).canvas;
    grow(Point{c.x - 60, c.y - 26}, Point{c.x + 60, c.y + 66});
  }
  for (const Note& n : app.drawings.notes) {
    std::size_t lines = 1 + static_cast<std::size_t>(std::count(n.text.begin(), n.text.end(), '\n'));
    // "a\nb\n" thus counts 2 lines and is 48 high; an empty note still counts one and is 30 high.
    if (!n.text.empty() && n.text.back() == '\n') lines -= 1;  // a final break opens no line
    grow(n.pos, Point{n.pos.x + 236, n.pos.y + 18.0f * static_cast<float>(lines) + 12});
  }
  for (const Shape& s : app.drawings.shapes) {
    if (s.points.empty()) continue;
    Point lo = s.points.front(), hi = s.points.front();
    for (const Point& p : s.points) {
      lo = Point{std::min(lo.x, p.x), std::min(lo.y, p.y)};
      hi = Point{std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    grow(Point{lo.x - 4, lo.y - 4}, Point{hi.x + 4, hi.y + 4});
  }
  return b;
}

void fit_view_to_network(App& app, float max_zoom) {
  const auto b = network_bounds(app);
  if (!b || !app.canvas_rect) return;
  const PanZoom v = fit_view(*app.canvas_rect, b->min, b->max, max_zoom);
  app.pan = v.pan;
  app.zoom = v.zoom;
}

void fit_network_to_window(App& app) { fit_view_to_network(app, kFitMaxZoom); }

PanZoom sanitize_view(Point pan, float zoom) {
  PanZoom out{pan, zoom};
  // Tested before clamping, so an infinite zoom becomes 1 and not 3, and 0 or -2 becomes 1 and not
  // 0.3.
  if (!std::isfinite(zoom) || !(zoom > 0.0f)) out.zoom = 1.0f;
  out.zoom = clampf(out.zoom, kCanvasMinZoom, kCanvasMaxZoom);
  if (!std::isfinite(pan.x) || !std::isfinite(pan.y)) out.pan = Point{};
  return out;
}

}  // namespace qmx
