#include "shell/ios/exec/device_reload.h"

#include <optional>
#include <string>

#include "shell/ios/replay.h"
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
  // The replay starts the DHCP client of an interface it puts on DHCP: the
  // device's start-up timer was armed before any interface took "ip address
  // dhcp".
  apply_config_text(world, dev, *startup);
}

}  // namespace qmx
