// The device window's pages drawn by their own files: the Physical tab, the
// Config tab and the computer's IP Configuration application.
#pragma once

#include "sim/kernel/keys.h"

namespace qmx {

struct App;
struct DeviceWindow;

void physical_tab_ui(App& app, DeviceKey dev);
void config_tab(App& app, DeviceWindow& win);
void ip_config_window(App& app, DeviceWindow& win);

}  // namespace qmx
