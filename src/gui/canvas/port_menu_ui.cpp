// The port menu of a fixed cable kind, and the Inspect window.
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <string>

#include "gui/app/app.h"
#include "gui/canvas/canvas_ui.h"
#include "gui/canvas/painters.h"
#include "gui/canvas/placing.h"
#include "gui/theme/theme.h"
#include "shell/ios/gui_services.h"
#include "gui/theme/theme_colors.h"

namespace qmx {

namespace {

// Clicks are only reported through `chosen` and `cancel`; port_menu_ui acts on them once the
// window is closed for the frame. `chosen` is a row number that the caller uses as the port index,
// so row i must stand for port i of the device.
void port_menu_contents(const Device& device, CableChoice choice, std::optional<Medium> first,
                        std::optional<std::size_t>& chosen, Rgb cancel_color, bool& cancel) {
  const TextStyles& t = text_styles();
  if (t.heading) ImGui::PushFont(t.heading);
  ImGui::TextUnformatted((device.name + " \u2014 choose a port").c_str());
  if (t.heading) ImGui::PopFont();
  const std::vector<PortMenuRow> rows = port_menu_rows(device, choice, first);
  const float row_h = ImGui::GetFrameHeightWithSpacing();
  // The list grows with its rows up to 320 and scrolls beyond that. With rows 24 high, 10 rows
  // give 244, while 20 rows would need 484 and are cut to 320.
  const float h = std::min(320.0f, row_h * static_cast<float>(rows.size()) + 4.0f);
  // The list is as wide as its longest button: a scroll area adds nothing to
  // the width of the menu around it.
  float w = ImGui::CalcTextSize((device.name + " \u2014 choose a port").c_str()).x;
  for (const PortMenuRow& r : rows)
    w = std::max(w, ImGui::CalcTextSize(r.label.c_str()).x + ImGui::GetStyle().FramePadding.x * 2.0f);
  // The same sum as the height cap above: only a list that scrolls gets room for the scrollbar,
  // which would otherwise cover the ends of the longest buttons.
  if (row_h * static_cast<float>(rows.size()) + 4.0f > 320.0f) w += ImGui::GetStyle().ScrollbarSize;
  ImGui::BeginChild("ports", ImVec2(w, h), false);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // ImGui derives a button's identity from its label, so the row number keeps ports with equal
    // labels apart.
    ImGui::PushID(static_cast<int>(i));
    // A disabled button never reports a click, so `chosen` can only name a row that port_menu_rows
    // enabled.
    ImGui::BeginDisabled(!rows[i].enabled);
    if (ImGui::Button(rows[i].label.c_str())) chosen = i;
    ImGui::EndDisabled();
    ImGui::PopID();
  }
  // Ending the scroll area here keeps Cancel below the list and in view however far the ports are
  // scrolled.
  ImGui::EndChild();
  ImGui::PushStyleColor(
      ImGuiCol_Text, ImVec4(cancel_color.r / 255.0f, cancel_color.g / 255.0f, cancel_color.b / 255.0f, 1.0f));
  if (ImGui::Button("Cancel")) cancel = true;
  ImGui::PopStyleColor();
}

}  // namespace

void port_menu_ui(App& app) {
  if (!app.port_menu_request) return;
  // Disarming the cable or deleting the device while the menu is open drops the request. The code
  // below relies on this check when it dereferences `cable_tool` and looks up the device.
  if (!app.cable_tool || !app.world.devices.contains(app.port_menu_request->dev)) {
    app.port_menu_request.reset();
    return;
  }
  // A copy, because the request is reset below before its device key is used for the click.
  const PortMenuRequest req = *app.port_menu_request;
  std::optional<std::size_t> chosen;
  bool cancel = false;
  ImGui::SetNextWindowPos(ImVec2(req.at.x, req.at.y), ImGuiCond_Always);
  if (ImGui::Begin("port-menu", nullptr,
                   ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove |
                       ImGuiWindowFlags_NoSavedSettings)) {
    port_menu_contents(app.world.device(req.dev), app.cable_tool->choice, first_end_medium(app), chosen,
                       theme_colors().text_weak, cancel);
  }
  // ImGui wants End after every Begin, even one that returned false, so it stands outside the if.
  ImGui::End();
  // The false turns off key repeat, so holding Escape counts as one press. Cancelling is tested
  // before the choice and wins over it.
  if (cancel || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) {
    app.port_menu_request.reset();
    return;
  }
  if (chosen) {
    // Cleared before the click is handled, so that whatever the click does to the request is not
    // wiped afterwards.
    app.port_menu_request.reset();
    click_port_for_cable(app, PortRef{req.dev, *chosen});
  }
}

void inspect_window_ui(App& app) {
  if (!app.inspect_target) return;
  const Device* d = app.world.devices.get(*app.inspect_target);
  // The inspected device may have been deleted since the last frame; the window then goes away by
  // itself.
  if (!d) {
    app.inspect_target.reset();
    return;
  }
  bool open = true;
  // Tall enough for a router's three tables; the body scrolls beyond that.
  // A zero height would shrink the window to its title: the scroll area
  // below adds nothing to the window's own size.
  ImGui::SetNextWindowSize(ImVec2(520, 380), ImGuiCond_Appearing);
  ImGui::SetNextWindowSizeConstraints(ImVec2(200, 140), ImVec2(FLT_MAX, FLT_MAX));
  // ImGui takes the window's identity from "###inspect" alone, so renaming the device or
  // inspecting another one changes the title but keeps the same window, with its place and size.
  const std::string title = "Inspect " + d->name + "###inspect";
  if (ImGui::Begin(title.c_str(), &open, ImGuiWindowFlags_NoSavedSettings)) {
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    // At least 64 each way, since ImGui reads a zero or negative child size as "fill what is left"
    // and not as a size.
    ImGui::BeginChild("inspect-body", ImVec2(std::max(avail.x, 64.0f), std::max(avail.y, 64.0f)), false,
                      ImGuiWindowFlags_HorizontalScrollbar);
    const TextStyles& t = text_styles();
    for (const InspectTable& table : inspect_tables(app.world, *app.inspect_target)) {
      if (t.body) ImGui::PushFont(t.body);
      ImGui::TextUnformatted(table.title.c_str());
      if (t.body) ImGui::PopFont();
      std::string text;
      for (const std::string& line : table.lines) {
        if (!text.empty()) text += '\n';
        text += line;
      }
      if (t.mono) ImGui::PushFont(t.mono);
      // All lines go out as one block in the fixed-width font, which keeps columns aligned, and
      // unformatted, so a percent sign in them is plain text.
      ImGui::TextUnformatted(text.data(), text.data() + text.size());
      if (t.mono) ImGui::PopFont();
      ImGui::Dummy(ImVec2(0, 8));
    }
    ImGui::EndChild();
  }
  ImGui::End();
  // `open` turns false when the title bar's close button is clicked; forgetting the target is what
  // closes the window.
  if (!open) app.inspect_target.reset();
}

}  // namespace qmx
