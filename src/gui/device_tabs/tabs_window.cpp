// The window-level entry points of the device window's pages: each hands the
// window's device and its form to the page.
#include <imgui.h>

#include "gui/app/app.h"
#include "gui/device_tabs/iot_pages.h"
#include "gui/device_tabs/tab_pages.h"
#include "gui/device_tabs/tabs.h"
#include "gui/device_window/device_window.h"

namespace qmx {

void config_tab(App& app, DeviceWindow& win) {
  // A thing's Config tab needs the window's own forms: its IoT Server
  // section, its IP configuration and its Wi-Fi page.
  const Device* d = app.world.devices.get(win.device);
  if (d && d->kind == DeviceKind::Iot) {
    iot_config_page(app, win);
    return;
  }
  config_tab_page(app, win.device, win.config);
}
void ip_config_window(App& app, DeviceWindow& win) { ip_config_page(app, win.device, win.ip_config); }

}  // namespace qmx
