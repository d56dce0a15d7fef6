#include "gui/app/frame.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <optional>

#include "gui/app/app.h"
#include "gui/app/app_windows.h"
#include "gui/canvas/canvas_ui.h"
#include "gui/canvas/edit_keys.h"
#include "gui/canvas/edit_ops.h"
#include "gui/physical/physical_view_ui.h"
#include "gui/desktop/mail_app.h"
#include "gui/device_window/device_window.h"
#include "gui/app/export_image.h"
#include "gui/chrome/menu_bar.h"
#include "gui/chrome/palette_ui.h"
#include "gui/chrome/panel_layout.h"
#include "gui/app/status.h"
#include "gui/theme/theme.h"
#include "gui/theme/theme_colors.h"
#include "gui/app/time_advance.h"
#include "gui/app/widget_probe.h"
#include "gui/chrome/tool.h"
#include "gui/chrome/toolbar.h"
#include "gui/app/workspace_commands.h"
#include "gui/app/workspace_io.h"
#include "gui/simulation/activity_panel.h"
#include "gui/simulation/command_log.h"
#include "gui/simulation/pdu_windows.h"
#include "gui/simulation/simulation_panel.h"

namespace qmx {

namespace {

// ImGui 1.86 indexes keys by the back end's codes; GLFW's codes for the
// letter keys are their upper-case ASCII codes.
constexpr int kKeyS = 'S';
constexpr int kKeyO = 'O';

ImU32 col32(Rgb c) { return IM_COL32(c.r, c.g, c.b, 255); }

bool consume_ctrl_key(int key) {
  ImGuiIO& io = ImGui::GetIO();
  if (!io.KeyCtrl || key < 0 || key >= IM_ARRAYSIZE(io.KeysDown)) return false;
  if (!ImGui::IsKeyPressed(key, false)) return false;
  // Taken out of the input: no widget of this frame or the next sees it.
  io.KeysDown[key] = false;
  io.KeysDownDuration[key] = -1.0f;
  return true;
}

constexpr ImGuiWindowFlags kPanelFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                         ImGuiWindowFlags_NoSavedSettings |
                                         ImGuiWindowFlags_NoBringToFrontOnFocus;

// `padding` holds for the panel itself, not for the popups and tooltips
// opened from it.
bool begin_panel(const char* id, const Rect& r, ImGuiWindowFlags extra = 0,
                 std::optional<ImVec2> padding = std::nullopt, bool scrollbar = false) {
  ImGui::SetNextWindowPos(ImVec2(r.x, r.y));
  ImGui::SetNextWindowSize(ImVec2(r.w, r.h));
  // Panels tile the window edge to edge: square corners.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  if (padding) ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, *padding);
  ImGuiWindowFlags flags = kPanelFlags | extra;
  if (scrollbar) flags &= ~ImGuiWindowFlags_NoScrollbar;
  const bool open = ImGui::Begin(id, nullptr, flags);
  ImGui::PopStyleVar(padding ? 2 : 1);
  return open;
}

constexpr float kEdgeGrip = 6.0f;

// The inner edge of a resizable side panel, drawn inside the panel after its
// content: dragging it gives the panel a new width, at least the minimum
// and at most `room`. The left panel's inner edge is its right one.
void side_panel_edge(const char* id, const Rect& panel, bool panel_on_right, float room, float& width) {
  const float x = panel_on_right ? panel.x : panel.x + panel.w - kEdgeGrip;
  // The panel's padding clips its own items; the edge lies inside it.
  ImGui::PushClipRect(ImVec2(panel.x, panel.y), ImVec2(panel.x + panel.w, panel.y + panel.h), false);
  // The edge is no content: the panel's scrolling range stays its own.
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  const ImVec2 back = ImGui::GetCursorScreenPos();
  const ImVec2 content_max = window->DC.CursorMaxPos, ideal_max = window->DC.IdealMaxPos;
  ImGui::SetCursorScreenPos(ImVec2(x, panel.y));
  const ImGuiID iid = ImGui::GetID(id);
  ImGui::InvisibleButton(id, ImVec2(kEdgeGrip, std::max(panel.h, 1.0f)));
  mark_widget(id);
  ImGuiStorage* memory = ImGui::GetStateStorage();
  if (ImGui::IsItemActivated()) memory->SetFloat(iid, panel.w);
  if (ImGui::IsItemHovered() || ImGui::IsItemActive()) ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW);
  if (ImGui::IsItemActive()) {
    const float moved = ImGui::GetMouseDragDelta(ImGuiMouseButton_Left, 0.0f).x;
    const float from = memory->GetFloat(iid, panel.w);
    width = std::clamp(from + (panel_on_right ? -moved : moved), kSidePanelMinWidth,
                       std::max(room, kSidePanelMinWidth));
  }
  ImGui::SetCursorScreenPos(back);
  window->DC.CursorMaxPos = content_max;
  window->DC.IdealMaxPos = ideal_max;
  ImGui::PopClipRect();
}

std::optional<double> central_area_ui(App& app, const Rect& r, double now) {
  // The panel's own look only: the hover box and the note editor opened from
  // the canvas keep the theme's padding and borders.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  const ThemeColors& c = theme_colors();
  ImGui::PushStyleColor(ImGuiCol_WindowBg, col32(c.base));
  const bool open = begin_panel(
      "##central", r, ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse, ImVec2(0, 0));
  ImGui::PopStyleColor();
  ImGui::PopStyleVar();
  std::optional<double> repaint;
  if (open) {
    if (!app.physical_mode) {
      repaint = canvas_ui(app, r);
    } else {
      physical_view_actions(app);
    }
    if (app.physical_mode && update_status(app, now)) {
      ImDrawList* dl = ImGui::GetWindowDrawList();
      const float wrap = std::max(r.w - 24.0f, 120.0f);
      const float h = ImGui::CalcTextSize(app.status->c_str(), nullptr, false, wrap).y;
      dl->AddText(ImGui::GetFont(), ImGui::GetFontSize(), ImVec2(r.x + 12.0f, r.y + r.h - h - 10.0f), col32(c.text),
                  app.status->c_str(), nullptr, wrap);
    }
  }
  ImGui::End();
  return repaint;
}

// A press that finds the pointer held by an item although no button was down
// before it: the holder keeps only the keyboard (a text field, a terminal)
// and has not made way for the pointer. It lets go, so that the press
// reaches whatever lies under it; no holder can leave the window deaf to
// the mouse. Text fields and terminals make way by themselves.
void free_pointer_for_press() {
  ImGuiContext& g = *GImGui;
  if (g.ActiveId == 0 || g.ActiveIdAllowOverlap) return;
  bool pressed = false;
  for (int b = 0; b < ImGuiMouseButton_COUNT; ++b) {
    // A button held through the last frame may be dragging the holder.
    if (g.IO.MouseDownDurationPrev[b] >= 0.0f) return;
    pressed = pressed || g.IO.MouseClicked[b];
  }
  if (pressed) ImGui::ClearActiveID();
}

// The frame's edits become one undo step once nothing is held or typed.
bool quiet_frame(const App& app) {
  for (int b = 0; b < 5; ++b)
    if (ImGui::IsMouseDown(b)) return false;
  // A shape being named or a freeform being placed is one edit, recorded
  // once it is done.
  return !app.editing_note && !app.shape_menu && app.freeform_points.empty();
}

void confirm_new_ui(App& app, FrameServices& services, double now) {
  if (!settle_new_request(app)) return;
  if (!ImGui::IsPopupOpen("confirm-new")) ImGui::OpenPopup("confirm-new");
  const ImVec2 centre = ImGui::GetMainViewport()->GetCenter();
  ImGui::SetNextWindowPos(centre, ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  // No close button and no title: only its buttons end the question.
  if (!ImGui::BeginPopupModal("confirm-new", nullptr,
                              ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_AlwaysAutoResize |
                                  ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings))
    return;
  const TextStyles& t = text_styles();
  if (t.heading) ImGui::PushFont(t.heading);
  ImGui::TextUnformatted("Start a new network?");
  if (t.heading) ImGui::PopFont();
  ImGui::TextUnformatted("Unsaved changes to the current network will be lost.");
  ImGui::Dummy(ImVec2(0, 8));
  std::optional<NewChoice> choice;
  if (ImGui::Button("Save")) choice = NewChoice::Save;
  mark_widget("new:Save");
  ImGui::SameLine();
  if (ImGui::Button("Discard and start new")) choice = NewChoice::Discard;
  mark_widget("new:Discard and start new");
  ImGui::SameLine();
  if (ImGui::Button("Cancel")) choice = NewChoice::Cancel;
  mark_widget("new:Cancel");
  if (choice) {
    ImGui::CloseCurrentPopup();
    answer_new(app, *choice, services.io, services.dialog, now);
  }
  ImGui::EndPopup();
}

// Quit and Open with unsaved changes: built as the New question is, so only
// its buttons end it.
void unsaved_question_ui(App& app, FrameServices& services, double now) {
  if (!app.unsaved_question) return;
  if (!ImGui::IsPopupOpen("unsaved-changes")) ImGui::OpenPopup("unsaved-changes");
  const ImVec2 centre = ImGui::GetMainViewport()->GetCenter();
  ImGui::SetNextWindowPos(centre, ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  if (!ImGui::BeginPopupModal("unsaved-changes", nullptr,
                              ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_AlwaysAutoResize |
                                  ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings))
    return;
  const TextStyles& t = text_styles();
  if (t.heading) ImGui::PushFont(t.heading);
  ImGui::TextUnformatted("Save changes to the current network?");
  if (t.heading) ImGui::PopFont();
  ImGui::Dummy(ImVec2(0, 8));
  std::optional<UnsavedChoice> choice;
  if (ImGui::Button("Save")) choice = UnsavedChoice::Save;
  mark_widget("unsaved:Save");
  ImGui::SameLine();
  if (ImGui::Button("Discard")) choice = UnsavedChoice::Discard;
  mark_widget("unsaved:Discard");
  ImGui::SameLine();
  if (ImGui::Button("Cancel")) choice = UnsavedChoice::Cancel;
  mark_widget("unsaved:Cancel");
  if (choice) {
    ImGui::CloseCurrentPopup();
    answer_unsaved(app, *choice, services.io, services.dialog, now);
  }
  ImGui::EndPopup();
}

}  // namespace

bool save_shortcut_pressed() { return consume_ctrl_key(kKeyS); }
bool open_shortcut_pressed() { return consume_ctrl_key(kKeyO); }

bool prepare_frame(App& app) {
  // What was typed since the last frame may need characters not baked yet:
  // they are there when the frame draws it.
  const ImVector<ImWchar>& typed = ImGui::GetIO().InputQueueCharacters;
  for (ImWchar c : typed) want_glyph(c);
  if (app.first_frame_done) return bake_wanted_glyphs();
  app.first_frame_done = true;
  install_fonts();
  set_dark_theme(app.dark_theme);
  apply_visuals(app.dark_theme);
  return true;
}

FrameRequests app_ui(App& app, FrameServices& services, double dt, double now) {
  FrameRequests req;
  app.gui_now = now;
  start_status_clock(app, now);
  free_pointer_for_press();
  std::string title = window_title(app);
  if (title != app.title_cache) {
    app.title_cache = title;
    req.title = std::move(title);
  }

  if (app.sim_mode)
    req.repaint_within = sim_mode_tick(app, clamp_frame_time(dt));
  else
    req.repaint_within = advance_time(app, clamp_frame_time(dt));
  for (DeviceWindow& w : app.device_windows) poll_device_window(w, app.world);
  poll_finishing_jobs(app.finishing_jobs, app.world);
  update_pdu_status(app);
  collect_event_rows(app);

  if (save_shortcut_pressed()) save_workspace_ui(app, services.io, services.dialog, now, false);
  if (open_shortcut_pressed()) request_open(app, services.io, services.dialog);
  if (!ImGui::GetIO().WantCaptureKeyboard && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false))
    cancel_canvas_modes(app);

  float menu_h = 20.0f;
  if (ImGui::BeginMainMenuBar()) {
    menu_h = ImGui::GetWindowSize().y;
    menu_bar_ui(app, services, now, req);
    ImGui::EndMainMenuBar();
  }
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  const PanelRects p =
      layout_panels(size.x, size.y, menu_h, app.sim_mode, app.show_activity, app.side_widths);
  const ImVec2 bar_padding(8.0f, 0.0f);
  if (begin_panel("toolbar", p.toolbar, ImGuiWindowFlags_NoScrollbar, bar_padding))
    toolbar_row_ui(app, services, now);
  ImGui::End();
  if (begin_panel("palette", p.palette, ImGuiWindowFlags_NoScrollbar, bar_padding))
    palette_ui(app, p.palette.h);
  ImGui::End();
  if (begin_panel("tools", p.tools, ImGuiWindowFlags_NoScrollWithMouse, ImVec2(0.0f, 0.0f)))
    tool_strip_ui(app);
  ImGui::End();
  if (p.has_simpanel) {
    // Its filters may reach past its bottom: it scrolls by its scrollbar too.
    if (begin_panel("simpanel", p.simpanel, 0, std::nullopt, true)) {
      simulation_panel(app);
      side_panel_edge("edge:simpanel", p.simpanel, true, p.tools.x, app.side_widths.simpanel);
    }
    ImGui::End();
  }
  if (p.has_activity) {
    if (begin_panel("activity", p.activity)) {
      activity_panel(app);
      side_panel_edge("edge:activity", p.activity, false, p.has_simpanel ? p.simpanel.x : p.tools.x,
                      app.side_widths.activity);
    }
    ImGui::End();
  }
  if (!app.physical_mode) edit_shortcuts(app);
  if (auto within = central_area_ui(app, p.central, now))
    req.repaint_within = req.repaint_within ? std::min(*req.repaint_within, *within) : *within;
  // A palette drag that ends anywhere the canvas did not take it ends here.
  if (app.palette_drag && ImGui::IsMouseReleased(ImGuiMouseButton_Left)) app.palette_drag.reset();

  // The floating windows, front-most last; none of them may cover the
  // picture an export is taking.
  if (!app.export_job) {
    device_windows_ui(app);
    workspace_list_window_ui(app);
    port_menu_ui(app);
    inspect_window_ui(app);
    app_windows_ui(app);
    pdu_windows(app);
    command_log_window(app, req.clipboard_text);
    confirm_new_ui(app, services, now);
    if (!app.confirm_new) unsaved_question_ui(app, services, now);
  }
  collect_command_log(app.device_windows, app.command_log);
  if (req.clipboard_text) ImGui::SetClipboardText(req.clipboard_text->c_str());
  if (app.export_job) {
    req.screenshot = export_step(app, now, ImGui::GetIO().DisplayFramebufferScale.x);
    // The export runs without waiting for input.
    req.repaint_within = kBusyRepaintSeconds;
  }
  if (quiet_frame(app)) commit_undo_step(app);
  app.text_layouts.end_frame();
  if (app.quit_requested) req.close = true;
  // A fast forward begun by this frame's click goes on in the next frame
  // without waiting for input.
  if (app.fast_forward_to) req.repaint_within = kBusyRepaintSeconds;
  // Text drawn with characters still to be baked is drawn again with them
  // at once, input or not.
  if (glyphs_wanted()) req.repaint_within = 0.0;
  return req;
}

}  // namespace qmx
