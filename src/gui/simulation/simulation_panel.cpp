#include "gui/simulation/simulation_panel.h"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "gui/app/app.h"
#include "gui/app/status.h"
#include "gui/app/time_advance.h"
#include "gui/app/widget_probe.h"
#include "gui/canvas/edit_ops.h"
#include "gui/canvas/simple_pdu.h"
#include "gui/theme/icons.h"
#include "gui/theme/theme.h"
#include "gui/theme/theme_colors.h"
#include "sim/kernel/event_rows.h"
#include "workspace/simulation.h"

namespace qmx {

namespace {

ImVec4 col(Rgb c) { return ImVec4(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f); }
ImU32 col32(Rgb c) { return IM_COL32(c.r, c.g, c.b, 255); }

void after_step(App& app, StepResult r) {
  if (r == StepResult::NoEvent) show_status(app, app.gui_now, kNoMoreEvents);
}

void event_table(App& app) {
  const ThemeColors& c = theme_colors();
  SimulationPanel& sp = app.simpanel;
  const auto& records = app.world.trace.records;
  ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(5, 2));
  if (!ImGui::BeginTable("events", 5, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit)) {
    ImGui::PopStyleVar();
    return;
  }
  ImGui::TableNextRow();
  for (const char* h : {"Vis.", "Time (s)", "Last Device", "At Device", "Type"}) {
    ImGui::TableNextColumn();
    ImGui::TextColored(col(c.text_weak), "%s", h);
  }
  // Only the rows in view are laid out; what shows is the same as laying out
  // every row.
  ImGuiListClipper clipper;
  clipper.Begin(static_cast<int>(app.event_rows.size()));
  while (clipper.Step()) {
    for (int r = clipper.DisplayStart; r < clipper.DisplayEnd; ++r) {
      const TraceRecord& rec = records[app.event_rows[static_cast<std::size_t>(r)]];
      ImGui::TableNextRow();
      ImGui::TableNextColumn();
      const ImVec2 p = ImGui::GetCursorScreenPos();
      ImGui::Dummy(ImVec2(12, 12));
      if (static_cast<std::size_t>(r) + 1 == app.event_rows.size())
        ImGui::GetWindowDrawList()->AddCircleFilled(ImVec2(p.x + 6, p.y + 6), 5.0f, col32(c.accent));
      ImGui::TableNextColumn();
      ImGui::TextUnformatted(event_time_text(rec.time).c_str());
      ImGui::TableNextColumn();
      ImGui::TextUnformatted(last_device_text(rec).c_str());
      ImGui::TableNextColumn();
      ImGui::TextUnformatted(rec.device_name.c_str());
      ImGui::TableNextColumn();
      ImGui::PushID(static_cast<int>(rec.seq & 0x7fffffff));
      ImGui::PushStyleColor(ImGuiCol_Button, col(pdu_kind_color(rec.kind)));
      ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1, 1, 1, 1));
      ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 4.0f);
      if (ImGui::SmallButton(std::string(pdu_kind_name(rec.kind)).c_str())) sp.inspected = rec.seq;
      ImGui::PopStyleVar();
      ImGui::PopStyleColor(2);
      // After the button's white text is popped: the hover box takes the
      // theme's text colour.
      if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", rec.summary().c_str());
      ImGui::PopID();
      if (r == 0) mark_widget("event:first-type");
    }
  }
  ImGui::EndTable();
  ImGui::PopStyleVar();
}

void filters_section(App& app) {
  SimulationPanel& sp = app.simpanel;
  if (!ImGui::CollapsingHeader("Event List Filters")) return;
  mark_widget("sim:filters");
  const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
  for (std::size_t i = 0; i < kPduKindCount; ++i) {
    bool on = sp.filters.test(i);
    const std::string name(kPduKindNames[i]);
    if (ImGui::Checkbox(name.c_str(), &on)) sp.filters.set(i, on);
    mark_widget("filter:", name);
    const float next = ImGui::GetItemRectMax().x + ImGui::GetStyle().ItemSpacing.x + 90.0f;
    if (i + 1 < kPduKindCount && next < right) ImGui::SameLine();
  }
  if (ImGui::Button("Show all")) sp.filters = all_pdu_kinds();
  mark_widget("sim:show-all");
  ImGui::SameLine();
  if (ImGui::Button("Hide all")) sp.filters.reset();
  mark_widget("sim:hide-all");
}

}  // namespace

