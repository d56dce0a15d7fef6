// The device windows drawn with ImGui: one floating window per opened
// device, its tab strip and the dispatch of each tab and application.
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <string>

#include "gui/app/app.h"
#include "gui/app/widget_probe.h"
#include "gui/desktop/desktop_apps.h"
#include "gui/desktop/command_prompt.h"
#include "gui/desktop/traffic_generator.h"
#include "gui/device_tabs/iot_pages.h"
#include "gui/device_tabs/tabs.h"
#include "gui/device_tabs/wireless_pages.h"
#include "gui/device_window/device_window.h"
#include "gui/device_window/firewall_app.h"
#include "gui/device_window/launcher.h"
#include "gui/theme/theme.h"
#include "gui/theme/theme_colors.h"

namespace qmx {

namespace {

// A page whose subsystem this build does not have yet: its name alone.
void page_line(const char* name) { ImGui::TextUnformatted(name); }

// A click changes win.tab at once. device_window switches on it after this call, so the new page
// appears in the same frame.
void tab_strip(DeviceWindow& win, DeviceKind kind) {
  bool first = true;
  for (const TabEntry& e : tab_set(kind)) {
    if (!first) ImGui::SameLine();
    first = false;
    const std::string label(e.label);
    // Selectable takes a width of 0 as the rest of the row, so the text's own width is passed to
    // keep the tabs side by side.
    const float w = ImGui::CalcTextSize(label.c_str()).x;
    if (ImGui::Selectable(label.c_str(), win.tab == e.tab, 0, ImVec2(w, 0.0f))) win.tab = e.tab;
    mark_widget("tab:", label);
  }
  ImGui::Separator();
}

void web_config_page(App& app, DeviceWindow& win, DeviceKind kind) {
  switch (kind) {
    case DeviceKind::WirelessRouter:
      home_router_page(app, win);
      break;
    case DeviceKind::Cloud:
      cloud_page(app, win);
      break;
    case DeviceKind::WirelessController:
      controller_page(app, win);
      break;
    // Access points land here, and so would any other kind given the WebConfig tab without a case
    // of its own.
    default:
      access_point_page(app, win);
      break;
  }
}

// The slot is synced each time the page is drawn, so plugging in, moving or pulling the cable
// shows without reopening the application.
void terminal_app(App& app, DeviceWindow& win) {
  if (TerminalView* t = sync_console_terminal(win, app.world)) {
    terminal_ui(*t, app.world);
    return;
  }
  ImGui::TextWrapped("%s", std::string(kNoConsoleText).c_str());
}

void desktop_app_page(App& app, DeviceWindow& win, DesktopApp which) {
  switch (which) {
    case DesktopApp::IpConfiguration:
      ip_config_window(app, win);
      break;
    case DesktopApp::Terminal:
      terminal_app(app, win);
      break;
    case DesktopApp::Firewall:
      host_firewall_app(app, win, false);
      break;
    case DesktopApp::Ipv6Firewall:
      host_firewall_app(app, win, true);
      break;
    case DesktopApp::WebBrowser:
      browser_app(app, win);
      break;
    case DesktopApp::Email:
      mail_client_app(app, win);
      break;
    case DesktopApp::TextEditor:
      text_editor_app(app, win);
      break;
    case DesktopApp::CommandPrompt:
      command_prompt_app(app, win);
      break;
    case DesktopApp::TrafficGenerator:
      traffic_generator_app(app, win);
      break;
    case DesktopApp::PcWireless:
      pc_wireless_page(app, win);
      break;
    default: {
      // An application without a page of its own: its heading alone.
      const std::string name(desktop_app_heading(which));
      page_line(name.c_str());
      break;
    }
  }
}

// Shows the launcher while no application is chosen, otherwise a heading row with Close and the
// application's page beneath it.
void desktop_tab(App& app, DeviceWindow& win) {
  const ThemeColors& colors = theme_colors(is_dark_theme());
  if (!win.app) {
    ImGui::Dummy(ImVec2(0.0f, 8.0f));
    launcher_ui(app, win, colors);
    return;
  }
  const std::string heading(desktop_app_heading(*win.app));
  const TextStyles& t = text_styles();
  // Push and pop test the same pointer, which keeps ImGui's font stack balanced when there is no
  // heading font.
  if (t.heading) ImGui::PushFont(t.heading);
  ImGui::TextUnformatted(heading.c_str());
  if (t.heading) ImGui::PopFont();
  // Text width plus padding on both sides is the button's full width, so it ends at the right
  // content edge. In a narrow window the offset is held at 0, which SameLine takes as directly
  // after the heading.
  const float close_w = ImGui::CalcTextSize("Close").x + ImGui::GetStyle().FramePadding.x * 2.0f;
  ImGui::SameLine(std::max(ImGui::GetWindowContentRegionMax().x - close_w, 0.0f));
  if (ImGui::Button("Close")) {
    win.app.reset();
    // win.app is empty now, so going on would dereference an empty optional below.
    return;
  }
  ImGui::Dummy(ImVec2(0.0f, 4.0f));
  desktop_app_page(app, win, *win.app);
}

void attributes_tab(App& app, DeviceWindow& win) {
  Device& d = app.world.device(win.device);
  ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(8.0f, 2.0f));
  if (ImGui::BeginTable(device_widget_id("attrs", win.device).c_str(), 2, ImGuiTableFlags_SizingFixedFit)) {
    for (const AttributeRow& row : attribute_rows(app.world, win.device)) {
      ImGui::TableNextRow();
      ImGui::TableNextColumn();
      // The label is a string_view, so its end is passed explicitly and no terminator is needed.
      ImGui::TextUnformatted(row.label.data(), row.label.data() + row.label.size());
      ImGui::TableNextColumn();
      ImGui::TextUnformatted(row.value.c_str());
    }
    ImGui::EndTable();
  }
  // The style is popped whether or not the table opened, while EndTable belongs only to a
  // BeginTable that returned true.
  ImGui::PopStyleVar();
  ImGui::Dummy(ImVec2(0.0f, 8.0f));
  ImGui::TextUnformatted("Notes");
  // The box edits a copy taken afresh each frame. The device is written and the document marked as
  // changed only when ImGui reports an edit.
  std::string notes = d.notes;
  const float h = ImGui::GetTextLineHeight() * 4.0f + ImGui::GetStyle().FramePadding.y * 2.0f;
  want_glyphs(notes);
  if (ImGui::InputTextMultiline("##notes", &notes, ImVec2(-FLT_MIN, h))) {
    d.notes = std::move(notes);
    app.dirty.note_edit();
  }
}

}  // namespace

