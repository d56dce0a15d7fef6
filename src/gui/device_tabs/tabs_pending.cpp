// Plain bodies of the window-level entry points until the device window
// record lands; tabs_window.cpp replaces this file then.
#include <imgui.h>

#include "gui/device_tabs/tabs.h"

namespace qmx {

void config_tab(App&, DeviceWindow&) { ImGui::TextUnformatted("Config"); }
void ip_config_window(App&, DeviceWindow&) { ImGui::TextUnformatted("IP Configuration"); }

}  // namespace qmx
