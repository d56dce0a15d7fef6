#include "gui/chrome/toolbar.h"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "gui/app/app.h"
#include "gui/app/frame.h"
#include "gui/app/widget_probe.h"
#include "gui/app/workspace_commands.h"
#include "gui/theme/icons.h"
#include "gui/chrome/menu_model.h"
#include "gui/theme/theme.h"
#include "gui/theme/theme_colors.h"
#include "gui/chrome/tool.h"
#include "gui/app/view_commands.h"
#include "gui/app/workspace_commands.h"

namespace qmx {

namespace {

constexpr float kClockIcon = 18.0f;
constexpr float kClockTextSize = 15.0f;
constexpr float kSeparatorGap = 9.0f;

ImU32 col32(Rgb c) { return ImGui::GetColorU32(ImVec4(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f)); }

// A thin upright line between button groups.
void toolbar_separator() {
  ImGui::SameLine();
  const ImVec2 p = ImGui::GetCursorScreenPos();
  ImGui::Dummy(ImVec2(kSeparatorGap, kToolbarButton));
  const float x = p.x + kSeparatorGap * 0.5f;
  ImGui::GetWindowDrawList()->AddLine(ImVec2(x, p.y + 5.0f), ImVec2(x, p.y + kToolbarButton - 5.0f),
                                      col32(theme_colors().border), 1.0f);
}

// A toolbar button that is drawn greyed out while its target is missing.
bool bar_button(const char* icon, const char* tooltip, bool selected, bool enabled = true) {
  ImGui::SameLine();
  ImGui::BeginDisabled(!enabled);
  const bool clicked = icon_button(icon, tooltip, selected, kToolbarButton).clicked;
  mark_widget("bar:", icon);
  ImGui::EndDisabled();
  return clicked && enabled;
}

}  // namespace

void toolbar_ui(App& app, FrameServices& s, double now) {
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(2.0f, 0.0f));
  ImGui::Dummy(ImVec2(0, kToolbarButton));  // the row's start, so every button can follow SameLine
  if (bar_button("new", "New", false)) request_new(app);
  if (bar_button("open", "Open (Ctrl+O)", false)) request_open(app, s.io, s.dialog);
  if (bar_button("save", "Save (Ctrl+S)", false)) save_workspace_ui(app, s.io, s.dialog, now, false);
  toolbar_separator();
  if (bar_button("zoom-in", "Zoom in", false)) zoom_in(app);
  if (bar_button("zoom-out", "Zoom out", false)) zoom_out(app);
  if (bar_button("zoom-reset", "Reset view", false)) reset_view(app);
  toolbar_separator();
  if (bar_button("theme", "Light / dark theme", false)) toggle_theme(app);
  // The same rules as the menu entries that reach these windows and panels.
  if (bar_button("activity", "Activity instructions", app.show_activity,
                 menu_entry_enabled(app, MenuEntry::ActivityPanel)))
    app.show_activity = !app.show_activity;
  if (bar_button("workspace-list", "Workspace list: devices and links as tables", app.show_workspace_list,
                 menu_entry_enabled(app, MenuEntry::WorkspaceList)))
    app.show_workspace_list = !app.show_workspace_list;
  if (bar_button("command-log", "IOS command log", app.show_command_log,
                 menu_entry_enabled(app, MenuEntry::CommandLog)))
    app.show_command_log = !app.show_command_log;
  toolbar_separator();
  ImGui::PopStyleVar();

  // The two view labels and the location, centred on the row.
  const float text_y = (kToolbarButton - ImGui::GetTextLineHeight()) * 0.5f;
  auto view_label = [&](const char* label, bool physical) {
    ImGui::SameLine();
    ImGui::SetCursorPosY(text_y);
    const ImVec2 size = ImGui::CalcTextSize(label);
    if (ImGui::Selectable(label, app.physical_mode == physical, 0, size)) app.physical_mode = physical;
    mark_widget("view:", label);
  };
  view_label("Logical", false);
  view_label("Physical", true);
  ImGui::SameLine();
  ImGui::SetCursorPosY(text_y);
  const Rgb weak = theme_colors().text_weak;
  ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(weak.r / 255.0f, weak.g / 255.0f, weak.b / 255.0f, 1.0f));
  ImGui::TextUnformatted(location_text(app).c_str());
  ImGui::PopStyleColor();
}

