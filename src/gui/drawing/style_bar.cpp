/*
 * Draws the floating style bar over the canvas corner and writes its edits back to the app. In a
 * frame the source is worked out first, the widgets then change a copy of the shown style, and the
 * difference between the two is applied once the window is closed. With the Select tool the first
 * selected shape supplies the shown values.
 */
#include "gui/drawing/style_bar.h"

#include <imgui.h>

#include "gui/app/app.h"
#include "gui/app/widget_probe.h"
#include "gui/canvas/edit_ops.h"

namespace qmx {

// Indices at or past the end of the shape list are dropped, so the result can index that list
// directly until it changes.
std::vector<std::size_t> collect_selected_shape_indices(const App& app) {
  std::vector<std::size_t> out;
  for (std::size_t i : app.selection.shapes)
    if (i < app.drawings.shapes.size()) out.push_back(i);
  return out;
}

std::optional<StyleBarSource> style_bar_source(const App& app) {
  StyleBarSource s;
  if (app.tool == Tool::Select) {
    s.shapes = collect_selected_shape_indices(app);
    if (s.shapes.empty()) return std::nullopt;
    const Shape& first = app.drawings.shapes[s.shapes.front()];
    s.shown = DrawStyle{first.width, first.color, first.fill};
    // One shape with an inside is enough to offer Fill for a mixed selection.
    for (std::size_t i : s.shapes) s.offer_fill = s.offer_fill || app.drawings.shapes[i].has_inside();
    return s;
  }
  if (!is_drawing_tool(app.tool)) return std::nullopt;
  s.shown = app.draw_style;
  s.offer_fill = app.tool != Tool::Line;
  return s;
}

// Values are compared one by one against what the bar showed, so a mixed selection keeps its other
// differences: with a thin red and a thick blue shape selected, picking green recolours both and
// leaves both widths alone.
void apply_style_edit(App& app, const StyleBarSource& source, const DrawStyle& edited) {
  const DrawStyle& was = source.shown;
  if (edited == was) return;
  app.draw_style = edited;
  for (std::size_t i : source.shapes) {
    if (i >= app.drawings.shapes.size()) continue;
    Shape& s = app.drawings.shapes[i];
    if (edited.color != was.color) s.color = edited.color;
    if (edited.fill != was.fill) s.fill = edited.fill;
    if (edited.width != was.width) s.width = edited.width;
  }
  if (!source.shapes.empty()) app.dirty.note_edit(EditScope::Workspace);
}

void style_bar_ui(App& app) {
  if (app.export_job || !app.canvas_rect) return;
  const std::optional<StyleBarSource> source = style_bar_source(app);
  if (!source) return;
  DrawStyle edited = source->shown;
  bool remove = false;
  ImGui::SetNextWindowPos(ImVec2(app.canvas_rect->x + 12, app.canvas_rect->y + 12));
  ImGui::PushStyleColor(ImGuiCol_WindowBg, ImGui::GetStyleColorVec4(ImGuiCol_PopupBg));
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(6, 6));
  if (ImGui::Begin("draw-style-bar", nullptr,
                   ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove |
                       ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing)) {
    style_colour_ui(app, edited.color);
    ImGui::SameLine();
    ImGui::TextDisabled("|");
    if (source->offer_fill) {
      ImGui::SameLine();
      ImGui::Checkbox("Fill", &edited.fill);
      mark_widget("style:Fill");
      ImGui::SameLine();
      ImGui::TextDisabled("|");
    }
    for (const StrokeWidth& w : kStrokeWidths) {
      ImGui::SameLine();
      const ImVec2 size = ImGui::CalcTextSize(w.label);
      // The comparison is exact, so a shape whose width is none of the listed ones highlights no
      // entry.
      if (ImGui::Selectable(w.label, edited.width == w.width, 0, size)) edited.width = w.width;
      mark_widget("style:", w.label);
    }
    if (!source->shapes.empty()) {
      ImGui::SameLine();
      ImGui::TextDisabled("|");
      ImGui::SameLine();
      if (ImGui::Button("Delete")) remove = true;
      if (ImGui::IsItemHovered()) ImGui::SetTooltip("Delete the selection (Del)");
      mark_widget("style:Delete");
    }
  }
  // Dear ImGui needs End even when Begin returned false, so it stands outside the if.
  ImGui::End();
  ImGui::PopStyleVar();
  ImGui::PopStyleColor();
  apply_style_edit(app, *source, edited);
  // Deleting comes last because the source holds indices into the shape list.
  if (remove) delete_selection(app);
}

}  // namespace qmx
