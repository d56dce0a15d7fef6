#include "gui/chrome/menu_bar.h"

#include <imgui.h>

#include <optional>
#include <string>

#include "gui/app/app.h"
#include "gui/app/widget_probe.h"
#include "gui/chrome/menu_model.h"

namespace qmx {

void menu_bar_ui(App& app, FrameServices& services, double now, FrameRequests& requests) {
  auto rows = menu_rows();
  for (Menu m : kMenus) {
    const std::string title(menu_title(m));
    const bool open = ImGui::BeginMenu(title.c_str());
    mark_widget("menu:", title);
    if (!open) continue;
    // The click is applied after the menu is drawn, so every entry of this
    // frame shows the state the frame began with.
    std::optional<MenuEntry> clicked;
    for (const MenuRow& row : rows) {
      if (row.menu != m) continue;
      if (row.kind == EntryKind::Separator) {
        ImGui::Separator();
        continue;
      }
      const bool enabled = menu_entry_enabled(app, row.entry);
      const bool checked = menu_entry_checked(app, row.entry);
      if (row.kind == EntryKind::Checkbox) {
        // A real box, drawn empty when off (a menu item shows only a tick).
        ImGui::BeginDisabled(!enabled);
        bool box = checked;
        if (ImGui::Checkbox(row.label, &box)) {
          clicked = row.entry;
          ImGui::CloseCurrentPopup();
        }
        ImGui::EndDisabled();
      } else if (ImGui::MenuItem(row.label, row.shortcut, checked, enabled)) {
        clicked = row.entry;
      }
      mark_widget("menu-entry:", row.label);
      if (row.hover != nullptr && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", row.hover);
    }
    ImGui::EndMenu();
    if (clicked) activate_menu_entry(app, *clicked, services, now, requests);
  }
}

}  // namespace qmx
