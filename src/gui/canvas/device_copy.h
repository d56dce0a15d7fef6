// Copies of devices for the clipboard and the Ctrl-drag copy. A device's
// configuration is part of its record, so a copy of the record carries it.
#pragma once

#include <optional>

#include "sim/device.h"
#include "sim/world.h"

namespace qmx {

struct DeviceSnapshot {
  Device device;
  friend bool operator==(const DeviceSnapshot&, const DeviceSnapshot&) = default;
};

DeviceSnapshot snapshot_device(const World& world, DeviceKey key);

// A new device made from the snapshot at (x, y): the name, serial number and
// MAC addresses of a new device of its model, everything else copied. None
// when the model is not in the catalogue.
std::optional<DeviceKey> paste_device(const DeviceSnapshot& snapshot, World& world, float x, float y);
std::optional<DeviceKey> duplicate_device(World& world, DeviceKey key, float x, float y);

// Switches, multilayer switches, routers and firewalls start from their
// factory configuration when placed or switched on.
bool kind_reloads_config(DeviceKind kind);

}  // namespace qmx
