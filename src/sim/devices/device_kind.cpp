/*
 * Maps kinds to saved names and back through one table indexed by enum value, and answers two
 * class questions in which unlisted kinds, such as Router, count as false.
 */
#include "sim/devices/device_kind.h"

#include <cstddef>

namespace qmx {

// The index is not checked: the table must follow the enum's order, so Router, value 6, reads
// entry 6.
std::string_view device_kind_name(DeviceKind k) { return kDeviceKindNames[static_cast<std::size_t>(k)]; }

std::optional<DeviceKind> device_kind_from_name(std::string_view name) {
  for (std::size_t i = 0; i < kDeviceKindNames.size(); ++i) {
    if (kDeviceKindNames[i] == name) return static_cast<DeviceKind>(i);
  }
  return std::nullopt;
}

bool is_host_kind(DeviceKind k) {
  switch (k) {
    case DeviceKind::Pc:
    case DeviceKind::Laptop:
    case DeviceKind::Server:
    case DeviceKind::Tablet:
    case DeviceKind::Smartphone:
    case DeviceKind::Iot:
      return true;
    default:
      return false;
  }
}

bool is_switch_like(DeviceKind k) {
  switch (k) {
    case DeviceKind::Hub:
    case DeviceKind::Switch:
    case DeviceKind::L3Switch:
    case DeviceKind::AccessPoint:
    case DeviceKind::WirelessRouter:
      return true;
    default:
      return false;
  }
}

}  // namespace qmx
