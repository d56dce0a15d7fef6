// The toolkit's side of the "Add device" menu.
#include <imgui.h>

#include <string>

#include "gui/canvas/add_device.h"

namespace qmx {

void add_device_menu_ui(App& app) {
  for (PaletteCategory c : kAddDeviceCategories) {
    const std::string title(palette_category_label(c));
    if (!ImGui::BeginMenu(title.c_str())) continue;
    for (const PaletteEntry* e : palette_entries_of(c)) {
      ImGui::PushID(e->id.c_str());
      // A menu item closes the whole menu once clicked.
      if (ImGui::MenuItem(tile_name(app, *e).c_str())) (void)add_device_from_menu(app, e->id);
      ImGui::PopID();
    }
    ImGui::EndMenu();
  }
}

}  // namespace qmx