void forward_step(App& app) {
  after_step(app, step_to_next_event(app.simpanel, app.world, app.extras.pdus, kFrameEventBudget));
}

void back_step(App& app) {
  if (step_back(app.simpanel, app.world, app.extras.pdus)) reset_edit_state(app);
}

std::optional<double> sim_mode_tick(App& app, double dt) {
  SimulationPanel& sp = app.simpanel;
  // A Forward that spent its budget goes on where it stopped.
  if (sp.step_until) forward_step(app);
  const SimTick t = sim_tick(sp, static_cast<float>(dt));
  if (t.step) forward_step(app);
  if (sp.step_until) return kBusyRepaintSeconds;
  if (t.repaint) return kRealtimeRepaintSeconds;
  return std::nullopt;
}

void collect_event_rows(App& app) {
  collect_event_positions(app.world.trace, app.simpanel.first_seq, app.simpanel.filters, app.event_cache,
                          app.event_rows);
}

void simulation_panel(App& app) {
  SimulationPanel& sp = app.simpanel;
  const ThemeColors& c = theme_colors();
  const TextStyles& t = text_styles();
  const std::size_t count = app.event_rows.size();
  if (t.heading) ImGui::PushFont(t.heading);
  ImGui::TextUnformatted("Simulation Panel");
  if (t.heading) ImGui::PopFont();
  ImGui::Dummy(ImVec2(0, 8));
  ImGui::TextUnformatted("Event List");
  const float list_h = std::max(ImGui::GetContentRegionAvail().y - 250.0f, 120.0f);
  ImGui::PushStyleColor(ImGuiCol_ChildBg, col(c.base_alt));
  ImGui::PushStyleVar(ImGuiStyleVar_ChildRounding, 6.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(6, 6));
  if (ImGui::BeginChild("event-list", ImVec2(0, list_h), false, ImGuiWindowFlags_AlwaysUseWindowPadding)) {
    const bool at_end = ImGui::GetScrollY() >= ImGui::GetScrollMaxY();
    event_table(app);
    // Scrolled to the end, the list follows new rows.
    if (at_end) ImGui::SetScrollHereY(1.0f);
  }
  ImGui::EndChild();
  ImGui::PopStyleVar(2);
  ImGui::PopStyleColor();
  mark_widget("sim:event-list");
  ImGui::Dummy(ImVec2(0, 8));

  if (icon_button("step-back", "Back: undo the last step", false, 34).clicked) back_step(app);
  mark_widget("sim:back");
  ImGui::SameLine();
  const bool playing = sp.auto_play;
  if (icon_button(playing ? "pause" : "play", playing ? "Pause" : "Auto Capture / Play", playing, 34).clicked)
    sp.auto_play = !sp.auto_play;
  mark_widget("sim:play");
  ImGui::SameLine();
  if (icon_button("step-forward", "Capture / Forward: one step", false, 34).clicked) forward_step(app);
  mark_widget("sim:forward");
  ImGui::SameLine();
  ImGui::AlignTextToFramePadding();
  ImGui::Text("%zu event(s)", count);
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted("Play speed");
  ImGui::SameLine();
  ImGui::SetNextItemWidth(-1);
  ImGui::SliderFloat("##rate", &sp.rate, 0.5f, 10.0f, "%.1f");
  sp.rate = std::clamp(sp.rate, 0.5f, 10.0f);
  ImGui::Dummy(ImVec2(0, 4));
  filters_section(app);
  if (ImGui::Button("Reset Simulation")) reset_simulation(sp, app.world);
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("Clear the event list (the network keeps its state)");
  mark_widget("sim:reset");
}

}  // namespace qmx
