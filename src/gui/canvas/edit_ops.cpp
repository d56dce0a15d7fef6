#include "gui/canvas/edit_ops.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "gui/app/app.h"
#include "gui/canvas/canvas_state.h"
#include "gui/canvas/view.h"
#include "workspace/gui_records.h"
#include "workspace/simulation.h"

namespace qmx {

namespace {

RecordedLink record(const Link& l) { return RecordedLink{l.a, l.b, l.cable}; }

bool same_ends(const Link& l, const RecordedLink& r) {
  return (l.a == r.a && l.b == r.b) || (l.a == r.b && l.b == r.a);
}

void end_drawing_edits(App& app) {
  app.editing_note.reset();
  end_shape_edits(app);
}

void after_history_step(App& app) {
  app.history.last_drawings = app.drawings;
  app.selection.clear();
  end_drawing_edits(app);
  for (DeviceWindow& w : app.device_windows)
    if (!app.world.devices.contains(w.device)) w.open = false;
  drop_closed_windows(app.device_windows, app.world, app.finishing_jobs);
  app.dirty.note_edit();
}

template <typename T>
void remove_indices(std::vector<T>& list, const std::set<std::size_t>& indices) {
  for (auto it = indices.rbegin(); it != indices.rend(); ++it)
    if (*it < list.size()) list.erase(list.begin() + static_cast<std::ptrdiff_t>(*it));
}

void remap_all(std::vector<EditChange>& stack, const KeyMap& map) {
  for (EditChange& c : stack) remap_keys(c, map);
}

void remap_optional(std::optional<DeviceKey>& key, const KeyMap& map) {
  if (key) key = remap_key(*key, map);
}

void remap_optional(std::optional<PortRef>& port, const KeyMap& map) {
  if (port) port->dev = remap_key(port->dev, map);
}

// Besides the history, what the App keeps across a delete and names a device
// by key: the scenario PDUs, the complex PDU form's source and the Workspace
// List's new-link form. A device that undo brings back has a new key; these
// follow it, so that the undo gives back what the delete took. What a delete
// ends (the device's window, the canvas selection, a pending pick) has
// nothing to follow.
void remap_app_keys(App& app, const KeyMap& map) {
  for (UserPdu& p : app.extras.pdus) p.src = remap_key(p.src, map);
  remap_optional(app.simpanel.complex_form.src, map);
  if (app.new_link_form) {
    NewLinkForm& f = *app.new_link_form;
    remap_optional(f.from_device, map);
    remap_optional(f.from_port, map);
    remap_optional(f.to_device, map);
    remap_optional(f.to_port, map);
  }
}

}  // namespace

void open_device_window(App& app, DeviceKey key) {
  if (!app.world.devices.contains(key)) return;
  auto it = std::find_if(app.device_windows.begin(), app.device_windows.end(),
                         [&](const DeviceWindow& w) { return w.device == key; });
  if (it != app.device_windows.end()) {
    it->bring_to_front = true;
    return;
  }
  app.device_windows.push_back(DeviceWindow::create(app.world, key));
}

void close_device_window(App& app, DeviceKey key) {
  for (DeviceWindow& w : app.device_windows)
    if (w.device == key) w.open = false;
  drop_closed_windows(app.device_windows, app.world, app.finishing_jobs);
}

void select_all(App& app) {
  app.selection.clear();
  for (DeviceKey k : app.world.devices.keys()) app.selection.devices.insert(k);
  for (std::size_t i = 0; i < app.drawings.notes.size(); ++i) app.selection.notes.insert(i);
  for (std::size_t i = 0; i < app.drawings.shapes.size(); ++i) app.selection.shapes.insert(i);
}

void begin_drag(App& app, const SelectionItem& item, bool add) {
  if (!app.selection.contains(item)) {
    if (!add) app.selection.clear();
    app.selection.insert(item);
  }
  std::vector<std::pair<DeviceKey, CanvasPos>> origins;
  for (DeviceKey k : app.selection.devices)
    if (const Device* d = app.world.devices.get(k)) origins.emplace_back(k, d->canvas);
  app.history.drag_origins = std::move(origins);
}

void move_selection(App& app, float dx, float dy) {
  if (dx == 0.0f && dy == 0.0f) return;
  for (DeviceKey k : app.selection.devices)
    if (Device* d = app.world.devices.get(k)) {
      d->canvas.x += dx;
      d->canvas.y += dy;
    }
  for (std::size_t i : app.selection.notes)
    if (i < app.drawings.notes.size()) {
      app.drawings.notes[i].pos.x += dx;
      app.drawings.notes[i].pos.y += dy;
    }
  for (std::size_t i : app.selection.shapes)
    if (i < app.drawings.shapes.size())
      for (Point& p : app.drawings.shapes[i].points) {
        p.x += dx;
        p.y += dy;
      }
  app.dirty.note_edit();
}

void end_drag(App& app) {
  if (!app.history.drag_origins) return;
  auto origins = std::move(*app.history.drag_origins);
  app.history.drag_origins.reset();
  change::MovedDevices moved;
  for (const auto& [key, origin] : origins) {
    Device* d = app.world.devices.get(key);
    if (!d) continue;
    const Point s = snap_to_grid(Point{d->canvas.x, d->canvas.y});
    d->canvas = CanvasPos{s.x, s.y};
    if (s.x != origin.x || s.y != origin.y) moved.moves.push_back(DeviceMove{key, origin, d->canvas});
  }
  if (!moved.moves.empty()) record_change(app, EditChange{std::move(moved)});
}

std::optional<std::string> copy_selection(App& app) {
  std::vector<DeviceKey> keys;
  for (DeviceKey k : app.selection.devices)
    if (app.world.devices.contains(k)) keys.push_back(k);
  Clipboard clip;
  for (std::size_t i : app.selection.notes)
    if (i < app.drawings.notes.size()) clip.notes.push_back(app.drawings.notes[i]);
  for (std::size_t i : app.selection.shapes)
    if (i < app.drawings.shapes.size()) clip.shapes.push_back(app.drawings.shapes[i]);
  // Only what exists is copied, and only that is counted.
  const std::size_t count = keys.size() + clip.notes.size() + clip.shapes.size();
  if (count == 0) return std::nullopt;

  auto position = [&](DeviceKey k) -> std::optional<std::size_t> {
    auto it = std::find(keys.begin(), keys.end(), k);
    if (it == keys.end()) return std::nullopt;
    return static_cast<std::size_t>(it - keys.begin());
  };
  for (LinkKey lk : app.world.links.keys()) {
    const Link& l = *app.world.links.get(lk);
    auto a = position(l.a.dev), b = position(l.b.dev);
    if (a && b) clip.links.push_back(ClipboardLink{*a, l.a.port, *b, l.b.port, l.cable});
  }
  for (DeviceKey k : keys) clip.devices.push_back(snapshot_device(app.world, k));
  app.clipboard = std::move(clip);
  return std::to_string(count) + (count == 1 ? " item" : " items") + " copied in Quillmesh";
}

std::optional<std::string> cut(App& app) {
  auto text = copy_selection(app);
  if (text) delete_selection(app);
  return text;
}

void paste(App& app) {
  if (!app.clipboard) return;
  Clipboard& clip = *app.clipboard;
  clip.paste_count += 1;
  const float off = static_cast<float>(clip.paste_count) * 64.0f;
  std::vector<std::optional<DeviceKey>> made;
  std::vector<DeviceKey> keys;
  for (const DeviceSnapshot& s : clip.devices) {
    const DeviceKey k = paste_device(s, app.world, s.device.canvas.x + off, s.device.canvas.y + off);
    made.push_back(k);
    keys.push_back(k);
  }
  for (const ClipboardLink& l : clip.links) {
    if (l.a >= made.size() || l.b >= made.size() || !made[l.a] || !made[l.b]) continue;
    (void)app.world.connect(PortRef{*made[l.a], l.a_port}, PortRef{*made[l.b], l.b_port}, l.cable);
  }
  if (!keys.empty()) record_change(app, EditChange{change::AddedDevices{keys}});
  app.selection.clear();
  for (DeviceKey k : keys) app.selection.devices.insert(k);
  for (Note n : clip.notes) {
    n.pos.x += off;
    n.pos.y += off;
    app.selection.notes.insert(app.drawings.notes.size());
    app.drawings.notes.push_back(std::move(n));
  }
  for (Shape s : clip.shapes) {
    for (Point& p : s.points) {
      p.x += off;
      p.y += off;
    }
    app.selection.shapes.insert(app.drawings.shapes.size());
    app.drawings.shapes.push_back(std::move(s));
  }
  app.dirty.note_edit();
}

void delete_selection(App& app) {
  Selection taken = std::move(app.selection);
  app.selection.clear();
  delete_devices(app, std::vector<DeviceKey>(taken.devices.begin(), taken.devices.end()));
  remove_indices(app.drawings.notes, taken.notes);
  remove_indices(app.drawings.shapes, taken.shapes);
  end_drawing_edits(app);
  app.dirty.note_edit();
}

void delete_devices(App& app, const std::vector<DeviceKey>& keys) {
  TakenDevices t = take_devices(app, keys);
  if (t.devices.empty()) return;
  record_change(app, EditChange{change::RemovedDevices{std::move(t.devices), std::move(t.links)}});
}

TakenDevices take_devices(App& app, const std::vector<DeviceKey>& keys) {
  TakenDevices out;
  auto among = [&](DeviceKey k) { return std::find(keys.begin(), keys.end(), k) != keys.end(); };
  for (LinkKey lk : app.world.links.keys()) {
    const Link& l = *app.world.links.get(lk);
    if (among(l.a.dev) || among(l.b.dev)) out.links.push_back(record(l));
  }
  for (DeviceKey k : keys)
    if (const Device* d = app.world.devices.get(k)) {
      // A key given twice is taken once.
      if (std::any_of(out.devices.begin(), out.devices.end(), [&](const auto& p) { return p.first == k; }))
        continue;
      out.devices.emplace_back(k, *d);
    }
  for (const auto& [k, d] : out.devices) {
    app.world.remove_device(k);
    app.selection.devices.erase(k);
    if (app.inspect_target == k) app.inspect_target.reset();
    if (app.pdu_source == k) app.pdu_source.reset();
    if (app.copy_drag == k) app.copy_drag.reset();
    if (app.cable_first && app.cable_first->dev == k) app.cable_first.reset();
    if (app.port_menu_request && app.port_menu_request->dev == k) app.port_menu_request.reset();
  }
  for (DeviceKey k : keys) close_device_window(app, k);
  app.dirty.note_edit();
  return out;
}

void remove_link(App& app, LinkKey key) {
  const Link* l = app.world.links.get(key);
  if (!l) return;
  RecordedLink r = record(*l);
  app.world.disconnect(key);
  if (app.selected_link == key) app.selected_link.reset();
  record_change(app, EditChange{change::RemovedLink{{r}}});
  app.dirty.note_edit();
}

void remove_note(App& app, std::size_t index) {
  if (index >= app.drawings.notes.size()) return;
  app.drawings.notes.erase(app.drawings.notes.begin() + static_cast<std::ptrdiff_t>(index));
  app.selection.notes.clear();
  if (app.editing_note) {
    if (*app.editing_note == index) {
      app.editing_note.reset();
    } else if (*app.editing_note > index) {
      *app.editing_note -= 1;
    }
  }
  app.dirty.note_edit();
}

void remove_notes_and_drawings(App& app) {
  app.drawings.notes.clear();
  app.drawings.shapes.clear();
  app.selection.notes.clear();
  app.selection.shapes.clear();
  end_drawing_edits(app);
  app.dirty.note_edit();
}

void record_change(App& app, EditChange change) { app.history.journal.push_back(std::move(change)); }

void commit_undo_step(App& app) {
  EditHistory& h = app.history;
  if (h.last_drawings && !(*h.last_drawings == app.drawings)) {
    Drawings before = std::move(*h.last_drawings);
    h.last_drawings.reset();
    h.journal.push_back(EditChange{change::Drawings{std::move(before), app.drawings}});
  }
  if (!h.last_drawings) h.last_drawings = app.drawings;
  if (h.journal.empty()) return;
  std::vector<EditChange> taken = std::move(h.journal);
  h.journal.clear();
  EditChange step = taken.size() == 1 ? std::move(taken[0]) : EditChange{change::Batch{std::move(taken)}};
  if (h.undo_stack.size() >= kUndoLimit) h.undo_stack.erase(h.undo_stack.begin());
  h.undo_stack.push_back(std::move(step));
  h.redo_stack.clear();
}

EditChange apply_edit_change(App& app, EditChange c, KeyMap& map) {
  remap_keys(c, map);
  World& w = app.world;
  return std::visit(
      [&](auto& ch) -> EditChange {
        using T = std::decay_t<decltype(ch)>;
        if constexpr (std::is_same_v<T, change::AddedDevices>) {
          TakenDevices t = take_devices(app, ch.keys);
          return EditChange{change::RemovedDevices{std::move(t.devices), std::move(t.links)}};
        } else if constexpr (std::is_same_v<T, change::RemovedDevices>) {
          std::vector<DeviceKey> keys;
          for (auto& [old, dev] : ch.devices) {
            const DeviceKey k = w.insert_device(dev);
            map[old] = k;
            keys.push_back(k);
          }
          for (RecordedLink l : ch.links) {
            l.a.dev = remap_key(l.a.dev, map);
            l.b.dev = remap_key(l.b.dev, map);
            (void)w.connect(l.a, l.b, l.cable);
          }
          return EditChange{change::AddedDevices{std::move(keys)}};
        } else if constexpr (std::is_same_v<T, change::AddedLink>) {
          for (const RecordedLink& r : ch.links)
            for (LinkKey lk : w.links.keys())
              if (same_ends(*w.links.get(lk), r)) {
                w.disconnect(lk);
                break;
              }
          return EditChange{change::RemovedLink{ch.links}};
        } else if constexpr (std::is_same_v<T, change::RemovedLink>) {
          for (const RecordedLink& r : ch.links) (void)w.connect(r.a, r.b, r.cable);
          return EditChange{change::AddedLink{ch.links}};
        } else if constexpr (std::is_same_v<T, change::MovedDevices>) {
          for (DeviceMove& m : ch.moves) {
            if (Device* d = w.devices.get(m.key)) d->canvas = m.from;
            std::swap(m.from, m.to);
          }
          return EditChange{std::move(ch)};
        } else if constexpr (std::is_same_v<T, change::Drawings>) {
          app.drawings = ch.before;
          // The assignment writes a note's text into the buffer it had, so a
          // text of the same length looks unchanged to the layouts.
          for (std::size_t i = 0; i < app.drawings.notes.size(); ++i)
            if (i >= ch.after.notes.size() || ch.after.notes[i].text != app.drawings.notes[i].text)
              app.text_layouts.forget(app.drawings.notes[i].text);
          return EditChange{change::Drawings{std::move(ch.after), std::move(ch.before)}};
        } else {
          change::Batch out;
          for (auto it = ch.members.rbegin(); it != ch.members.rend(); ++it)
            out.members.push_back(apply_edit_change(app, std::move(*it), map));
          return EditChange{std::move(out)};
        }
      },
      c.v);
}

EditChange apply_change(App& app, EditChange c) {
  KeyMap map;
  EditChange back = apply_edit_change(app, std::move(c), map);
  if (!map.empty()) {
    remap_all(app.history.undo_stack, map);
    remap_all(app.history.redo_stack, map);
    remap_app_keys(app, map);
  }
  return back;
}

void undo(App& app) {
  commit_undo_step(app);
  EditHistory& h = app.history;
  if (h.undo_stack.empty()) return;
  EditChange c = std::move(h.undo_stack.back());
  h.undo_stack.pop_back();
  h.redo_stack.push_back(apply_change(app, std::move(c)));
  after_history_step(app);
}

void redo(App& app) {
  commit_undo_step(app);
  EditHistory& h = app.history;
  if (h.redo_stack.empty()) return;
  EditChange c = std::move(h.redo_stack.back());
  h.redo_stack.pop_back();
  h.undo_stack.push_back(apply_change(app, std::move(c)));
  after_history_step(app);
}

void reset_edit_state(App& app) {
  app.history = EditHistory{};
  app.selection.clear();
}

}  // namespace qmx
