// The world's side of places: what a place change does to the devices
// standing in them and to the links between them. Errors are the texts the
// user sees.
#pragma once

#include <optional>
#include <string_view>

#include "base/result.h"
#include "sim/kernel/world.h"

namespace qmx {

Status add_place(World& world, PlaceKind kind, std::string_view name, std::optional<std::string_view> parent);
// The devices standing in the place follow the new name.
Status rename_place(World& world, std::string_view old_name, std::string_view new_name);
// Refused while devices stand in it or places lie inside it.
Status remove_place(World& world, std::string_view name);
void move_place(World& world, std::string_view name, Point pos);
// Clamped into the device's place; the links are recomputed.
void set_device_position(World& world, DeviceKey dev, Point pos);
// Without a position, the first free spot of the place (the device's own
// spot counts as free).
Status move_device_to_place(World& world, DeviceKey dev, std::string_view place, std::optional<Point> pos);
float device_distance(const World& world, DeviceKey a, DeviceKey b);

}  // namespace qmx
