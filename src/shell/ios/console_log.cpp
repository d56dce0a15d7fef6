// The console's view of the device log: the sessions keep a cursor into the
// message numbers and print what the simulation raised since.
#include "shell/ios/console_services.h"
#include "sim/devices/device_log.h"
#include "sim/hooks.h"

namespace qmx {

uint64_t console_message_count(const World& world, DeviceKey dev) { return device_log_count(world, dev); }

std::vector<std::string> console_entries_after(const World& world, DeviceKey dev, uint64_t cursor) {
  return device_log_console_after(world, dev, cursor);
}

void log_device_message(World& world, DeviceKey dev, std::string_view text, bool shown_on_console) {
  log_device_message(world, dev, text, static_cast<uint8_t>(shown_on_console ? 1 : 0));
}

}  // namespace qmx
