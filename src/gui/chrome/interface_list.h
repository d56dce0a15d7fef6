// The interface entries of a device window's configuration page selector.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "sim/devices/ifname.h"

namespace qmx {

// The selector's state as far as the interface list touches it: which page
// shows, the chosen interface, and the chosen entry of the other pages.
struct ConfigPageSelection {
  bool interface_page = false;
  std::optional<IfName> interface;
  std::optional<std::string> other_page;
  friend bool operator==(const ConfigPageSelection&, const ConfigPageSelection&) = default;
};

// Choosing an interface: the interface page with that interface, and no
// other page chosen.
void choose_interface(ConfigPageSelection& sel, const IfName& name);

// One selectable entry per name, in order, labelled with the long name and
// shown selected when it is the chosen interface (kind, number path and
// sub-interface alike). True when an entry was clicked.
bool interface_list_ui(std::span<const IfName> names, ConfigPageSelection& sel);

}  // namespace qmx
