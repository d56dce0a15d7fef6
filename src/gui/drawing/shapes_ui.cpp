/*
 * Paints shapes into ImGui draw lists and turns the pointer and keys into edits of the App's
 * shapes. Painting maps canvas points to the screen, and the tools map the pointer back, so stored
 * points and hit tests stay in canvas units while grab distances are meant in pixels. A half-drawn
 * shape, the open menu and the selection live in the App between frames. Edits to the shapes are
 * noted as workspace changes.
 */
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "base/text.h"
#include "gui/app/app.h"
#include "gui/app/widget_probe.h"
#include "gui/canvas/painters.h"
#include "gui/drawing/shapes.h"
#include "gui/canvas/view.h"
#include "gui/theme/theme_colors.h"
#include "gui/widgets/escape_keeps_text.h"
#include "gui/theme/theme.h"

namespace qmx {

namespace {

ImVec2 iv(Point p) { return ImVec2(p.x, p.y); }

// A colour at n % opacity, premultiplied (each channel and the alpha scaled),
// in the form ImGui blends.
ImU32 at_opacity(Rgb c, float pct, float alpha = 255.0f) {
  // Adding 0.5 before the cut to int rounds to nearest: an alpha of 255 at 18 % is 45.9 and
  // becomes 46.
  auto ch = [&](float v) { return static_cast<int>(std::clamp(v * pct / 100.0f + 0.5f, 0.0f, 255.0f)); };
  return from_premultiplied(ch(c.r), ch(c.g), ch(c.b), ch(alpha));
}

ImU32 opaque(Rgb c) { return IM_COL32(c.r, c.g, c.b, 255); }

// Rectangles and ellipses are drawn from the box alone, lines and freeforms from the points alone,
// so callers pass both in screen coordinates.
void stroke_shape_outline(ImDrawList* dl, bool closed, ShapeKind kind, const std::vector<ImVec2>& pts, ImVec2 bmin,
                          ImVec2 bmax, float width, ImU32 color) {
  switch (kind) {
    case ShapeKind::Rect:
      dl->AddRect(bmin, bmax, color, 2.0f, 0, width);
      return;
    case ShapeKind::Ellipse: {
      const ImVec2 c((bmin.x + bmax.x) / 2, (bmin.y + bmax.y) / 2);
      const float rx = (bmax.x - bmin.x) / 2, ry = (bmax.y - bmin.y) / 2;
      constexpr int n = 64;
      dl->PathClear();
      // The last corner stops one step short of the full circle, and the closed flag draws the
      // edge back to the first.
      for (int i = 0; i < n; ++i) {
        const float a = static_cast<float>(i) * 6.2831853f / n;
        dl->PathLineTo(ImVec2(c.x + rx * std::cos(a), c.y + ry * std::sin(a)));
      }
      dl->PathStroke(color, ImDrawFlags_Closed, width);
      return;
    }
    case ShapeKind::Line:
    case ShapeKind::Freeform: {
      if (pts.size() < 2) return;
      // Closing two points would only draw the same edge twice.
      const bool loop = closed && pts.size() > 2;
      dl->AddPolyline(pts.data(), static_cast<int>(pts.size()), color, loop ? ImDrawFlags_Closed : 0, width);
      return;
    }
  }
}

// Uses the same 64 corners as the outline, so the edge of the fill runs along the middle of the
// stroke.
void fill_ellipse(ImDrawList* dl, ImVec2 bmin, ImVec2 bmax, ImU32 color) {
  const ImVec2 c((bmin.x + bmax.x) / 2, (bmin.y + bmax.y) / 2);
  const float rx = (bmax.x - bmin.x) / 2, ry = (bmax.y - bmin.y) / 2;
  constexpr int n = 64;
  dl->PathClear();
  for (int i = 0; i < n; ++i) {
    const float a = static_cast<float>(i) * 6.2831853f / n;
    dl->PathLineTo(ImVec2(c.x + rx * std::cos(a), c.y + ry * std::sin(a)));
  }
  dl->PathFillConvex(color);
}

// Six screen pixels in canvas units, 3 units at zoom 2, so shapes are equally easy to grab at any
// zoom.
float tolerance(const CanvasView& view) { return 6.0f / view.zoom; }

}  // namespace

// Later calls cover earlier ones, so the order is highlight, fill, outline, then label. Without
// triangles a filled freeform is triangulated on the spot, which is costly if repeated each frame.
void paint_shape(const Shape& s, ImDrawList* dl, const CanvasView& view, std::optional<Rgb> highlight,
                 const std::vector<std::array<std::size_t, 3>>* triangles) {
  if (s.points.empty()) return;
  std::vector<ImVec2> pts;
  pts.reserve(s.points.size());
  ImVec2 bmin(INFINITY, INFINITY), bmax(-INFINITY, -INFINITY);
  for (const Point& p : s.points) {
    const ImVec2 q = iv(view.to_screen(p));
    pts.push_back(q);
    bmin.x = std::min(bmin.x, q.x), bmin.y = std::min(bmin.y, q.y);
    bmax.x = std::max(bmax.x, q.x), bmax.y = std::max(bmax.y, q.y);
  }
  // Strokes scale with the zoom but stay at least one pixel wide: 1.5 at zoom 0.5 would be 0.75
  // and is drawn as 1.
  const float w = std::max(s.width * view.zoom, 1.0f);
  // Six pixels wider than the stroke drawn over it, so 3 pixels of highlight show on either side.
  if (highlight) stroke_shape_outline(dl, s.closed, s.kind, pts, bmin, bmax, 6.0f + w, at_opacity(*highlight, 45.0f));
  if (s.fill && s.has_inside()) {
    const ImU32 fc = at_opacity(s.color, 18.0f);
    if (s.kind == ShapeKind::Rect) {
      dl->AddRectFilled(bmin, bmax, fc, 2.0f);
    } else if (s.kind == ShapeKind::Ellipse) {
      fill_ellipse(dl, bmin, bmax, fc);
    } else if (pts.size() > 2) {
      // Declared outside the branch below so that the triangles outlive it; the pointer is still
      // read in the loop.
      std::vector<std::array<std::size_t, 3>> own;
      if (!triangles) {
        own = triangulate_polygon(s.points);
        triangles = &own;
      }
      // Draw list vertices are textured, and the font atlas's white pixel leaves the fill colour
      // unchanged.
      const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
      // The reserved counts must match what the loop writes. Vertices are not shared, so 4
      // triangles take 12 indices and 12 vertices.
      dl->PrimReserve(static_cast<int>(triangles->size() * 3), static_cast<int>(triangles->size() * 3));
      for (const auto& t : *triangles)
        for (std::size_t k : t) {
          // The index goes first because PrimWriteVtx advances _VtxCurrentIdx.
          dl->PrimWriteIdx(static_cast<ImDrawIdx>(dl->_VtxCurrentIdx));
          // An index beyond the points falls back to the first point instead of reading past the
          // vector.
          dl->PrimWriteVtx(k < pts.size() ? pts[k] : pts[0], uv, fc);
        }
    }
  }
  stroke_shape_outline(dl, s.closed, s.kind, pts, bmin, bmax, w, opaque(s.color));
  if (s.label.empty()) return;
  const ThemeColors& c = theme_colors();
  // The label shrinks with the zoom only down to 0.7, where the text is 8.75 pixels high; at zoom
  // 2 it is 25.
  const float sc = std::max(view.zoom, 0.7f);
  const float px = 12.5f * sc;
  ImFont* font = ImGui::GetFont();
  const ImVec2 ts = font->CalcTextSizeA(px, 1e9f, 0.0f, s.label.c_str());
  ImVec2 t;
  switch (s.kind) {
    case ShapeKind::Line: {
      const ImVec2 a = pts.front(), b = pts.back();
      // Centred on the midpoint between the first and last points and lifted 4 pixels clear of it.
      t = ImVec2((a.x + b.x) / 2 - ts.x / 2, (a.y + b.y) / 2 - (ts.y + 4));
      break;
    }
    case ShapeKind::Rect:
      t = ImVec2(bmin.x + 6 * sc, bmin.y + 4 * sc);
      break;
    case ShapeKind::Ellipse:
      t = ImVec2((bmin.x + bmax.x) / 2 - ts.x / 2, bmin.y + 0.18f * (bmax.y - bmin.y));
      break;
    case ShapeKind::Freeform:
      t = ImVec2((bmin.x + bmax.x) / 2 - ts.x / 2, (bmin.y + bmax.y) / 2 - ts.y / 2);
      break;
  }
  // A mostly opaque plate in the base colour keeps the text readable over strokes and fills.
  dl->AddRectFilled(ImVec2(t.x - 2, t.y - 2), ImVec2(t.x + ts.x + 2, t.y + ts.y + 2), at_opacity(c.base, 85.0f),
                    3.0f);
  want_glyphs(s.label);
  dl->AddText(font, px, t, opaque(c.text), s.label.c_str());
}

void paint_shapes(App& app, ImDrawList* dl, const CanvasView& view, bool background_hovered) {
  const ThemeColors& c = theme_colors();
  const bool hover_tool = app.tool == Tool::Select || app.tool == Tool::Resize || app.tool == Tool::Delete;
  std::optional<std::size_t> hovered;
  // The hovered shape is found once for the whole list, so where outlines overlap only the topmost
  // lights up, the one shape_at also gives the tools.
  if (hover_tool && background_hovered && ImGui::IsMousePosValid()) {
    const ImVec2 m = ImGui::GetIO().MousePos;
    hovered = shape_at(app.drawings.shapes, view.to_canvas(Point{m.x, m.y}), tolerance(view));
  }
  auto& shapes = app.drawings.shapes;
  // Deleted shapes leave cached meshes past the end of the list. This only shrinks the cache;
  // triangles_of grows it when needed.
  if (app.shape_meshes.meshes.size() > shapes.size()) app.shape_meshes.meshes.resize(shapes.size());
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    const Shape& s = shapes[i];
    std::optional<Rgb> h;
    // An empty hovered equals no index. Hover is tested before selection, so the Delete tool's red
    // also shows on a selected shape.
    if (hovered == i) {
      h = app.tool == Tool::Delete ? c.red : c.accent;
    } else if (app.selection.shapes.count(i)) {
      h = c.accent;
    }
    // Matches the case in which paint_shape needs triangles, so other shapes take no mesh. The
    // pointer is used up before the next triangles_of call can resize the cache.
    const bool meshed = s.kind == ShapeKind::Freeform && s.closed && s.fill && s.points.size() > 2;
    paint_shape(s, dl, view, h, meshed ? &app.shape_meshes.triangles_of(i, s) : nullptr);
  }
}

