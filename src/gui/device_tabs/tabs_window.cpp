// The window-level entry points of the device window's pages: each hands the
// window's device and its form to the page.
#include "gui/device_tabs/tab_pages.h"
#include "gui/device_tabs/tabs.h"
#include "gui/device_window/device_window.h"

namespace qmx {

void config_tab(App& app, DeviceWindow& win) { config_tab_page(app, win.device, win.config); }
void ip_config_window(App& app, DeviceWindow& win) { ip_config_page(app, win.device, win.ip_config); }

}  // namespace qmx
