/*
 * Edits the App's shape list and drops unfinished shape work, keeping the menu and selection
 * indices in step with the list. Changes to the list are noted as workspace edits.
 */
#include "gui/app/app.h"
#include "gui/drawing/shapes.h"

namespace qmx {

void delete_shape(App& app, std::size_t i) {
  auto& shapes = app.drawings.shapes;
  if (i >= shapes.size()) return;
  shapes.erase(shapes.begin() + static_cast<std::ptrdiff_t>(i));
  if (app.shape_menu) {
    if (app.shape_menu->index == i) {
      app.shape_menu.reset();
    } else if (app.shape_menu->index > i) {
      --app.shape_menu->index;
    }
  }
  // Indices above i move down by one: deleting 3 from a selection of 1, 3 and 4 leaves 1 and 3.
  std::set<std::size_t> kept;
  for (std::size_t s : app.selection.shapes) {
    if (s < i) kept.insert(s);
    if (s > i) kept.insert(s - 1);
  }
  app.selection.shapes = std::move(kept);
  app.dirty.note_edit(EditScope::Workspace);
}

void finish_freeform(App& app, bool closed) {
  // The points are taken before the length check, so a lone point is discarded too.
  std::vector<Point> pts = std::move(app.freeform_points);
  app.freeform_points.clear();
  if (pts.size() < 2) return;
  app.drawings.shapes.push_back(Shape::create(ShapeKind::Freeform, std::move(pts), closed, app.draw_style));
  app.dirty.note_edit(EditScope::Workspace);
}

void end_shape_edits(App& app) {
  app.shape_drag_start.reset();
  app.freeform_points.clear();
  app.shape_menu.reset();
}

}  // namespace qmx
