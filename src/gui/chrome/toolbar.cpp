/*
 * Draws the toolbar row and the tool strip afresh each frame with ImGui, straight from App's
 * state. The row is built from the right: the clock and its buttons are placed first and report
 * the width they took, and the other buttons get a scrolling child in what is left. Those buttons
 * are a list made per frame, whose head goes in the row and whose tail goes into a popup when
 * space is short. A click on one is only remembered while drawing and acted on last, whereas the
 * time buttons, view labels and strip tools change App at once.
 */
#include "gui/chrome/toolbar.h"

#include <imgui.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "gui/app/app.h"
#include "gui/app/frame.h"
#include "gui/app/widget_probe.h"
#include "gui/app/workspace_commands.h"
#include "gui/theme/icons.h"
#include "gui/chrome/menu_model.h"
#include "gui/theme/theme.h"
#include "gui/theme/theme_colors.h"
#include "gui/chrome/tool.h"
#include "gui/device_tabs/form_widgets.h"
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
  // The Dummy makes the gap a real item, so the next button's SameLine lands to its right. The
  // line is only painted, 4.5 into the gap and from 5 to 25 of the row's 30.
  ImGui::Dummy(ImVec2(kSeparatorGap, kToolbarButton));
  const float x = p.x + kSeparatorGap * 0.5f;
  ImGui::GetWindowDrawList()->AddLine(ImVec2(x, p.y + 5.0f), ImVec2(x, p.y + kToolbarButton - 5.0f),
                                      col32(theme_colors().border), 1.0f);
}

// One toolbar button: greyed out while its target is missing.
struct BarButton {
  const char* icon;
  const char* tooltip;
  bool selected = false;
  bool enabled = true;
  bool separator_before = false;
  std::function<void()> act;
};

// Order matters: toolbar_ui keeps the head of this list in the row, so the last entries are the
// first to move to the overflow menu. The actions hold references to `app` and `s` and are meant
// to run within the same call.
std::vector<BarButton> bar_buttons(App& app, FrameServices& s, double now) {
  // The same rules as the menu entries that reach these windows and panels.
  return {
      {"new", "New", false, true, false, [&app] { request_new(app); }},
      {"open", "Open (Ctrl+O)", false, true, false, [&app, &s] { request_open(app, s.io, s.dialog); }},
      {"save", "Save (Ctrl+S)", false, true, false,
       [&app, &s, now] { save_workspace_ui(app, s.io, s.dialog, now, false); }},
      {"zoom-in", "Zoom in", false, true, true, [&app] { zoom_in(app); }},
      {"zoom-out", "Zoom out", false, true, false, [&app] { zoom_out(app); }},
      {"zoom-reset", "Reset view", false, true, false, [&app] { reset_view(app); }},
      {"theme", "Light / dark theme", false, true, true, [&app] { toggle_theme(app); }},
      {"activity", "Activity instructions", app.show_activity, menu_entry_enabled(app, MenuEntry::ActivityPanel),
       false, [&app] { app.show_activity = !app.show_activity; }},
      {"workspace-list", "Workspace list: devices and links as tables", app.show_workspace_list,
       menu_entry_enabled(app, MenuEntry::WorkspaceList), false,
       [&app] { app.show_workspace_list = !app.show_workspace_list; }},
      {"command-log", "IOS command log", app.show_command_log, menu_entry_enabled(app, MenuEntry::CommandLog), false,
       [&app] { app.show_command_log = !app.show_command_log; }},
  };
}

constexpr float kBarSpacing = 2.0f;

// Room a button takes in the row: 30 + 2 = 32, or 9 + 2 more, 43, with a separator before it. This
// must agree with what the drawing loop lays out, or the count of buttons that fit is wrong.
float button_width(const BarButton& b) {
  return (b.separator_before ? kSeparatorGap + kBarSpacing : 0.0f) + kToolbarButton + kBarSpacing;
}

}  // namespace

