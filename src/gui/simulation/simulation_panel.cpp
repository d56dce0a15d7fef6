#include "gui/simulation/simulation_panel.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "gui/app/app.h"
#include "gui/app/status.h"
#include "gui/app/time_advance.h"
#include "gui/app/widget_probe.h"
#include "gui/canvas/simple_pdu.h"
#include "gui/device_tabs/form_widgets.h"
#include "gui/drawing/style_bar.h"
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
  if (r != StepResult::NoEvent) return;
  show_status(app, app.gui_now, app.simpanel.step_hidden > 0 ? kEventsHidden : kNoMoreEvents);
}

// The Type button: the kind's name in white on the kind's colour. It is at
// most `room` wide; a name that would need more is cut with "…".
bool type_button(std::string_view name, float room) {
  const ImVec2 pad(ImGui::GetStyle().FramePadding.x, 0.0f);
  const ImVec2 ts = ImGui::CalcTextSize(name.data(), name.data() + name.size());
  const float w = std::max(std::min(ts.x + pad.x * 2.0f, room), 1.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, pad);
  const bool clicked = ImGui::ButtonEx("##type", ImVec2(w, ts.y), ImGuiButtonFlags_AlignTextBaseLine);
  ImGui::PopStyleVar();
  const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
  const float right = std::max(b.x - pad.x, a.x + pad.x + 1.0f);
  ImGui::RenderTextEllipsis(ImGui::GetWindowDrawList(), ImVec2(a.x + pad.x, a.y), ImVec2(right, b.y), right,
                            right, name.data(), name.data() + name.size(), &ts);
  return clicked;
}

// The widths of the event table's columns for the room the list has. The
// Type button never leaves the list: the names share what the fixed
// columns leave and are cut with "…"; where even a cut name has no room,
// the columns give way in this order: Last Device, Time, Vis., At Device.
struct EventColumns {
  bool vis = true, time = true, last = true, at = true;
  float vis_w = 0, time_w = 0, type_w = 0;
};

EventColumns event_columns(float room, const std::string& newest_time) {
  const float pad = ImGui::GetStyle().CellPadding.x * 2.0f;
  EventColumns e;
  e.vis_w = std::max(12.0f, ImGui::CalcTextSize("Vis.").x);
  e.time_w = std::max(ImGui::CalcTextSize("Time (s)").x, ImGui::CalcTextSize(newest_time.c_str()).x);
  for (std::string_view k : kPduKindNames)
    e.type_w = std::max(e.type_w, ImGui::CalcTextSize(k.data(), k.data() + k.size()).x);
  e.type_w = std::max(e.type_w + ImGui::GetStyle().FramePadding.x * 2.0f, ImGui::CalcTextSize("Type").x);
  const float name_w = ImGui::CalcTextSize("W\u2026").x;
  auto needed = [&] {
    float n = e.type_w + pad;
    if (e.vis) n += e.vis_w + pad;
    if (e.time) n += e.time_w + pad;
    if (e.last) n += name_w + pad;
    if (e.at) n += name_w + pad;
    return n;
  };
  for (bool* give_way : {&e.last, &e.time, &e.vis, &e.at}) {
    if (needed() <= room) break;
    *give_way = false;
  }
  e.type_w = std::min(e.type_w, std::max(room - pad, 1.0f));
  return e;
}