// Each handle is an invisible 10 by 10 pixel button centred on its point. ImGui keeps the pressed
// button active, so a drag goes on when the pointer runs ahead of the square.
bool shape_handles_ui(App& app, ImDrawList* dl, const CanvasView& view) {
  if (app.tool != Tool::Resize) return false;
  bool used = false;
  const ThemeColors& c = theme_colors();
  const ImGuiIO& io = ImGui::GetIO();
  for (std::size_t i = 0; i < app.drawings.shapes.size(); ++i) {
    const std::vector<Point> hs = app.drawings.shapes[i].handles();
    for (std::size_t j = 0; j < hs.size(); ++j) {
      const Point s = view.to_screen(hs[j]);
      const ImVec2 a(s.x - 5, s.y - 5), b(s.x + 5, s.y + 5);
      // The buttons share the label "##h", so the shape and handle numbers on the ID stack are
      // what tell them apart.
      ImGui::PushID("shape-handle");
      ImGui::PushID(static_cast<int>(i));
      ImGui::PushID(static_cast<int>(j));
      ImGui::SetCursorScreenPos(a);
      ImGui::InvisibleButton("##h", ImVec2(10, 10));
      const bool hov = ImGui::IsItemHovered(), active = ImGui::IsItemActive();
      ImGui::PopID();
      ImGui::PopID();
      ImGui::PopID();
      if (hov || active) {
        ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeNWSE);
        mark_widget("Resize shape " + std::to_string(i + 1));
      }
      // The zero threshold moves the handle at once instead of after ImGui's usual drag distance.
      if (active && ImGui::IsMouseDragging(ImGuiMouseButton_Left, 0.0f) && ImGui::IsMousePosValid()) {
        app.drawings.shapes[i].move_handle(j, view.to_canvas(Point{io.MousePos.x, io.MousePos.y}));
        app.dirty.note_edit(EditScope::Workspace);
        used = true;
      }
      // The square uses the position worked out before the move, so it catches up with a dragged
      // handle in the next frame.
      dl->AddRectFilled(a, b, opaque(c.red), 1.0f);
      dl->AddRect(ImVec2(a.x + 0.5f, a.y + 0.5f), ImVec2(b.x - 0.5f, b.y - 0.5f), IM_COL32(255, 255, 255, 255),
                  1.0f, 0, 1.0f);
    }
  }
  return used;
}

