// What kind of device a model makes, and the two classes of kinds that
// several subsystems ask about.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "record/schema.h"

namespace qmx {

enum class DeviceKind {
  Pc,
  Laptop,
  Server,
  Hub,
  Switch,
  L3Switch,
  Router,
  Tablet,
  Smartphone,
  AccessPoint,
  WirelessRouter,
  WirelessController,
  Modem,
  Cloud,
  Firewall,
  Iot,
};

inline constexpr std::array<std::string_view, 16> kDeviceKindNames = {
    "Pc",     "Laptop", "Server",     "Hub",         "Switch",         "L3Switch",
    "Router", "Tablet", "Smartphone", "AccessPoint", "WirelessRouter", "WirelessController",
    "Modem",  "Cloud",  "Firewall",   "Iot",
};

// The saved form: the variant name.
std::string_view device_kind_name(DeviceKind k);
std::optional<DeviceKind> device_kind_from_name(std::string_view name);

// Devices that need a network adapter: a computer is never left without one.
bool is_host_kind(DeviceKind k);

// Devices that count as the switch side of a straight-through cable.
bool is_switch_like(DeviceKind k);

}  // namespace qmx

template <>
struct qmx::rec::Schema<qmx::DeviceKind> {
  static constexpr std::string_view name = "DeviceKind";
  static constexpr const auto& names = qmx::kDeviceKindNames;
};
