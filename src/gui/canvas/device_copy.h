// Copies of devices for the clipboard and the Ctrl-drag copy: the shell's
// device snapshots, which carry the running configuration and replay it into
// the new device.
#pragma once

#include "shell/ios/gui_services.h"
#include "sim/devices/device.h"
#include "sim/kernel/world.h"

namespace qmx {

// Switches, multilayer switches, routers and firewalls start from their
// factory configuration when placed or switched on.
bool kind_reloads_config(DeviceKind kind);

}  // namespace qmx
