/*
 * Caps the log of typed commands, filters it by device, turns it into text and draws it as a
 * window. In each frame that the window shows its contents, it collects pointers to the entries
 * the filter lets through and gives that one row list to the toolbar and then to the table. The
 * pointers lead into app.command_log itself, so they hold until the log is next appended to or
 * cleared. A filter picked in the toolbar therefore shows in the table one frame later. Copied
 * text goes back to the caller through the optional clipboard string.
 */
#include "gui/simulation/command_log.h"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "gui/app/app.h"
#include "gui/app/view_commands.h"
#include "gui/app/widget_probe.h"
#include "gui/theme/theme.h"
#include "gui/theme/theme_colors.h"

namespace qmx {

namespace {

ImVec4 col(Rgb c) { return ImVec4(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f); }

// Without a monospace face the text is drawn in the current font. Each push has a pop under the
// same condition, which keeps ImGui's font and colour stacks balanced.
void mono_text(const std::string& text, std::optional<Rgb> color = std::nullopt) {
  const TextStyles& t = text_styles();
  if (t.mono) ImGui::PushFont(t.mono);
  if (color) ImGui::PushStyleColor(ImGuiCol_Text, col(*color));
  ImGui::TextUnformatted(text.c_str());
  if (color) ImGui::PopStyleColor();
  if (t.mono) ImGui::PopFont();
}

void toolbar(App& app, const std::vector<const CommandLogEntry*>& rows, std::optional<std::string>& clipboard) {
  const std::string shown = app.command_log_filter ? *app.command_log_filter : std::string("All devices");
  ImGui::SetNextItemWidth(160);
  if (ImGui::BeginCombo("##log-device", shown.c_str())) {
    if (ImGui::Selectable("All devices", !app.command_log_filter)) app.command_log_filter.reset();
    for (const std::string& name : command_log_devices(app.command_log)) {
      // The name is pushed as an ID so that a device that happens to be called "All devices" does
      // not collide with the entry above.
      ImGui::PushID(name.c_str());
      if (ImGui::Selectable(name.c_str(), app.command_log_filter == name)) app.command_log_filter = name;
      ImGui::PopID();
    }
    ImGui::EndCombo();
  }
  mark_widget("log:device");
  ImGui::SameLine();
  ImGui::BeginDisabled(rows.empty());
  if (ImGui::Button("Copy")) clipboard = command_log_copy_text(rows);
  ImGui::EndDisabled();
  // A disabled item does not normally count as hovered; the flag lets the tooltip explain the
  // greyed button too.
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
    ImGui::SetTooltip("Copy the log as text (tab-separated, pastes into a spreadsheet)");
  mark_widget("log:copy");
  ImGui::SameLine();
  // Clear depends on the whole log and Copy on the filtered rows: when the filter matches nothing,
  // Copy is grey while Clear still works.
  ImGui::BeginDisabled(app.command_log.empty());
  if (ImGui::Button("Clear")) clear_command_log(app);
  ImGui::EndDisabled();
  mark_widget("log:clear");
}

}  // namespace

void append_command_log(std::vector<CommandLogEntry>& log, CommandLogEntry entry) {
  log.push_back(std::move(entry));
  // The surplus goes from the front, the oldest entries first. A log that was exactly at the limit
  // grows by one and loses one. Both the push and the erase can invalidate row pointers collected
  // earlier.
  if (log.size() > kCommandLogLimit)
    log.erase(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(log.size() - kCommandLogLimit));
}

std::vector<const CommandLogEntry*> collect_visible_log_rows(const std::vector<CommandLogEntry>& log,
                                                             const std::optional<std::string>& filter) {
  std::vector<const CommandLogEntry*> out;
  out.reserve(log.size());
  for (const CommandLogEntry& e : log)
    if (!filter || e.device == *filter) out.push_back(&e);
  return out;
}

std::vector<std::string> command_log_devices(const std::vector<CommandLogEntry>& log) {
  std::vector<std::string> names;
  for (const CommandLogEntry& e : log) names.push_back(e.device);
  // std::unique drops only neighbouring duplicates, so the sort has to come first: S1, R1, S1
  // becomes R1, S1, S1 and then R1, S1.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

std::string command_log_copy_text(const std::vector<const CommandLogEntry*>& rows) {
  std::string out = "Time\tDevice\tPrompt\tCommand\n";
  for (const CommandLogEntry* e : rows)
    out += format_sim_time(e->time_us) + "\t" + e->device + "\t" + e->prompt + "\t" + e->command + "\n";
  return out;
}

void clear_command_log(App& app) {
  app.command_log.clear();
  // A filter left on a device would hide the commands that other devices log after the clear.
  app.command_log_filter.reset();
}

void command_log_window(App& app, std::optional<std::string>& clipboard_text) {
  if (!app.show_command_log) return;
  float left = 600.0f, top = 120.0f;
  if (app.canvas_rect) {
    const Rect& r = *app.canvas_rect;
    // 664 is the window's width of 640 plus a margin of 24. A canvas at x 200 and 1000 wide puts
    // the window at 536; one narrower than 664 puts it at the canvas's left edge.
    left = std::max(r.x + r.w - 664.0f, r.x);
    top = r.y + 24.0f;
  }
  ImGui::SetNextWindowPos(ImVec2(left, top), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(640, 380), ImGuiCond_FirstUseEver);
  bool open = true;
  if (ImGui::Begin("IOS Command Log###ios-command-log", &open)) {
    const std::vector<const CommandLogEntry*> rows = collect_visible_log_rows(app.command_log, app.command_log_filter);
    toolbar(app, rows, clipboard_text);
    ImGui::Dummy(ImVec2(0, 4));
    const ThemeColors& c = theme_colors();
    const TextStyles& t = text_styles();
    // This asks the log and not rows, and does so after the toolbar: if Clear was just pressed,
    // rows still points at entries that are gone, and this branch keeps the table from reading
    // them.
    if (app.command_log.empty()) {
      ImGui::TextColored(col(c.text_weak), "%s",
                         "Commands typed into a router or switch (CLI tab, console, Telnet or SSH, or the Config "
                         "tab) appear here.");
    } else if (ImGui::BeginTable("log-table", 4,
                                 ImGuiTableFlags_RowBg | ImGuiTableFlags_ScrollY | ImGuiTableFlags_SizingFixedFit)) {
      ImGui::TableSetupScrollFreeze(0, 1);
      ImGui::TableSetupColumn("Time", ImGuiTableColumnFlags_WidthFixed, 84);
      ImGui::TableSetupColumn("Device", ImGuiTableColumnFlags_WidthFixed, 110);
      ImGui::TableSetupColumn("Prompt", ImGuiTableColumnFlags_WidthFixed, 150);
      ImGui::TableSetupColumn("Command", ImGuiTableColumnFlags_WidthStretch);
      // The header and every row are one line of monospace text plus 6 high.
      const float row_h = (t.mono ? t.mono->FontSize : ImGui::GetTextLineHeight()) + 6.0f;
      ImGui::TableNextRow(ImGuiTableRowFlags_Headers, row_h);
      for (int column = 0; column < 4; ++column) {
        ImGui::TableSetColumnIndex(column);
        ImGui::TableHeader(ImGui::TableGetColumnName(column));
      }
      // Read before the rows are laid out, so it tells where the learner had scrolled to.
      // Scrolling up stops the list from following new commands; returning to the end starts it
      // again.
      const bool at_end = ImGui::GetScrollY() >= ImGui::GetScrollMaxY();
      ImGuiListClipper clipper;
      clipper.Begin(static_cast<int>(rows.size()));
      while (clipper.Step())
        for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
          const CommandLogEntry& e = *rows[static_cast<std::size_t>(i)];
          ImGui::TableNextRow(0, row_h);
          ImGui::TableNextColumn();
          mono_text(format_sim_time(e.time_us));
          // The number is the row's position among the filtered rows, not in the whole log.
          mark_widget("log-row:", std::to_string(i));
          ImGui::TableNextColumn();
          ImGui::TextUnformatted(e.device.c_str());
          ImGui::TableNextColumn();
          mono_text(e.prompt, c.text_weak);
          ImGui::TableNextColumn();
          mono_text(e.command);
        }
      if (at_end) ImGui::SetScrollHereY(1.0f);
      ImGui::EndTable();
    }
  }
  // End is called even when Begin returned false, as ImGui requires.
  ImGui::End();
  if (!open) app.show_command_log = false;
}

}  // namespace qmx
