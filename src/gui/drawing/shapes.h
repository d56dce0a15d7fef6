// The drawn shapes as the canvas works with them: the fill triangulation,
// the constrained drag end, removing a shape, finishing a freeform, and the
// per-frame painting, tools and context menu.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "gui/drawing/drawings.h"

struct ImDrawList;

namespace qmx {

struct App;
struct CanvasView;

// Ear clipping; index triples into `pts`. A self-crossing outline is
// triangulated only as far as ears are found.
std::vector<std::array<std::size_t, 3>> triangulate_polygon(const std::vector<Point>& pts);

// With Shift held: a square box in the pointer's quadrant (box), or the
// same length in one of eight directions (a line).
Point constrain_end_point(bool box, Point s, Point e);

// The last shape, searching from the top, whose outline is within `tol`.
std::optional<std::size_t> shape_at(const std::vector<Shape>& shapes, Point q, float tol);

// Removes shape i; the open menu and the selected shapes follow the indices.
void delete_shape(App& app, std::size_t i);
// Ends the freeform under construction: two points or more make a shape.
void finish_freeform(App& app, bool closed);
// Forgets half-drawn shapes and the shape menu (tool change, undo, redo).
void end_shape_edits(App& app);

// The filled freeforms' triangles, kept from frame to frame: ear clipping
// is cubic, so a shape is triangulated again only when its points change.
struct ShapeMesh {
  std::vector<Point> points;  // the canvas points the triangles were made for
  std::vector<std::array<std::size_t, 3>> triangles;
  bool made = false;
};
struct ShapeMeshCache {
  std::vector<ShapeMesh> meshes;  // by shape index
  std::size_t triangulations = 0;  // how often ear clipping ran
  const std::vector<std::array<std::size_t, 3>>& triangles_of(std::size_t index, const Shape& s);
};

struct OpenShapeMenu {
  std::size_t index = 0;
  Point at;  // screen position
  friend bool operator==(const OpenShapeMenu&, const OpenShapeMenu&) = default;
};

// Per-frame drawing (shapes_ui.cpp). `mesh` caches fills; none: triangulated here.
void paint_shape(const Shape& s, ImDrawList* dl, const CanvasView& view, std::optional<Rgb> highlight,
                 const std::vector<std::array<std::size_t, 3>>* triangles);
// Every shape, in list order, with hover and selection highlights.
void paint_shapes(App& app, ImDrawList* dl, const CanvasView& view, bool background_hovered);

// What the canvas background's interactive area did in this frame.
struct BackgroundInput {
  bool hovered = false, clicked = false, double_clicked = false, secondary = false;
  bool drag_started = false, dragged = false, drag_stopped = false;
};
// The Resize tool's handles, ahead of the canvas background so they take
// the pointer first; true while one is dragged.
bool shape_handles_ui(App& app, ImDrawList* dl, const CanvasView& view);
// The shape tools; true when they used the pointer (the canvas then does not pan).
bool shape_tools_ui(App& app, ImDrawList* dl, const CanvasView& view, const BackgroundInput& bg);
void shape_menu_ui(App& app);

}  // namespace qmx
