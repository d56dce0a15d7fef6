// What the GUI asks of the command-line engine about whole devices: the DHCP
// status line of a host's IP configuration, the tables of the inspect window,
// copy and paste of a device with its configuration, and the reload of a
// device from its startup configuration.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sim/devices/device.h"
#include "shell/ios/exec/device_reload.h"  // reload_device_config
#include "sim/kernel/keys.h"

namespace qmx {

struct World;

// One table of the inspect window: the header line first, then one line per
// row, the columns padded so they line up in a monospace font.
struct InspectTable {
  std::string title;
  std::vector<std::string> lines;
  bool operator==(const InspectTable&) const = default;
};

// A copied device, independent of the source afterwards.
struct DeviceSnapshot {
  Device device;
  // Switches, multilayer switches, routers and firewalls: the rendered
  // running configuration, lines joined by line feeds.
  std::optional<std::string> running_config;
  // The host's IPv6 setting as the IP configuration window shows it.
  std::string ipv6_setting;
  bool operator==(const DeviceSnapshot&) const = default;
};

std::string dhcp_status_text(const World& world, DeviceKey dev);
std::vector<InspectTable> inspect_tables(const World& world, DeviceKey dev);
DeviceSnapshot snapshot_device(const World& world, DeviceKey dev);
// A new device of the snapshot's model at (x, y) carrying its configuration.
DeviceKey paste_device(const DeviceSnapshot& snapshot, World& world, float x, float y);
DeviceKey duplicate_device(World& world, DeviceKey dev, float x, float y);

}  // namespace qmx