// The device must exist, which device_windows_ui checks before it calls this.
void device_window(App& app, DeviceWindow& win) {
  const DeviceKind kind = app.world.device(win.device).kind;
  tab_strip(win, kind);
  switch (win.tab) {
    case DeviceTab::Physical:
      physical_tab_ui(app, win.device);
      break;
    case DeviceTab::Config:
      config_tab(app, win);
      break;
    case DeviceTab::Cli:
      // The first drawing of this tab creates the session; later frames get the same one back.
      terminal_ui(cli_terminal(win), app.world);
      break;
    case DeviceTab::Desktop:
      desktop_tab(app, win);
      break;
    case DeviceTab::Services:
      services_tab(app, win);
      break;
    case DeviceTab::Attributes:
      attributes_tab(app, win);
      break;
    case DeviceTab::WebConfig:
      web_config_page(app, win, kind);
      break;
    case DeviceTab::Thing:
      thing_tab(app, win);
      break;
  }
  // Whichever terminal this frame drew, the lines it ran count as changes
  // the moment they ran, not while the terminal is merely on screen.
  report_terminal_lines(win, app.dirty);
}

// Runs in a fixed order: draw the windows moved out of the app, drop the closed ones, merge in
// those opened meanwhile, then hand the list back. Moving the list out also means that a page
// adding a window cannot reallocate the vector being walked.
void device_windows_ui(App& app) {
  // Pages may open windows while drawn: those land in the emptied list and
  // join after this frame's windows.
  std::vector<DeviceWindow> windows = std::move(app.device_windows);
  // A moved-from vector is valid but its contents are unspecified, so it is emptied explicitly.
  app.device_windows.clear();
  const ImVec2 screen = ImGui::GetIO().DisplaySize;
  for (DeviceWindow& w : windows) {
    const Device* d = app.world.devices.get(w.device);
    if (d == nullptr) {
      // The window is not drawn any more, and the open flag lets drop_closed_windows release and
      // remove it after the loop.
      w.open = false;
      continue;
    }
    // ImGui takes the window's identity from "###" onward, so renaming the device changes the
    // title but keeps position and size.
    const std::string title = d->name + "###" + device_widget_id("dlg", w.device);
    // The size applies only when the window appears, so later resizing by the user holds. On a
    // screen 600 wide the width is 576, not 680.
    ImGui::SetNextWindowSize(ImVec2(std::min(screen.x - 24.0f, 680.0f), std::min(screen.y - 48.0f, 520.0f)),
                             ImGuiCond_Appearing);
    // The minimum width shrinks with the screen so that it stays below the maximum: at a width of
    // 500 they are 476 and 484.
    ImGui::SetNextWindowSizeConstraints(ImVec2(std::min(screen.x - 24.0f, 520.0f), 0.0f),
                                        ImVec2(screen.x - 16.0f, screen.y - 16.0f));
    if (w.bring_to_front) {
      ImGui::SetNextWindowFocus();
      w.bring_to_front = false;
    }
    bool open = true;
    want_glyphs(title);
    if (ImGui::Begin(title.c_str(), &open, ImGuiWindowFlags_NoSavedSettings)) device_window(app, w);
    // ImGui needs End after every Begin, even when Begin returns false for a collapsed window and
    // the body is skipped.
    ImGui::End();
    if (!open) w.open = false;
  }
  // Closed windows go before the merge, so a device closed and opened again in one frame gets its
  // new window and does not match the closed one.
  drop_closed_windows(windows, app.world, app.finishing_jobs);
  // A device that already has a window gets that one raised, with its editing state kept; only a
  // device without one adds a window at the end.
  for (DeviceWindow& opened : app.device_windows) {
    auto same = std::find_if(windows.begin(), windows.end(),
                             [&](const DeviceWindow& w) { return w.device == opened.device; });
    if (same != windows.end())
      same->bring_to_front = true;
    else
      windows.push_back(std::move(opened));
  }
  app.device_windows = std::move(windows);
}

}  // namespace qmx
