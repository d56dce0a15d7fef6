// The device window's pages drawn over their form records, for the window's
// tab functions (tabs.h) and for tests that draw a page without a window.
#pragma once

#include "gui/device_tabs/tab_forms.h"
#include "sim/devices/ifname.h"
#include "sim/kernel/keys.h"

namespace qmx {

struct App;

// The Config tab by device kind: the configuration pages of routers and
// switches, the settings grid of end devices.
void config_tab_page(App& app, DeviceKey dev, ConfigTabForms& forms);
// The Display name and first-port rows of an end device.
void host_settings_grid(App& app, DeviceKey dev, ConfigTabForms& forms);
void global_settings_page(App& app, DeviceKey dev, ConfigTabForms& forms);
void interface_page(App& app, DeviceKey dev, ConfigTabForms& forms, IfName name);
void static_routes_page(App& app, DeviceKey dev, ConfigTabForms& forms);
void rip_page(App& app, DeviceKey dev, ConfigTabForms& forms);

// The IP Configuration application's page over the window's form.
void ip_config_page(App& app, DeviceKey dev, IpConfigForm& form);

// The read-only summary of a device shown in its tooltips.
void device_info_page(App& app, DeviceKey dev);

}  // namespace qmx
