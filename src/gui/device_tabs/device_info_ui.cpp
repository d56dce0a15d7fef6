// The device information page: label lines in two tones and the interface
// table, for the device tooltips of the canvas and the Workspace List.
#include <imgui.h>

#include "gui/app/app.h"
#include "gui/app/widget_probe.h"
#include "gui/device_tabs/device_info.h"
#include "gui/device_tabs/form_widgets.h"
#include "gui/device_tabs/tab_pages.h"
#include "gui/theme/theme.h"

namespace qmx {

namespace {

// Label and value come out as one line in two colours, since SameLine(0, 0) puts the value right
// behind the colon with no gap. The mono face may be null; push and pop are then both skipped, or
// ImGui's font stack would lose its balance.
void two_tone_line(const ThemeColors& c, const std::string& label, const std::string& value) {
  ImFont* mono = text_styles().mono;
  if (mono) ImGui::PushFont(mono);
  ImGui::PushStyleColor(ImGuiCol_Text, to_imcolor(c.text_weak));
  ImGui::TextUnformatted((label + ": ").c_str());
  ImGui::PopStyleColor();
  ImGui::SameLine(0, 0);
  ImGui::PushStyleColor(ImGuiCol_Text, to_imcolor(c.text));
  ImGui::TextUnformatted(value.c_str());
  ImGui::PopStyleColor();
  if (mono) ImGui::PopFont();
}

void interface_table(const World& world, DeviceKey dev, const ThemeColors& c) {
  const std::vector<InfoRow> rows = device_info_rows(world, dev);
  const std::vector<std::string> header = device_info_header(world, dev, rows);
  // One interface with layer 3 is enough to ask for the address cells in every row, so this is
  // settled over all rows before the first is drawn.
  bool addresses = false;
  for (const InfoRow& r : rows) addresses = addresses || r.l3.has_value();
  // "grid" is the same table id for each device; the key pushed here keeps two devices' tables
  // apart.
  push_key_id("tip", dev);
  ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(8, 1));
  // EndTable may only follow a BeginTable that returned true, while the style and the ids pushed
  // above are popped in either case.
  if (ImGui::BeginTable("grid", static_cast<int>(header.size()), ImGuiTableFlags_SizingFixedFit)) {
    ImFont* mono = text_styles().mono;
    if (mono) ImGui::PushFont(mono);
    ImGui::TableNextRow();
    ImGui::PushStyleColor(ImGuiCol_Text, to_imcolor(c.text_weak));
    for (const std::string& h : header) {
      ImGui::TableNextColumn();
      ImGui::TextUnformatted(h.c_str());
    }
    ImGui::PopStyleColor();
    for (const InfoRow& r : rows) {
      ImGui::TableNextRow();
      for (const std::string& cell : device_info_cells(world, dev, r, addresses)) {
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(cell.c_str());
      }
    }
    if (mono) ImGui::PopFont();
    ImGui::EndTable();
  }
  ImGui::PopStyleVar();
  pop_key_id();
}

}  // namespace

// A key whose device is gone draws nothing, and the lookup of its name at the end relies on this
// test.
void device_info_page(App& app, DeviceKey dev) {
  if (!app.world.devices.contains(dev)) return;
  const ThemeColors& c = theme_colors(is_dark_theme());
  for (const auto& [label, value] : device_info_lines(app.world, dev, app.model_names)) {
    if (!label.empty()) {
      two_tone_line(c, label, value);
      mark_widget("info:", label);
      if (widget_probe_enabled()) mark_widget("info-line:", label + ": " + value);
      continue;
    }
    ImGui::Dummy(ImVec2(0, 8));
    interface_table(app.world, dev, c);
    ImGui::Dummy(ImVec2(0, 8));
  }
  mark_widget("info:", app.world.device(dev).name);
}

}  // namespace qmx
