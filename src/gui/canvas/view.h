// The logical canvas's view transform: a canvas point c shows at the screen
// point R.min + pan + c * zoom. Pure arithmetic, shared by the drawing code
// and the tests.
#pragma once

#include <optional>

#include "gui/chrome/panel_layout.h"
#include "sim/kernel/places.h"

namespace qmx {

struct App;

inline constexpr float kCanvasMinZoom = 0.3f;
inline constexpr float kCanvasMaxZoom = 3.0f;
inline constexpr float kFitMaxZoom = 1.5f;
inline constexpr float kGridSnap = 8.0f;
inline constexpr float kTileSide = 52.0f;

struct CanvasView {
  Rect rect;  // the canvas area on the screen
  Point pan;
  float zoom = 1.0f;

  Point origin() const { return Point{rect.x + pan.x, rect.y + pan.y}; }
  Point to_screen(Point c) const { return Point{rect.x + pan.x + c.x * zoom, rect.y + pan.y + c.y * zoom}; }
  Point to_canvas(Point p) const {
    return Point{(p.x - rect.x - pan.x) / zoom, (p.y - rect.y - pan.y) / zoom};
  }
};

CanvasView canvas_view(const App& app);

// Each coordinate to round(c / 8) * 8, halves away from zero.
Point snap_to_grid(Point p);

// Zoom by a scroll of `wheel_y` points with the pointer at `pointer`: the
// canvas point under the pointer stays there. Returns the new pan and zoom.
struct PanZoom {
  Point pan;
  float zoom = 1.0f;
  friend bool operator==(const PanZoom&, const PanZoom&) = default;
};
PanZoom scroll_zoom(const CanvasView& view, float wheel_y, Point pointer);

// The view that puts the drawing with bounds (min, max) in the middle of
// `rect` with 24 points to spare on the tighter side, at zoom 0.3 to
// `max_zoom` (not below 0.3).
PanZoom fit_view(const Rect& rect, Point bounds_min, Point bounds_max, float max_zoom = kFitMaxZoom);

// Bounds of everything on the canvas, in canvas units: each device with its
// labels, each note's box for its lines of text, each shape's points with a
// margin of 4. None for an empty canvas.
struct Bounds {
  Point min, max;
};
std::optional<Bounds> network_bounds(const App& app);
// Frames the network in the last frame's canvas area at most at
// `max_zoom`; nothing without a network or a canvas area.
void fit_view_to_network(App& app, float max_zoom);
// View > Fit network to window: the same at most at zoom 1.5.
void fit_network_to_window(App& app);

// A pan and zoom read from a file are untrusted: a zoom that is not a finite
// positive number becomes 1, any other is held within 0.3 to 3; a pan with a
// non-finite coordinate becomes (0, 0).
PanZoom sanitize_view(Point pan, float zoom);

}  // namespace qmx