void toolbar_ui(App& app, FrameServices& s, double now) {
  const std::vector<BarButton> buttons = bar_buttons(app, s, now);
  const ImGuiStyle& style = ImGui::GetStyle();
  // Measured before kBarSpacing is pushed, because the labels are drawn after it is popped and so
  // use the normal spacing.
  auto label_width = [&](const char* label) { return ImGui::CalcTextSize(label).x + style.ItemSpacing.x; };
  // The two labels, the spacing before each and before the location.
  const float view_switch = label_width("Logical") + label_width("Physical") + style.ItemSpacing.x;
  float all = kSeparatorGap + kBarSpacing;
  for (const BarButton& b : buttons) all += button_width(b);
  // A narrow window keeps the view switch and as many buttons as fit; the
  // rest are a click away in the overflow menu at the row's end.
  const float room = ImGui::GetContentRegionAvail().x;
  std::size_t shown = buttons.size();
  if (all + view_switch > room) {
    // The overflow button and the closing separator are reserved first, 32 + 11 = 43 besides the
    // labels. If 200 remains without the labels, three plain buttons bring the sum to 139 and Zoom
    // in with its separator to 182; Zoom out would make 214, so four are shown.
    float used = kToolbarButton + kBarSpacing + kSeparatorGap + kBarSpacing + view_switch;
    shown = 0;
    while (shown < buttons.size() && used + button_width(buttons[shown]) <= room) used += button_width(buttons[shown++]);
  }

  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(kBarSpacing, 0.0f));
  ImGui::Dummy(ImVec2(0, kToolbarButton));  // the row's start, so every button can follow SameLine
  const BarButton* clicked = nullptr;
  for (std::size_t i = 0; i < shown; ++i) {
    const BarButton& b = buttons[i];
    if (b.separator_before) toolbar_separator();
    ImGui::SameLine();
    ImGui::BeginDisabled(!b.enabled);
    if (icon_button(b.icon, b.tooltip, b.selected, kToolbarButton).clicked && b.enabled) clicked = &b;
    mark_widget("bar:", b.icon);
    ImGui::EndDisabled();
  }
  if (shown < buttons.size()) {
    ImGui::SameLine();
    if (ImGui::Button("\u00bb", ImVec2(kToolbarButton, kToolbarButton))) ImGui::OpenPopup("bar-more");
    mark_widget("bar:more");
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("More tools");
    if (ImGui::BeginPopup("bar-more")) {
      for (std::size_t i = shown; i < buttons.size(); ++i) {
        const BarButton& b = buttons[i];
        // No separator at the head of the popup when the first hidden button happens to start a
        // group.
        if (b.separator_before && i > shown) ImGui::Separator();
        if (ImGui::MenuItem(b.tooltip, nullptr, b.selected, b.enabled)) clicked = &b;
        mark_widget("bar-more:", b.icon);
      }
      ImGui::EndPopup();
    }
  }
  toolbar_separator();
  ImGui::PopStyleVar();

  // The two view labels and the location, centred on the row.
  const float text_y = (kToolbarButton - ImGui::GetTextLineHeight()) * 0.5f;
  auto view_label = [&](const char* label, bool physical) {
    ImGui::SameLine();
    ImGui::SetCursorPosY(text_y);
    const ImVec2 size = ImGui::CalcTextSize(label);
    // The explicit size keeps the Selectable as wide as its text; by default it would stretch over
    // the rest of the row.
    if (ImGui::Selectable(label, app.physical_mode == physical, 0, size)) app.physical_mode = physical;
    mark_widget("view:", label);
  };
  view_label("Logical", false);
  view_label("Physical", true);
  ImGui::SameLine();
  ImGui::SetCursorPosY(text_y);
  const Rgb weak = theme_colors().text_weak;
  ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(weak.r / 255.0f, weak.g / 255.0f, weak.b / 255.0f, 1.0f));
  // A long place name ends in "..." short of the clock, whole on hover.
  clipped_text(location_text(app));
  mark_widget("bar:location");
  ImGui::PopStyleColor();
  // Runs last, with the style stack restored and the popup ended, so a change to App cannot alter
  // a row half drawn. `clicked` points into `buttons`, which is still alive here.
  if (clicked) clicked->act();
}

// Works leftwards: `x` is the left edge of what is placed so far. In realtime mode the buttons
// take 30 + 4 + 30 + 4 = 68; a clock text 60 wide and its icon add 60 + 4 + 18, so 150 is
// returned.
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
  // Drawn first because the child's width depends on it: with 1000 across and 150 used, the child
  // gets 846, the other 4 being the gap before the clock.
  const float used = time_controls(app, right, row_top);
  const float width = right - used - 4.0f - origin.x;
  if (width <= 0.0f) return;
  ImGui::SetCursorScreenPos(ImVec2(origin.x, row_top + (kToolbarRowHeight - kToolbarButton) * 0.5f));
  // No padding of its own; the tooltips inside keep theirs.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  // Scrolls sideways without showing a bar, which would take height from the 30 the buttons need.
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
    // ItemSpacing adds 4 more below the Dummy, which makes the 8 above the first button.
    ImGui::Dummy(ImVec2(0, 8.0f - 4.0f));
    // The available width already excludes a visible scrollbar: 44 gives an indent of 4, 36 gives
    // 0, and a narrower column stays at 0.
    const float indent = std::max(0.0f, (ImGui::GetContentRegionAvail().x - kToolStripButton) * 0.5f);
    bool first = true;
    for (const ToolGroup& g : tool_groups()) {
      if (!first) ImGui::Separator();
      first = false;
      for (std::size_t i = 0; i < g.count; ++i) {
        const ToolButton& b = g.buttons[i];
        ImGui::SetCursorPosX(indent);
        // The choice applies at once, so buttons after the clicked one already reflect it in this
        // frame and those before it in the next.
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
