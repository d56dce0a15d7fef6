// The Traffic Generator drawn with ImGui: the form grid, the buttons, the
// error line and the log.
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <string>

#include "gui/app/app.h"
#include "gui/app/widget_probe.h"
#include "gui/desktop/traffic_generator.h"
#include "gui/device_window/device_window.h"
#include "gui/theme/theme_colors.h"

namespace qmx {

namespace {

ImVec4 rgb(int r, int g, int b) { return ImVec4(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f); }

// Starts a new row, writes the label in the first column and leaves the cursor in the second,
// where the caller draws the control.
void label_cell(const char* text) {
  ImGui::TableNextRow();
  ImGui::TableNextColumn();
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted(text);
  ImGui::TableNextColumn();
}

void field(const char* id, const char* hint, std::string& text, float width) {
  ImGui::SetNextItemWidth(width);
  ImGui::InputTextWithHint(id, hint, &text);
}

}  // namespace

// Draws the form, the buttons and the log for one device window. The fields edit the generator's
// strings directly, and nothing is parsed until Send.
void traffic_generator_app(App& app, DeviceWindow& win) {
  TrafficGenerator& tg = win.traffic;
  const bool dark = is_dark_theme();
  const auto& apps = traffic_applications();
  // Bound before the combo is drawn, so after a new choice the rows below still follow the
  // previous application for the rest of this frame.
  const TrafficApplication& chosen = apps[tg.application < apps.size() ? tg.application : 0];
  ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(8.0f, 2.0f));
  if (ImGui::BeginTable(device_widget_id("tg-form", win.device).c_str(), 2, ImGuiTableFlags_SizingFixedFit)) {
    label_cell("Application");
    ImGui::SetNextItemWidth(180.0f);
    // ImGui wants a null-terminated string, which a string_view does not promise.
    const std::string chosen_name(chosen.name);
    if (ImGui::BeginCombo(("##" + device_widget_id("tg-app", win.device)).c_str(), chosen_name.c_str())) {
      for (std::size_t i = 0; i < apps.size(); ++i) {
        const std::string name(apps[i].name);
        if (ImGui::Selectable(name.c_str(), i == tg.application)) tg.choose_application(i);
      }
      ImGui::EndCombo();
    }
    label_cell("Protocol");
    const std::string transport(transport_text(chosen.transport));
    ImGui::TextUnformatted(transport.c_str());
    label_cell("Destination IP Address");
    field("##tg-dst", "192.168.1.20", tg.destination, 180.0f);
    if (chosen.transport != TrafficProtocol::Icmp) {
      label_cell("Source Port");
      field("##tg-sport", "auto", tg.source_port, 100.0f);
      label_cell("Destination Port");
      // Shows the port build_spec falls back on when the field is empty. The custom applications
      // have none, so their hint is blank.
      const std::string hint = chosen.port ? std::to_string(*chosen.port) : std::string();
      field("##tg-dport", hint.c_str(), tg.destination_port, 100.0f);
    }
    label_cell("TTL");
    field("##tg-ttl", "", tg.ttl, 100.0f);
    if (chosen.transport == TrafficProtocol::Tcp) {
      label_cell("Sequence Number");
      field("##tg-seq", "", tg.sequence, 100.0f);
    } else {
      label_cell("Size (bytes)");
      field("##tg-size", "", tg.size, 100.0f);
    }
    label_cell("Simulation Settings");
    // The explicit width is needed because a Selectable otherwise spans the space available,
    // leaving no room for the controls on the same row.
    if (ImGui::Selectable("Single Shot", !tg.periodic, 0, ImVec2(ImGui::CalcTextSize("Single Shot").x, 0)))
      tg.periodic = false;
    ImGui::SameLine();
    if (ImGui::Selectable("Periodic", tg.periodic, 0, ImVec2(ImGui::CalcTextSize("Periodic").x, 0)))
      tg.periodic = true;
    ImGui::SameLine();
    // The interval keeps its text while greyed out; build_spec reads it only for a periodic flow.
    ImGui::BeginDisabled(!tg.periodic);
    field("##tg-interval", "", tg.interval, 48.0f);
    ImGui::EndDisabled();
    ImGui::SameLine();
    ImGui::TextUnformatted("seconds");
    ImGui::EndTable();
  }
  ImGui::PopStyleVar();

  if (ImGui::Button("Send")) tg.send(app.world, win.device);
  mark_widget("tg:", "Send");
  ImGui::SameLine();
  // Tested after Send has run, so a flow started in this frame can be stopped at once.
  ImGui::BeginDisabled(!tg.job);
  if (ImGui::Button("Stop")) tg.stop(app.world);
  ImGui::EndDisabled();
  ImGui::SameLine();
  ImGui::BeginDisabled(tg.log.empty());
  if (ImGui::Button("Clear")) tg.clear();
  ImGui::EndDisabled();
  if (tg.job) {
    ImGui::SameLine();
    ImGui::TextColored(dark ? rgb(63, 191, 111) : rgb(31, 157, 85), "Running\u2026");
  }
  // The message goes through "%s" so that a percent sign in it is not taken as a format.
  if (tg.error) ImGui::TextColored(dark ? rgb(240, 84, 92) : rgb(209, 36, 47), "%s", tg.error->c_str());

  const float line = ImGui::GetTextLineHeightWithSpacing();
  // The box grows with the log up to 160 pixels. With 17-pixel lines, 3 entries give 59 and 9
  // entries would give 161, cut to 160. An empty log gives only 8, which the max below raises to
  // one line.
  const float height = std::min(160.0f, line * static_cast<float>(tg.log.size()) + 8.0f);
  if (ImGui::BeginChild(device_widget_id("tg-log", win.device).c_str(), ImVec2(0.0f, std::max(height, line)), true)) {
    for (const std::string& l : tg.log) ImGui::TextUnformatted(l.c_str());
  }
  // Called even when BeginChild returns false, as ImGui requires.
  ImGui::EndChild();
}

}  // namespace qmx
