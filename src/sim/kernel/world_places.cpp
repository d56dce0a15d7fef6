/*
 * Changes the world's place table through the functions of the same names that take
 * `world.places`, then carries the result over to the devices, which refer to their place by its
 * name. Where a device or place may have moved, the links are recomputed last, once the new
 * positions are stored.
 */
#include <vector>

#include "base/text.h"
#include "sim/kernel/world_places.h"

namespace qmx {

Status add_place(World& world, PlaceKind kind, std::string_view name, std::optional<std::string_view> parent) {
  return add_place(world.places, kind, name, parent);
}

Status rename_place(World& world, std::string_view old_name, std::string_view new_name) {
  auto r = rename_place(world.places, old_name, new_name);
  if (!r.ok()) return Status::err(r.error());
  // Devices are touched only when the table reports a rename. Each one holding the old name is
  // rewritten here, as it would otherwise go on naming a place the table no longer has under that
  // name.
  if (const auto& rename = r.value()) {
    for (DeviceKey k : world.devices.keys()) {
      Device& d = world.device(k);
      if (d.location == rename->from) d.location = rename->to;
    }
  }
  return {};
}

Status remove_place(World& world, std::string_view name) {
  bool occupied = false;
  // The place table knows nothing of devices, so occupancy is worked out here and passed in.
  for (DeviceKey k : world.devices.keys()) occupied = occupied || world.device(k).location == name;
  return remove_place(world.places, name, occupied ? PlaceHasDevices::Yes : PlaceHasDevices::No);
}

void move_place(World& world, std::string_view name, Point pos) {
  if (move_place(world.places, name, pos.x, pos.y)) world.update_links();
}

void set_device_position(World& world, DeviceKey dev, Point pos) {
  Device* d = world.devices.get(dev);
  if (!d) return;
  d->phys_pos = clamp_position(world.places, d->location, pos);
  world.update_links();
}

Status move_device_to_place(World& world, DeviceKey dev, std::string_view place, std::optional<Point> pos) {
  Device* d = world.devices.get(dev);
  if (!d) return Status::err("No such device.");
  // The device's own spot does not count as taken: moving it within its
  // place may land it where it stands.
  std::vector<Point> taken;
  for (DeviceKey k : world.devices.keys()) {
    if (k == dev) continue;
    const Device& o = world.device(k);
    if (o.location == place && o.phys_pos) taken.push_back(*o.phys_pos);
  }
  // Both error returns come before the device is written, so a refused move leaves its place and
  // position as they were.
  auto at = place_device_position(world.places, place, pos, taken);
  if (!at.ok()) return Status::err(at.error());
  d->location = std::string(place);
  d->phys_pos = at.value();
  world.update_links();
  return {};
}

float device_distance(const World& world, DeviceKey a, DeviceKey b) {
  return distance(world.device_position(a), world.device_position(b));
}

}  // namespace qmx
