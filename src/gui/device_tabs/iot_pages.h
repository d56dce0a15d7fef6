// The IoT pages drawn with ImGui: a thing's Config tab and Thing tab, and
// the IoT page of a server's Services tab.
#pragma once

#include <string>

#include "sim/kernel/keys.h"

namespace qmx {

struct App;
struct DeviceWindow;
struct World;
class UnsavedChanges;

// The Config tab of an IoT thing: its settings grid, the IoT Server section,
// its IP configuration and, with a wireless adapter, its Wi-Fi page.
void iot_config_page(App& app, DeviceWindow& win);
// The thing's properties, changed by hand; nothing for a device that is no
// thing.
void thing_tab(App& app, DeviceWindow& win);
// The server's IoT service: switch, accounts, registered things and
// conditions. `user` and `password` are the new-account row's texts.
void iot_service_page(World& world, DeviceKey dev, std::string& user, std::string& password,
                      UnsavedChanges& dirty);

}  // namespace qmx
