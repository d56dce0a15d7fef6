// Plain bodies of the device window's pages until each page lands.
#include <imgui.h>

#include "gui/device_tabs/tab_forms.h"
#include "gui/device_tabs/tabs.h"

namespace qmx {

IpConfigForm IpConfigForm::load(const World&, DeviceKey) { return {}; }
ConfigTabForms ConfigTabForms::load(const World&, DeviceKey) { return {}; }

void physical_tab_ui(App&, DeviceKey) { ImGui::TextUnformatted("Physical"); }
void config_tab(App&, DeviceWindow&) { ImGui::TextUnformatted("Config"); }
void ip_config_window(App&, DeviceWindow&) { ImGui::TextUnformatted("IP Configuration"); }

}  // namespace qmx