float time_controls(App& app, float right, float row_top) {
  const ThemeColors& c = theme_colors();
  const float spacing = 4.0f;
  const float top = row_top + (kToolbarRowHeight - kToolbarButton) * 0.5f;
  float x = right;
  if (!app.sim_mode) {
    x -= kToolbarButton;
    ImGui::SetCursorScreenPos(ImVec2(x, top));
    if (icon_button("fast-forward", "Fast forward: advance time 30 s", false, kToolbarButton).clicked)
      fast_forward(app);
    x -= spacing + kToolbarButton;
    ImGui::SetCursorScreenPos(ImVec2(x, top));
    if (app.paused) {
      if (icon_button("play", "Resume time", false, kToolbarButton).clicked) app.paused = false;
    } else {
      if (icon_button("pause", "Pause time", false, kToolbarButton).clicked) app.paused = true;
    }
    x -= spacing;
  }
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const std::string clock = format_sim_time(app.world.clock);
  ImFont* font = text_styles().body != nullptr ? text_styles().body : ImGui::GetFont();
  const ImVec2 ts = font->CalcTextSizeA(kClockTextSize, 1e9f, 0.0f, clock.c_str());
  x -= ts.x;
  dl->AddText(font, kClockTextSize, ImVec2(x, row_top + (kToolbarRowHeight - ts.y) * 0.5f), col32(c.text),
              clock.c_str());
  x -= spacing + kClockIcon;
  const float iy = row_top + (kToolbarRowHeight - kClockIcon) * 0.5f;
  paint_icon(dl, icon_source("clock"), ImVec2(x, iy), ImVec2(x + kClockIcon, iy + kClockIcon), c.text_weak);
  return right - x;
}

void toolbar_row_ui(App& app, FrameServices& services, double now) {
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  const float row_top = origin.y + 4.0f;
  const float right = origin.x + ImGui::GetContentRegionAvail().x;
  const float used = time_controls(app, right, row_top);
  const float width = right - used - 4.0f - origin.x;
  if (width <= 0.0f) return;
  ImGui::SetCursorScreenPos(ImVec2(origin.x, row_top + (kToolbarRowHeight - kToolbarButton) * 0.5f));
  // No padding of its own; the tooltips inside keep theirs.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  const bool open = ImGui::BeginChild("toolbar", ImVec2(width, kToolbarButton), false,
                                      ImGuiWindowFlags_HorizontalScrollbar | ImGuiWindowFlags_NoScrollbar);
  ImGui::PopStyleVar();
  if (open) toolbar_ui(app, services, now);
  ImGui::EndChild();
}

void tool_strip_ui(App& app) {
  // A vertically scrolling column: on a short window the lower tools are a
  // scroll away, never cut off. The thin scrollbar shows only when needed;
  // the buttons stay centred in what it leaves.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
  ImGui::PushStyleVar(ImGuiStyleVar_ScrollbarSize, kToolStripScrollbar);
  const bool shown = ImGui::BeginChild("strip", ImVec2(0.0f, 0.0f), false);
  ImGui::PopStyleVar(2);
  if (shown) {
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(4.0f, 4.0f));
    ImGui::Dummy(ImVec2(0, 8.0f - 4.0f));
    const float indent = std::max(0.0f, (ImGui::GetContentRegionAvail().x - kToolStripButton) * 0.5f);
    bool first = true;
    for (const ToolGroup& g : tool_groups()) {
      if (!first) ImGui::Separator();
      first = false;
      for (std::size_t i = 0; i < g.count; ++i) {
        const ToolButton& b = g.buttons[i];
        ImGui::SetCursorPosX(indent);
        if (icon_button(b.icon, b.tooltip, tool_selected(app, b.tool), kToolStripButton).clicked)
          choose_tool(app, b.tool);
        mark_widget("tool:", b.icon);
      }
    }
    ImGui::Dummy(ImVec2(0, 4.0f));
    ImGui::PopStyleVar();
  }
  ImGui::EndChild();
}

}  // namespace qmx
