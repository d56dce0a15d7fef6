// Restarting an IOS-style device the way power-on and "reload" do: the
// factory configuration of its model, then its saved configuration.
#pragma once

#include "sim/kernel/keys.h"

namespace qmx {

struct World;

// The device returns to its factory state and replays its startup-config;
// without one it stays in the factory state. The key must be live.
void reload_device_config(World& world, DeviceKey dev);

}  // namespace qmx
