// The window-level entry points of the device window's pages: each hands the
// window's device and its form to the page.
#include <imgui.h>

#include "gui/app/app.h"
#include "gui/device_tabs/form_widgets.h"
#include "gui/device_tabs/tab_pages.h"
#include "gui/device_tabs/tabs.h"
#include "gui/device_tabs/wireless_pages.h"
#include "gui/device_window/device_window.h"

namespace qmx {

void config_tab(App& app, DeviceWindow& win) {
  config_tab_page(app, win.device, win.config);
  // A thing with a wireless adapter joins Wi-Fi from its Config tab.
  const Device* d = app.world.devices.get(win.device);
  if (!d || d->kind != DeviceKind::Iot || !has_wireless_adapter(*d)) return;
  ImGui::Dummy(ImVec2(0, 8));
  ImGui::Separator();
  heading_text("Wireless");
  pc_wireless_page(app, win);
}
void ip_config_window(App& app, DeviceWindow& win) { ip_config_page(app, win.device, win.ip_config); }

}  // namespace qmx
