/*
 * Turns the GUI's part of a workspace into JSON and back, through the schemas declared in the
 * header. Writing goes either by one value tree of the whole or by a printer that builds a small
 * tree for each member or list item, and both must give the same text. Reading goes into a fresh
 * record that is returned only when all of it was read. After an open, the settling step moves the
 * read-only members into the ones that are saved.
 */
#include "workspace/gui_records.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <utility>

#include "record/record.h"
#include "sim/kernel/world.h"

namespace qmx {

Result<nlohmann::json> write_extras(const Extras& extras) { return rec::write_value(extras); }

Result<Extras> read_extras_strict(const nlohmann::json& gui) { return rec::read_tree<Extras>(gui); }

Result<Extras> read_extras_strict(rec::In& gui) {
  Extras out{};
  Status st = rec::read_into(gui, out);
  if (!st) return Error{st.error()};
  return out;
}

namespace {

// One member of "gui.json": its key, then its value's tree printed in place.
template <typename T>
Status print_member(rec::Out& out, std::string_view key, const T& value) {
  out.key(key);
  Result<nlohmann::json> tree = rec::write_value(value);
  if (!tree) return Error{tree.error()};
  return out.tree(tree.value());
}

// Only one item's tree is alive at a time. An error returns with the array still open, so the text
// in the writer is then unusable.
template <typename T>
Status print_list(rec::Out& out, std::string_view key, const std::vector<T>& list) {
  out.key(key);
  out.begin_array();
  for (const T& item : list) {
    Result<nlohmann::json> tree = rec::write_value(item);
    if (!tree) return Error{tree.error()};
    Status st = out.tree(tree.value());
    if (!st) return st;
  }
  out.end_array();
  return {};
}

}  // namespace

// The members in the order the tree keeps them, by key.
Status print_extras(const Extras& extras, rec::Out& out) {
  // A new saved member needs its line here too, at its place in key order. The first failure skips
  // the members after it and leaves the object open.
  out.begin_object();
  out.key("activity");
  Status st = extras.activity ? extras.activity->write(out) : (out.null(), Status{});
  if (st) st = print_list(out, "notes", extras.notes);
  if (st) st = print_member(out, "pan", extras.pan);
  if (st) st = print_list(out, "pdus", extras.pdus);
  if (st) st = print_list(out, "shapes", extras.shapes);
  if (st) st = print_member(out, "zoom", extras.zoom);
  if (!st) return st;
  out.end_object();
  return {};
}

Result<std::string> print_extras(const Extras& extras, rec::TextShape* shape) {
  rec::Out out(rec::Form::File);
  if (Status st = print_extras(extras, out); !st) return Error{st.error()};
  if (shape) *shape = out.shape();
  return out.take_text();
}


Result<Activity> read_activity(const rec::KeptValue& value) {
  rec::In in = value.in();
  Activity out{};
  Status st = rec::read_into(in, out);
  if (!st) return Error{st.error()};
  return out;
}

Result<nlohmann::json> write_activity(const Activity& activity) { return rec::write_value(activity); }

Extras read_extras(const nlohmann::json& gui) {
  Result<Extras> read = read_extras_strict(gui);
  return read ? std::move(read.value()) : Extras{};
}

namespace {

GuiPoint gui_point_in_range(GuiPoint p) { return {position_in_range(p[0]), position_in_range(p[1])}; }

}  // namespace

void settle_opened_extras(Extras& extras, World& world) {
  // This runs before the shapes are brought into range below, so that the corners of converted
  // rectangles are covered too. Clearing the list keeps a second call from adding them again.
  for (const DrawRect& r : extras.rects) {
    SavedShape s;
    s.kind = SavedShapeKind::Rect;
    s.points = {r.min, r.max};
    s.closed = false;
    s.fill = true;
    s.width = kDefaultStrokeWidth;
    s.color = kDefaultRectColor;
    extras.shapes.push_back(std::move(s));
  }
  extras.rects.clear();
  world.ensure_places(extras.locations);  // a blank name names no place
  extras.locations.clear();
  // Written as a negation so that NaN, which fails every comparison, also gives 1; the second test
  // catches infinity.
  if (!(extras.zoom > 0) || !std::isfinite(extras.zoom)) extras.zoom = 1.0f;
  extras.pan = gui_point_in_range(extras.pan);
  for (SavedNote& n : extras.notes) n.pos = gui_point_in_range(n.pos);
  for (SavedShape& shape : extras.shapes) {
    for (GuiPoint& p : shape.points) p = gui_point_in_range(p);
    if (!std::isfinite(shape.width)) shape.width = kDefaultStrokeWidth;
  }
}

uint32_t next_pdu_id(const Extras& extras) {
  uint32_t top = 0;
  for (const UserPdu& p : extras.pdus) top = std::max(top, p.id);
  // Ids 1, 2 and 7 give 8. When the largest id is already 4294967295, adding one would wrap to 0,
  // so the lowest free id from 1 up is taken instead: 1, 2 and 4294967295 give 3.
  if (top < std::numeric_limits<uint32_t>::max()) return top + 1;
  std::set<uint32_t> used;
  for (const UserPdu& p : extras.pdus) used.insert(p.id);
  uint32_t id = 1;
  while (used.count(id)) ++id;
  return id;
}

}  // namespace qmx
