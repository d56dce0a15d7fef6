/*
 * Converts notes and shapes field by field between the canvas's lists and their saved forms,
 * keeping the list order both ways because drawing order and selections depend on it. Loading
 * builds fresh lists from the record, while saving works on a copy of the App's record and leaves
 * the App as it was.
 */
#include "gui/drawing/drawings_record.h"

#include <utility>

#include "gui/app/app.h"
#include "gui/simulation/activity_panel.h"

namespace qmx {

namespace {

Point point_of(const GuiPoint& p) { return Point{p[0], p[1]}; }
GuiPoint gui_point_of(const Point& p) { return GuiPoint{p.x, p.y}; }

}  // namespace

Drawings drawings_from_extras(const Extras& extras) {
  Drawings d;
  d.notes.reserve(extras.notes.size());
  for (const SavedNote& n : extras.notes) d.notes.push_back(Note{n.text, point_of(n.pos)});
  d.shapes.reserve(extras.shapes.size());
  for (const SavedShape& s : extras.shapes) {
    Shape out;
    // The kind crosses by its number, here and in the save below, so both enums must number their
    // kinds alike.
    out.kind = static_cast<ShapeKind>(static_cast<uint8_t>(s.kind));
    out.points.reserve(s.points.size());
    for (const GuiPoint& p : s.points) out.points.push_back(point_of(p));
    out.closed = s.closed;
    out.color = Rgb{s.color[0], s.color[1], s.color[2]};
    out.fill = s.fill;
    out.width = s.width;
    out.label = s.label;
    d.shapes.push_back(std::move(out));
  }
  return d;
}

Extras extras_for_save(const App& app) {
  // Starting from the App's record carries along the fields not replaced below. The copied lists
  // are cleared first, or the old items would be saved beside the current ones.
  Extras e = app.extras;
  e.notes.clear();
  for (const Note& n : app.drawings.notes) e.notes.push_back(SavedNote{gui_point_of(n.pos), n.text});
  e.shapes.clear();
  for (const Shape& s : app.drawings.shapes) {
    SavedShape out;
    out.kind = static_cast<SavedShapeKind>(static_cast<uint8_t>(s.kind));
    for (const Point& p : s.points) out.points.push_back(gui_point_of(p));
    out.closed = s.closed;
    out.color = ShapeColor{s.color.r, s.color.g, s.color.b};
    out.fill = s.fill;
    out.width = s.width;
    out.label = s.label;
    e.shapes.push_back(std::move(out));
  }
  e.pan = gui_point_of(app.pan);
  e.zoom = app.zoom;
  e.activity = activity_to_json(app);
  return e;
}

}  // namespace qmx