void event_table(App& app) {
  const ThemeColors& c = theme_colors();
  SimulationPanel& sp = app.simpanel;
  const auto& records = app.world.trace.records;
  ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(5, 2));
  const std::string newest_time =
      app.event_rows.empty() ? std::string() : event_time_text(records[app.event_rows.back()].time);
  const EventColumns cols = event_columns(ImGui::GetContentRegionAvail().x, newest_time);
  if (!ImGui::BeginTable("events", 5, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit)) {
    ImGui::PopStyleVar();
    return;
  }
  auto hidden = [](bool shown) {
    return shown ? ImGuiTableColumnFlags_None : ImGuiTableColumnFlags_Disabled;
  };
  ImGui::TableSetupColumn("Vis.", ImGuiTableColumnFlags_WidthFixed | hidden(cols.vis), cols.vis_w);
  ImGui::TableSetupColumn("Time (s)", ImGuiTableColumnFlags_WidthFixed | hidden(cols.time), cols.time_w);
  ImGui::TableSetupColumn("Last Device", ImGuiTableColumnFlags_WidthStretch | hidden(cols.last), 1.0f);
  ImGui::TableSetupColumn("At Device", ImGuiTableColumnFlags_WidthStretch | hidden(cols.at), 1.0f);
  ImGui::TableSetupColumn("Type", ImGuiTableColumnFlags_WidthFixed, cols.type_w);
  ImGui::TableNextRow();
  ImGui::PushStyleColor(ImGuiCol_Text, col(c.text_weak));
  for (const char* h : {"Vis.", "Time (s)", "Last Device", "At Device", "Type"}) {
    ImGui::TableNextColumn();
    clipped_text(h);
  }
  ImGui::PopStyleColor();
  // Only the rows in view are laid out; what shows is the same as laying out
  // every row.
  ImGuiListClipper clipper;
  clipper.Begin(static_cast<int>(app.event_rows.size()));
  while (clipper.Step()) {
    for (int r = clipper.DisplayStart; r < clipper.DisplayEnd; ++r) {
      const TraceRecord& rec = records[app.event_rows[static_cast<std::size_t>(r)]];
      const bool newest = static_cast<std::size_t>(r) + 1 == app.event_rows.size();
      ImGui::TableNextRow();
      ImGui::TableNextColumn();
      const ImVec2 p = ImGui::GetCursorScreenPos();
      ImGui::Dummy(ImVec2(12, 12));
      if (newest && cols.vis)
        ImGui::GetWindowDrawList()->AddCircleFilled(ImVec2(p.x + 6, p.y + 6), 5.0f, col32(c.accent));
      ImGui::TableNextColumn();
      ImGui::TextUnformatted(event_time_text(rec.time).c_str());
      ImGui::TableNextColumn();
      clipped_text(last_device_text(rec));
      ImGui::TableNextColumn();
      clipped_text(rec.device_name);
      if (newest && cols.at) mark_widget("event:last-at");
      ImGui::TableNextColumn();
      ImGui::PushID(static_cast<int>(rec.seq & 0x7fffffff));
      // Hovered and pressed, the button darkens its own colour: the theme's
      // light hover fill would leave the white name all but unreadable.
      const Rgb fill = pdu_kind_color(rec.kind);
      ImGui::PushStyleColor(ImGuiCol_Button, col(fill));
      ImGui::PushStyleColor(ImGuiCol_ButtonHovered, col(mix_color(fill, 0, 0.18f)));
      ImGui::PushStyleColor(ImGuiCol_ButtonActive, col(mix_color(fill, 0, 0.3f)));
      ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1, 1, 1, 1));
      ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 4.0f);
      if (type_button(pdu_kind_name(rec.kind), ImGui::GetContentRegionAvail().x)) sp.inspected = rec.seq;
      if (newest) mark_widget("event:last-type");
      ImGui::PopStyleVar();
      ImGui::PopStyleColor(4);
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

// True in the frame the section is opened.
bool filters_section(App& app) {
  SimulationPanel& sp = app.simpanel;
  const bool open = ImGui::CollapsingHeader("Event List Filters");
  const bool opened = open && ImGui::IsItemToggledOpen();
  mark_widget("sim:filters");
  if (!open) return false;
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
  return opened;
}

}  // namespace

void forward_step(App& app) {
  follow_network_edits(app.simpanel, app.dirty.network_edits());
  after_step(app, step_to_next_event(app.simpanel, app.world, app.extras.pdus, kFrameEventBudget));
}

void back_step(App& app) {
  follow_network_edits(app.simpanel, app.dirty.network_edits());
  if (!step_back(app.simpanel, app.world, app.extras.pdus)) return;
  // The network that came back holds every edit made so far (an edit starts
  // the history afresh), so the undo and redo steps still fit it and stay
  // the way to take an edit back.
  app.selection.clear();
  app.history.drag_origins.reset();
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
  // The list leaves room for what comes under it, as tall as it was in the
  // last frame: with the filters open it gives up height so that their
  // buttons and "Reset Simulation" stay in the panel.
  const ImGuiID below_id = ImGui::GetID("below-list");
  const float avail = ImGui::GetContentRegionAvail().y;
  const float below = ImGui::GetStateStorage()->GetFloat(below_id, 0.0f);
  const float list_h = std::max(avail - std::max(250.0f, below), 120.0f);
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
  const float below_top = ImGui::GetCursorPosY();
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
  const bool filters_opened = filters_section(app);
  if (ImGui::Button("Reset Simulation")) reset_simulation(sp, app.world);
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("Clear the event list (the network keeps its state)");
  mark_widget("sim:reset");
  ImGui::GetStateStorage()->SetFloat(below_id, ImGui::GetCursorPosY() - below_top);
  // A panel too short for the opened section scrolls to its end.
  if (filters_opened) ImGui::SetScrollHereY(1.0f);
}

}  // namespace qmx
