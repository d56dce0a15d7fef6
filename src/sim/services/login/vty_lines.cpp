/*
 * Keeps the vty lines and the console user's name without a release call. A line counts while its
 * connection's job is unfinished and the device's epoch is still the one it was taken in; readers
 * skip stale entries, and taking a line erases them first. The console name is tied to the epoch
 * in the same way.
 */
#include "sim/services/login/vty_lines.h"

#include <algorithm>
#include <utility>

#include "sim/kernel/world.h"

namespace qmx {

namespace {

bool line_in_use(const World& world, const Device& d, const VtyLine& line) {
  const Job* connection = world.jobs.get(line.connection);
  return connection && !connection->finished && line.life == d.epoch;
}

// Lines whose login has ended are free again.
void free_ended_lines(World& world, DeviceKey dev) {
  Device& d = world.device(dev);
  std::erase_if(d.vty_lines.lines, [&](const VtyLine& line) { return !line_in_use(world, d, line); });
}

}  // namespace

std::vector<VtyLine> vty_lines_in_use(const World& world, DeviceKey dev) {
  const Device* d = world.devices.get(dev);
  if (!d) return {};
  std::vector<VtyLine> out;
  for (const VtyLine& line : d->vty_lines.lines)
    if (line_in_use(world, *d, line)) out.push_back(line);
  std::sort(out.begin(), out.end(), [](const VtyLine& a, const VtyLine& b) { return a.number < b.number; });
  return out;
}

std::optional<uint8_t> take_vty_line(World& world, DeviceKey dev, JobKey connection, Ipv4Addr location) {
  if (!world.devices.contains(dev)) return std::nullopt;
  free_ended_lines(world, dev);
  Device& d = world.device(dev);
  // With 0, 1 and 3 held this gives 2. Without the purge above, an ended login would keep its
  // number.
  for (uint8_t number = 0; number < kVtyLineCount; ++number) {
    const bool taken = std::any_of(d.vty_lines.lines.begin(), d.vty_lines.lines.end(),
                                   [&](const VtyLine& line) { return line.number == number; });
    if (taken) continue;
    d.vty_lines.lines.push_back(VtyLine{number, connection, d.epoch, {}, location});
    return number;
  }
  return std::nullopt;
}

void name_vty_user(World& world, DeviceKey dev, uint8_t number, std::string user) {
  Device* d = world.devices.get(dev);
  if (!d) return;
  for (VtyLine& line : d->vty_lines.lines) {
    if (line.number != number || !line_in_use(world, *d, line)) continue;
    line.user = std::move(user);
    return;
  }
}

void name_console_user(World& world, DeviceKey dev, std::string user) {
  Device* d = world.devices.get(dev);
  if (!d) return;
  d->vty_lines.console_user = std::move(user);
  d->vty_lines.console_life = d->epoch;
}

std::string console_user(const World& world, DeviceKey dev) {
  const Device* d = world.devices.get(dev);
  // After a reload the old name is still stored but reads as empty until a console login stamps
  // the new epoch.
  if (!d || d->vty_lines.console_life != d->epoch) return {};
  return d->vty_lines.console_user;
}

}  // namespace qmx
