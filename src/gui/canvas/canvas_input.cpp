/*
 * Decides what a click, a drop or a finished selection band does to App, from the armed tool,
 * cable or pending device. Hit tests for devices and links work in screen coordinates, through the
 * CanvasView, while clicks on shapes are tested in canvas coordinates. App keeps keys and indexes
 * of devices and notes between calls, and settle_canvas_state drops those whose device or note is
 * gone.
 */
#include "gui/canvas/canvas_input.h"

#include <algorithm>
#include <cmath>

#include "gui/app/app.h"
#include "gui/canvas/edit_ops.h"
#include "gui/canvas/placing.h"
#include "gui/drawing/shapes.h"
#include "gui/canvas/simple_pdu.h"
#include "gui/app/status.h"
#include "sim/iot/iot.h"

namespace qmx {

float point_segment_distance(Point p, Point c, Point e) {
  const float dx = e.x - c.x, dy = e.y - c.y;
  // t is the nearest point's place along the segment, held to its ends; the 0.001 floor keeps a
  // zero-length segment from dividing by zero. For the segment (0, 0) to (10, 0), the point (13,
  // 4) has t = 1.3, held to 1, and distance 5.
  const float t =
      std::clamp(((p.x - c.x) * dx + (p.y - c.y) * dy) / std::max(dx * dx + dy * dy, 0.001f), 0.0f, 1.0f);
  return std::hypot(c.x + dx * t - p.x, c.y + dy * t - p.y);
}

// p is in screen coordinates. The tile's half side grows with the zoom, and where tiles overlap
// the first in the order of keys() wins.
std::optional<DeviceKey> device_at(const App& app, const CanvasView& view, Point p) {
  const float h = kTileSide / 2 * view.zoom;
  for (DeviceKey k : app.world.devices.keys()) {
    const CanvasPos& c = app.world.device(k).canvas;
    const Point s = view.to_screen(Point{c.x, c.y});
    if (p.x >= s.x - h && p.x <= s.x + h && p.y >= s.y - h && p.y <= s.y + h) return k;
  }
  return std::nullopt;
}

std::optional<LinkKey> link_at(const App& app, const CanvasView& view, Point p) {
  for (LinkKey lk : app.world.links.keys()) {
    const Link& l = *app.world.links.get(lk);
    const Device* a = app.world.devices.get(l.a.dev);
    const Device* b = app.world.devices.get(l.b.dev);
    if (!a || !b) continue;
    const Point sa = view.to_screen(Point{a->canvas.x, a->canvas.y});
    const Point sb = view.to_screen(Point{b->canvas.x, b->canvas.y});
    if (point_segment_distance(p, sa, sb) < kLinkHitDistance) return lk;
  }
  return std::nullopt;
}

// Lit by a nonzero property that is neither a number nor "Lock". The state values run in step with
// the type's properties, and the loop stops at the shorter of the two lists.
bool iot_indicator_lit(const Device& d) {
  if (!d.powered || !d.iot) return false;
  const std::vector<ThingProperty>& props = thing_type_info(d.iot->thing).properties;
  for (std::size_t i = 0; i < props.size() && i < d.iot->state.size(); ++i)
    if (!props[i].is_number() && props[i].name != "Lock" && d.iot->state[i] != 0) return true;
  return false;
}

bool select_mode(const App& app) { return app.tool == Tool::Select && !app.cable_tool; }

void clear_pending_states(App& app) {
  app.port_menu_request.reset();
  app.editing_note.reset();
  // Only the first end is dropped; the cable itself stays armed.
  if (app.cable_tool) app.cable_first.reset();
}

void device_clicked(App& app, DeviceKey key, Point click) {
  if (!app.world.devices.contains(key)) return;
  // An armed cable takes the click before any tool does.
  if (!app.cable_tool) {
    switch (app.tool) {
      case Tool::Delete:
        delete_devices(app, {key});
        return;
      case Tool::Inspect:
        app.inspect_target = key;
        return;
      case Tool::SimplePdu:
        simple_pdu_click(app, key);
        return;
      default:
        open_device_window(app, key);
        return;
    }
  }
  if (app.cable_tool->choice != CableChoice::Automatic) {
    app.port_menu_request = PortMenuRequest{key, click};
    return;
  }
  const Device& d = app.world.device(key);
  const auto port = automatic_port(d, first_end_medium(app));
  if (!port) {
    show_status(app, app.gui_now, d.name + " has no free compatible port.");
    return;
  }
  click_port_for_cable(app, PortRef{key, *port});
}

// c is the click in canvas coordinates, p the same click on the screen. A device waiting to be
// placed goes before the tool, and stays armed afterwards only while place_locked is set.
void background_clicked(App& app, Point c, Point p, bool shift) {
  if (app.pending_place) {
    const std::string id = *app.pending_place;
    (void)place_device(app, id, c);
    if (!app.place_locked) app.pending_place.reset();
    return;
  }
  switch (app.tool) {
    case Tool::Note:
      // With a note open for editing, a click only closes it; the next one makes a new note.
      if (app.editing_note) {
        app.editing_note.reset();
        return;
      }
      app.drawings.notes.push_back(Note{"", c});
      app.editing_note = app.drawings.notes.size() - 1;
      app.dirty.note_edit(EditScope::Workspace);
      return;
    case Tool::Delete: {
      // Links lie over shapes, so they are taken first.
      const CanvasView view = canvas_view(app);
      if (auto lk = link_at(app, view, p)) {
        remove_link(app, *lk);
      } else if (auto i = shape_at(app.drawings.shapes, c, 6.0f / view.zoom)) {
        delete_shape(app, *i);
      }
      return;
    }
    default:
      clear_pending_states(app);
      if (app.tool == Tool::Select) {
        // Six screen points at any zoom: 3 canvas units at zoom 2.
        const auto i = shape_at(app.drawings.shapes, c, 6.0f / canvas_view(app).zoom);
        if (i && shift) {
          app.selection.toggle(sel::Shape{*i});
        } else if (i) {
          app.selection.clear();
          app.selection.shapes.insert(*i);
        } else if (!shift) {
          // Reached only without shift, so a shift-click on empty ground keeps the selection.
          app.selection.clear();
        }
      }
      return;
  }
}

void note_clicked(App& app, std::size_t index, bool shift) {
  if (index >= app.drawings.notes.size()) return;
  if (app.tool == Tool::Select && shift) {
    app.selection.toggle(sel::Note{index});
    return;
  }
  if (app.tool == Tool::Delete) {
    remove_note(app, index);
    return;
  }
  app.editing_note = index;
}

void drop_copy(App& app, DeviceKey source, Point c) {
  const Point s = snap_to_grid(c);
  // A source removed since the drag began leaves nothing to copy.
  if (!app.world.devices.contains(source)) return;
  const DeviceKey k = duplicate_device(app.world, source, s.x, s.y);
  record_change(app, EditChange{change::AddedDevices{{k}}});
  app.dirty.note_edit();
}

// The corners may come in any order. The band and note_rects are in screen coordinates, and an
// item counts only when it lies wholly inside. Without shift the old selection is replaced, with
// it the band adds to it.
void finish_band(App& app, Point a, Point b, bool shift, const std::vector<Rect>& note_rects) {
  const float x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
  const float y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
  auto inside = [&](float lx, float ly, float hx, float hy) {
    return lx >= x0 && hx <= x1 && ly >= y0 && hy <= y1;
  };
  if (!shift) app.selection.clear();
  const CanvasView view = canvas_view(app);
  const float h = kTileSide / 2 * view.zoom;
  for (DeviceKey k : app.world.devices.keys()) {
    const CanvasPos& c = app.world.device(k).canvas;
    const Point s = view.to_screen(Point{c.x, c.y});
    if (inside(s.x - h, s.y - h, s.x + h, s.y + h)) app.selection.devices.insert(k);
  }
  // note_rects[i] belongs to notes[i]; the second bound keeps out rectangles beyond the end of the
  // notes.
  for (std::size_t i = 0; i < note_rects.size() && i < app.drawings.notes.size(); ++i) {
    const Rect& r = note_rects[i];
    if (inside(r.x, r.y, r.x + r.w, r.y + r.h)) app.selection.notes.insert(i);
  }
  for (std::size_t i = 0; i < app.drawings.shapes.size(); ++i) {
    const auto& pts = app.drawings.shapes[i].points;
    // Without points the bounds would stay at their infinite start values, which inside() accepts,
    // so the shape would be selected by any band.
    if (pts.empty()) continue;
    float lx = INFINITY, ly = INFINITY, hx = -INFINITY, hy = -INFINITY;
    for (const Point& p : pts) {
      const Point s = view.to_screen(p);
      lx = std::min(lx, s.x), ly = std::min(ly, s.y), hx = std::max(hx, s.x), hy = std::max(hy, s.y);
    }
    if (inside(lx, ly, hx, hy)) app.selection.shapes.insert(i);
  }
  if (app.history.drag_origins) end_drag(app);
}

void settle_canvas_state(App& app) {
  // Disarming a cable, by whatever path, drops its half-made first end, so
  // a later cable never starts from a stale port.
  if (!app.cable_tool) app.cable_first.reset();
  if (app.cable_first && !app.world.devices.contains(app.cable_first->dev)) app.cable_first.reset();
  if (app.copy_drag && !app.world.devices.contains(*app.copy_drag)) app.copy_drag.reset();
  if (app.inspect_target && !app.world.devices.contains(*app.inspect_target)) app.inspect_target.reset();
  // A note is held by index, so the test is against the list's length.
  if (app.editing_note && *app.editing_note >= app.drawings.notes.size()) app.editing_note.reset();
}

}  // namespace qmx