// Runs the current tool for one frame, then the secondary click, which opens the shape menu under
// any tool. Line, rectangle and ellipse report the pointer as used while a drag start is set, up
// to and including the frame of release.
bool shape_tools_ui(App& app, ImDrawList* dl, const CanvasView& view, const BackgroundInput& bg) {
  bool used = false;
  const ImGuiIO& io = ImGui::GetIO();
  const bool known = ImGui::IsMousePosValid();
  const Point mp{io.MousePos.x, io.MousePos.y};
  const float tol = tolerance(view);
  auto hovered_shape = [&] {
    return bg.hovered && known && shape_at(app.drawings.shapes, view.to_canvas(mp), tol).has_value();
  };
  switch (app.tool) {
    case Tool::Select:
      if (hovered_shape() || app.history.drag_origins) ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeAll);
      break;
    case Tool::Delete:
      if (hovered_shape()) ImGui::SetMouseCursor(ImGuiMouseCursor_NotAllowed);
      break;
    case Tool::Line:
    case Tool::Rect:
    case Tool::Ellipse: {
      if (bg.drag_started && ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
        // A drag is recognised only after the pointer has moved, so the shape starts where the
        // button went down, not where the pointer is now.
        const ImVec2 p0 = io.MouseClickedPos[0];
        if (ImGui::IsMousePosValid(&p0)) {
          app.shape_drag_start = view.to_canvas(Point{p0.x, p0.y});
        } else {
          app.shape_drag_start.reset();
        }
      }
      if (!app.shape_drag_start) break;
      const Point s = *app.shape_drag_start;
      // With no valid pointer the end falls back to the start, and a release then gives zero
      // length and adds no shape.
      Point e = known ? view.to_canvas(mp) : s;
      if (io.KeyShift) e = constrain_end_point(app.tool != Tool::Line, s, e);
      // The tool's number is taken as the kind's, so reordering Tool or ShapeKind alone would draw
      // the wrong shape.
      Shape cand = Shape::create(static_cast<ShapeKind>(app.tool), {s, e}, false, app.draw_style);
      if (!bg.drag_stopped) {
        paint_shape(cand, dl, view, std::nullopt, nullptr);
      } else {
        app.shape_drag_start.reset();
        // The length is judged in screen pixels, so a slip of the hand adds nothing: 3 canvas
        // units are dropped at zoom 1 but kept at zoom 2, where they are 6 pixels.
        if (std::hypot(e.x - s.x, e.y - s.y) * view.zoom >= 4.0f) {
          app.drawings.shapes.push_back(std::move(cand));
          app.dirty.note_edit(EditScope::Workspace);
        }
      }
      used = true;
      break;
    }
    case Tool::Freeform: {
      if (bg.clicked && known) {
        // Tested before a point is added, so the second click of a pair ends the outline instead
        // of doubling its last point.
        if (bg.double_clicked) {
          finish_freeform(app, false);
        } else if (app.freeform_points.size() >= 3 &&
                   std::hypot(mp.x - view.to_screen(app.freeform_points.front()).x,
                              mp.y - view.to_screen(app.freeform_points.front()).y) <= 10.0f) {
          finish_freeform(app, true);
        } else {
          app.freeform_points.push_back(view.to_canvas(mp));
        }
      }
      // Enter is left alone while a text field or another widget has the input, so confirming a
      // name does not end the outline.
      if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false) && !io.WantTextInput &&
          !ImGui::IsAnyItemActive())
        finish_freeform(app, false);
      // Also leaves here when a click or Enter above has just finished the shape and emptied the
      // list.
      if (app.freeform_points.empty()) break;
      std::vector<ImVec2> pts;
      for (const Point& p : app.freeform_points) pts.push_back(iv(view.to_screen(p)));
      std::vector<ImVec2> line = pts;
      // The stretch to the pointer belongs to the preview only; freeform_points holds just the
      // clicked points.
      if (known) line.push_back(iv(mp));
      const ImU32 colr = opaque(app.draw_style.color);
      dl->AddPolyline(line.data(), static_cast<int>(line.size()), colr, 0,
                      std::max(app.draw_style.width * view.zoom, 1.0f));
      if (pts.size() >= 3) {
        const bool near = known && std::hypot(mp.x - pts[0].x, mp.y - pts[0].y) <= 10.0f;
        dl->AddCircle(pts[0], 6.0f, opaque(theme_colors().accent), 0, near ? 2.0f : 1.0f);
      }
      for (const ImVec2& p : pts) dl->AddCircleFilled(p, 2.5f, colr);
      break;
    }
    default:
      break;
  }
  // Not while a freeform is under construction, so its points and an open menu do not get mixed
  // up. The shape found becomes the whole selection.
  if (bg.secondary && known && app.freeform_points.empty()) {
    if (auto i = shape_at(app.drawings.shapes, view.to_canvas(mp), tol)) {
      app.selection.clear();
      app.selection.shapes.insert(*i);
      app.shape_menu = OpenShapeMenu{*i, mp};
      app.shape_menu_focus = true;
    }
  }
  return used;
}

