// Which picture file the interface shows for an icon id or a device. The
// pictures live as assets/icons/{id}.svg; this is only the naming, so it can be
// checked against the files without a display.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "sim/devices/device_kind.h"

namespace qmx {

// Icons of the toolbar, tool strip, time controls, cable tiles, power mark and
// desktop tiles, each with a file of its own. "cat-misc" stands in for any id
// that is not here.
// clang-format off
inline constexpr std::array<std::string_view, 43> kUiIconIds = {
    "select", "pan", "note", "line", "rectangle", "ellipse",
    "freeform", "resize", "delete", "pdu", "pdu-complex", "new",
    "open", "save", "zoom-in", "zoom-out", "zoom-reset", "theme",
    "activity", "workspace-list", "command-log", "fast-forward", "pause", "play",
    "clock", "step-back", "step-forward", "cable-auto", "cable-console", "cable-straight",
    "cable-cross", "cable-fibre", "cable-serial-dce", "cable-serial-dte", "cable-phone", "cable-coaxial",
    "power", "cat-network", "cat-wireless", "cat-end", "mail", "firewall",
    "cat-misc",
};
// clang-format on

// Device pictures that are not also UI icons (the firewall is both).
// clang-format off
inline constexpr std::array<std::string_view, 23> kDevicePictureIds = {
    "laptop", "server", "hub", "switch", "l3switch", "router",
    "tablet", "smartphone", "ap", "wireless-router", "wlc", "modem",
    "cloud", "pc", "iot-lamp", "iot-fan", "iot-door", "iot-siren",
    "iot-smoke", "iot-window", "iot-motion", "iot-sprinkler", "iot-temperature",
};
// clang-format on

// Every id that has a file under assets/icons, UI icons first; the loader
// registers each of them once.
inline constexpr auto kIconFileIds = [] {
  std::array<std::string_view, kUiIconIds.size() + kDevicePictureIds.size()> all{};
  std::size_t n = 0;
  for (auto id : kUiIconIds) all[n++] = id;
  for (auto id : kDevicePictureIds) all[n++] = id;
  return all;
}();

// The file id of a UI icon: the id itself when it names one exactly (case and
// length count), "zoom-in" for "inspect" (the inspect tool shows a magnifier),
// otherwise "cat-misc".
std::string_view icon_file_id(std::string_view id);

// The file id of a device's picture; Iot devices are told apart by model key,
// with the lamp for any key without a picture of its own.
std::string_view device_icon_id(DeviceKind kind, std::string_view model_key);

}  // namespace qmx
