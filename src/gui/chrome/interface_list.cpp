/*
 * Draws interface names as selectable rows with ids from their positions; a click stores the name
 * in the selection, turns to the interface page and clears the other page's entry.
 */
#include "gui/chrome/interface_list.h"

#include <imgui.h>

namespace qmx {

void choose_interface(ConfigPageSelection& sel, const IfName& name) {
  sel.interface = name;
  sel.interface_page = true;
  sel.other_page.reset();
}

bool interface_list_ui(std::span<const IfName> names, ConfigPageSelection& sel) {
  bool clicked = false;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const IfName& name = names[i];
    ImGui::PushID(static_cast<int>(i));
    const bool selected = sel.interface == name;
    if (ImGui::Selectable(name.to_text().c_str(), selected)) {
      choose_interface(sel, name);
      clicked = true;
    }
    ImGui::PopID();
  }
  return clicked;
}

}  // namespace qmx
