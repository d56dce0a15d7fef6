#include "shell/ios/exec/device_reload.h"

#include <optional>
#include <string>

#include "shell/ios/replay.h"
#include "sim/hooks.h"
#include "sim/services/dhcp_client.h"
#include "sim/kernel/world.h"

namespace qmx {

void reload_device_config(World& world, DeviceKey dev) {
  world.reload_device(dev);
  // A copy: the replay may change the device record the text lives in.
  const std::optional<std::string> startup = world.device(dev).ios.startup_config;
  if (!startup) return;
  // The ports and interfaces the replay brings back pass through the factory
  // states on the way: the logger's first look after the replay only records.
  world.device(dev).logged_state.forget_seen();
  apply_config_text(world, dev, *startup);
  // The replay leaves the client to the device's start-up timer, which was
  // armed before any interface took "ip address dhcp": it starts here, as
  // the typed command starts it, once its interface can pass traffic.
  if (world.devices.contains(dev) && first_dhcp_interface(world, dev)) dhcp_client_start(world, dev);
}

}  // namespace qmx
