/*
 * Turns a typed line into a log record stamped with the device's current name and the world's
 * clock. A missing device or a line that trims to nothing gives none.
 */
#include "gui/device_window/command_log_entry.h"

#include "base/text.h"
#include "sim/kernel/world.h"

namespace qmx {

std::optional<CommandLogEntry> command_log_entry(const World& world, DeviceKey dev, std::string_view prompt,
                                                 std::string_view line) {
  const Device* d = world.devices.get(dev);
  if (d == nullptr) return std::nullopt;
  std::string command = trim(line);
  if (command.empty()) return std::nullopt;
  return CommandLogEntry{d->name, trim(prompt), std::move(command), world.clock};
}

}  // namespace qmx
