// The physical workspace's view state and the requests its widgets queue
// during a frame; the requests are applied in order once the layout is done,
// so every widget of a frame sees the same world.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "sim/kernel/keys.h"
#include "sim/kernel/places.h"

namespace qmx {

struct App;

namespace phys {
struct None {
  friend bool operator==(const None&, const None&) = default;
};
struct Device {
  DeviceKey key;
  friend bool operator==(const Device&, const Device&) = default;
};
struct Place {
  std::string name;
  friend bool operator==(const Place&, const Place&) = default;
};
}  // namespace phys
using PhysicalSelection = std::variant<phys::None, phys::Device, phys::Place>;

namespace act {
struct GoTo {
  std::optional<std::string> place;  // none: the top level
};
struct Select {
  PhysicalSelection selection;
};
struct SetDevicePosition {
  DeviceKey dev;
  Point pos;
};
struct DropDeviceInPlace {
  DeviceKey dev;
  std::string place;
  Point pos;
};
struct MovePlace {
  std::string place;
  Point pos;
};
struct MoveDeviceTo {
  DeviceKey dev;
  std::string place;
};
struct OpenDevice {
  DeviceKey dev;
};
struct TogglePower {
  DeviceKey dev;
};
struct AddPlace {
  PlaceKind kind;
};
struct RenamePlace {
  std::string from, to;
};
struct RemovePlace {
  std::string place;
};
}  // namespace act
using PhysicalAction =
    std::variant<act::GoTo, act::Select, act::SetDevicePosition, act::DropDeviceInPlace, act::MovePlace,
                 act::MoveDeviceTo, act::OpenDevice, act::TogglePower, act::AddPlace, act::RenamePlace,
                 act::RemovePlace>;

// Start of a frame: the first showing lands in the default place; a place
// or device that no longer exists is forgotten.
void settle_physical_view(App& app);
// After the layout: the queued requests, in order.
void physical_view_actions(App& app, const std::vector<PhysicalAction>& actions);

}  // namespace qmx
