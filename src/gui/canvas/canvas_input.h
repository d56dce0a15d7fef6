// What the pointer does on the logical canvas, given plain inputs: hit
// tests in screen points, and the actions of clicks and drops. The drawing
// layer finds out what was clicked and hands it here.
#pragma once

#include <optional>
#include <vector>

#include "gui/canvas/view.h"
#include "sim/kernel/keys.h"

namespace qmx {

struct App;
struct Device;

inline constexpr float kLinkHitDistance = 6.0f;

float point_segment_distance(Point p, Point c, Point e);

// The first device, in slot order, whose tile holds the screen point (edges
// included).
std::optional<DeviceKey> device_at(const App& app, const CanvasView& view, Point p);
// The first link, in slot order, with both ends live, whose line passes
// closer than 6 points to the screen point.
std::optional<LinkKey> link_at(const App& app, const CanvasView& view, Point p);

// Whether a device's tile carries the IoT indicator: the device is on and
// one of its thing's choice properties other than "Lock" holds a value other
// than its first choice. Number properties never count.
bool iot_indicator_lit(const Device& d);

// Select tool and no cable armed.
bool select_mode(const App& app);

// The port menu closes, note editing ends and an armed cable forgets its
// first port.
void clear_pending_states(App& app);

// A click on a device (after any Shift toggle was ruled out): by cable and
// tool. `click` is the screen position of the click.
void device_clicked(App& app, DeviceKey key, Point click);
// A click on empty canvas at canvas point `c`, screen point `p`.
void background_clicked(App& app, Point c, Point p, bool shift);
// A click on a note (not the one being edited).
void note_clicked(App& app, std::size_t index, bool shift);
// A Ctrl-dragged copy dropped on the canvas at canvas point `c`.
void drop_copy(App& app, DeviceKey source, Point c);

// The rubber band released: screen rectangle [a, b] in any corner order;
// `note_rects` are the notes' screen rectangles by index.
void finish_band(App& app, Point a, Point b, bool shift, const std::vector<Rect>& note_rects);

// Keeps the cable state consistent once a frame: a cable that is no longer
// armed forgets its first port, and stale keys of the tool state go.
void settle_canvas_state(App& app);

}  // namespace qmx