void shape_menu_ui(App& app) {
  if (!app.shape_menu) return;
  // The list may have become shorter since the menu opened, so the index is checked before
  // anything reads the shape.
  if (app.shape_menu->index >= app.drawings.shapes.size()) {
    app.shape_menu.reset();
    return;
  }
  const std::size_t index = app.shape_menu->index;
  ImGui::SetNextWindowPos(iv(app.shape_menu->at));
  bool finished = false, remove = false;
  ImVec2 wmin, wmax;
  ImGui::PushStyleColor(ImGuiCol_WindowBg, ImGui::GetStyleColorVec4(ImGuiCol_PopupBg));
  if (ImGui::Begin("shape-menu", nullptr,
                   ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove |
                       ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoCollapse)) {
    ImGui::TextUnformatted("Shape name:");
    // Focus is requested once per opening; asking each frame would pull the keyboard back from the
    // buttons.
    if (app.shape_menu_focus) {
      ImGui::SetKeyboardFocusHere();
      app.shape_menu_focus = false;
    }
    ImGui::SetNextItemWidth(200.0f);
    {
      // Escape closes the menu below, keeping the name typed.
      EscapeKeepsText keep;
      if (ImGui::InputTextWithHint("##shape-name", "e.g. LAN A", &app.drawings.shapes[index].label))
        app.dirty.note_edit(EditScope::Workspace);
    }
    mark_widget("shape-menu:name");
    // The field also loses focus when the user clicks elsewhere, so the Enter key is what tells a
    // finished name from that.
    if (ImGui::IsItemDeactivated() && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false))
      finished = true;
    if (ImGui::Button("Done")) finished = true;
    mark_widget("shape-menu:Done");
    ImGui::SameLine();
    if (ImGui::Button("Delete shape")) remove = true;
    mark_widget("shape-menu:Delete shape");
    wmin = ImGui::GetWindowPos();
    wmax = ImVec2(wmin.x + ImGui::GetWindowSize().x, wmin.y + ImGui::GetWindowSize().y);
  }
  // ImGui requires End after Begin whatever Begin returned, and the style colour pushed above must
  // be popped once.
  ImGui::End();
  ImGui::PopStyleColor();
  const ImGuiIO& io = ImGui::GetIO();
  bool pressed = false;
  // Any of ImGui's five mouse buttons pressed outside the window closes the menu.
  for (int b = 0; b < 5; ++b) pressed = pressed || ImGui::IsMouseClicked(b);
  const bool outside = ImGui::IsMousePosValid() && (io.MousePos.x < wmin.x || io.MousePos.x >= wmax.x ||
                                                    io.MousePos.y < wmin.y || io.MousePos.y >= wmax.y);
  if ((pressed && outside) || finished || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) {
    std::string& label = app.drawings.shapes[index].label;
    // Trimmed on closing rather than while typing, when the space between two words would vanish
    // as soon as it was typed.
    label = std::string(trim(label));
    app.shape_menu.reset();
  }
  // Deletion comes last because it shifts the indices, and the label above is still reached by
  // index. The local copy of the index survives the reset of the menu.
  if (remove) {
    app.shape_menu.reset();
    delete_shape(app, index);
  }
}

}  // namespace qmx
