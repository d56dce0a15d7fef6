// The editing state the device window keeps for its tab pages: the host IP
// configuration form and the Config tab's pages. One copy per open window,
// filled from the device when the window opens.
#pragma once

#include "sim/keys.h"

namespace qmx {

struct World;

// The IP Configuration application's form of a computer.
struct IpConfigForm {
  // Fills the form from the device's current settings.
  static IpConfigForm load(const World& world, DeviceKey dev);
  bool operator==(const IpConfigForm&) const = default;
};

// The Config tab: the page chosen and the editing state of its pages.
struct ConfigTabForms {
  static ConfigTabForms load(const World& world, DeviceKey dev);
  bool operator==(const ConfigTabForms&) const = default;
};

}  // namespace qmx
