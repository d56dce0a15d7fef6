#include "gui/app/app_windows.h"

#include <imgui.h>

#include "gui/app/app.h"
#include "gui/theme/theme.h"
#include "gui/theme/theme_colors.h"

namespace qmx {

namespace {

constexpr ImGuiWindowFlags kDialogFlags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                                          ImGuiWindowFlags_AlwaysAutoResize |
                                          ImGuiWindowFlags_NoSavedSettings;

void radio(const char* label, PortLabelMode mode, PortLabelMode& value) {
  if (ImGui::RadioButton(label, value == mode)) value = mode;
}

}  // namespace

void about_window_ui() {
  const TextStyles& t = text_styles();
  if (t.heading) ImGui::PushFont(t.heading);
  ImGui::TextUnformatted("Quillmesh");
  if (t.heading) ImGui::PopFont();
  for (const char* line : kAboutLines) ImGui::TextUnformatted(line);
  ImGui::Dummy(ImVec2(0, 8.0f));
  ImGui::TextUnformatted(kFontCredit);
}

void preferences_grid(bool* dark, Prefs& prefs) {
  ImGui::TableNextRow();
  ImGui::TableNextColumn();
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted("Theme");
  ImGui::TableNextColumn();
  if (ImGui::RadioButton("Light", !*dark)) *dark = false;
  ImGui::SameLine();
  if (ImGui::RadioButton("Dark", *dark)) *dark = true;

  ImGui::TableNextRow();
  ImGui::TableNextColumn();
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted("Port labels");
  ImGui::TableNextColumn();
  radio("On hover", PortLabelMode::OnHover, prefs.port_labels);
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("For the cables of the device or cable under the pointer");
  radio("Always", PortLabelMode::Always, prefs.port_labels);
  radio("Never", PortLabelMode::Never, prefs.port_labels);

  ImGui::TableNextRow();
  ImGui::TableNextColumn();
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted("Device labels");
  ImGui::TableNextColumn();
  ImGui::Checkbox("Model names", &prefs.model_names);
  ImGui::Checkbox("Device names", &prefs.device_names);
}

void preferences_window_ui(bool* dark, Prefs& prefs) {
  // 16 between the columns and 8 between the rows.
  ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(8.0f, 4.0f));
  if (ImGui::BeginTable("prefs", 2, ImGuiTableFlags_SizingFixedFit)) {
    preferences_grid(dark, prefs);
    ImGui::EndTable();
  }
  ImGui::PopStyleVar();
  ImGui::Dummy(ImVec2(0, 4.0f - ImGui::GetStyle().ItemSpacing.y));
  const TextStyles& t = text_styles();
  if (t.small) ImGui::PushFont(t.small);
  const Rgb w = theme_colors().text_weak;
  ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(w.r / 255.0f, w.g / 255.0f, w.b / 255.0f, 1.0f));
  ImGui::TextUnformatted("Saved for future sessions, not in network files.");
  ImGui::PopStyleColor();
  if (t.small) ImGui::PopFont();
}

bool settle_preferences(App& app, bool dark_before, const Prefs& prefs_before, bool dark_copy) {
  if (dark_copy != app.dark_theme) apply_theme(app, dark_copy, false);
  if (dark_copy == dark_before && app.prefs == prefs_before) return false;
  save_settings(app);
  return true;
}

void app_windows_ui(App& app) {
  if (app.show_about) {
    if (ImGui::Begin("About", &app.show_about, kDialogFlags)) about_window_ui();
    ImGui::End();
  }
  if (app.show_preferences) {
    const bool dark_before = app.dark_theme;
    const Prefs prefs_before = app.prefs;
    bool dark = app.dark_theme;
    ImVec2 pos(40.0f, 120.0f);
    if (app.canvas_rect) pos = ImVec2(app.canvas_rect->x + 24.0f, app.canvas_rect->y + 24.0f);
    ImGui::SetNextWindowPos(pos, ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Preferences###preferences", &app.show_preferences, kDialogFlags))
      preferences_window_ui(&dark, app.prefs);
    ImGui::End();
    settle_preferences(app, dark_before, prefs_before, dark);
  }
}

}  // namespace qmx
