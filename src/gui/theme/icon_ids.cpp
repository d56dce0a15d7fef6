/*
 * Resolves interface icon ids and device kinds to the ids of picture files, falling back to a
 * general picture when there is no match. Both lookups return views of string literals, never of
 * the caller's argument, so a result may be kept after the argument's buffer is gone.
 */
#include "gui/theme/icon_ids.h"

#include <algorithm>

namespace qmx {

namespace {

// Iot model keys with a picture of their own; the key is also the picture id.
constexpr std::array<std::string_view, 8> kIotPictureKeys = {
    "iot-fan",    "iot-door",   "iot-siren",     "iot-smoke",
    "iot-window", "iot-motion", "iot-sprinkler", "iot-temperature",
};

}  // namespace

std::string_view icon_file_id(std::string_view id) {
  // Tested before the search because "inspect" is not in kUiIconIds and would otherwise come out
  // as "cat-misc".
  if (id == "inspect") return "zoom-in";
  auto it = std::find(kUiIconIds.begin(), kUiIconIds.end(), id);
  if (it == kUiIconIds.end()) return "cat-misc";
  return *it;
}

std::string_view device_icon_id(DeviceKind kind, std::string_view model_key) {
  switch (kind) {
    case DeviceKind::Laptop:
      return "laptop";
    case DeviceKind::Server:
      return "server";
    case DeviceKind::Hub:
      return "hub";
    case DeviceKind::Switch:
      return "switch";
    case DeviceKind::L3Switch:
      return "l3switch";
    case DeviceKind::Router:
      return "router";
    case DeviceKind::Tablet:
      return "tablet";
    case DeviceKind::Smartphone:
      return "smartphone";
    case DeviceKind::AccessPoint:
      return "ap";
    case DeviceKind::WirelessRouter:
      return "wireless-router";
    case DeviceKind::WirelessController:
      return "wlc";
    case DeviceKind::Modem:
      return "modem";
    case DeviceKind::Cloud:
      return "cloud";
    case DeviceKind::Firewall:
      return "firewall";
    case DeviceKind::Iot: {
      auto it = std::find(kIotPictureKeys.begin(), kIotPictureKeys.end(), model_key);
      // "iot-door" returns itself; an empty or unlisted key gives the lamp.
      if (it == kIotPictureKeys.end()) return "iot-lamp";
      return *it;
    }
    // Leaves the switch to share the final return with any value outside the enumerators.
    case DeviceKind::Pc:
      break;
  }
  return "pc";
}

}  // namespace qmx
