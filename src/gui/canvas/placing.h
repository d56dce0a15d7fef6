// Placing devices and cabling ports, as the canvas, the port menu and the
// Workspace List ask for them; each records its change for undo.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "gui/chrome/palette_model.h"
#include "sim/kernel/links.h"
#include "sim/kernel/world.h"

namespace qmx {

struct App;

// Adds a device of the palette entry at the position snapped to the grid,
// factory-configured when its kind boots a configuration; none for an
// unknown id.
std::optional<DeviceKey> place_device(App& app, std::string_view palette_id, Point at);

std::variant<LinkKey, ConnectError> connect_ports(App& app, PortRef a, PortRef b, const CableKind& kind);

// One click of the armed cable on a port.
void click_port_for_cable(App& app, PortRef port);

// The cable a fixed choice lays between the first end `a` and the second.
CableKind choice_cable(CableChoice c);

// Whether a port takes the cable choice, given the medium of the first end:
// a port with a link never does.
bool port_fits_cable(CableChoice choice, std::optional<Medium> first, const Port& port);

// The medium of the armed cable's first port, when it is still there.
std::optional<Medium> first_end_medium(const App& app);

// The port an Automatic cable takes on a clicked device: the first free port
// whose medium goes with the first end's (none yet: anything but console,
// RS-232 and radio).
std::optional<std::size_t> automatic_port(const Device& device, std::optional<Medium> first);

// One row of the port menu.
struct PortMenuRow {
  std::string label;  // long interface name, "  (connected)" after a cabled one
  bool enabled = false;
  friend bool operator==(const PortMenuRow&, const PortMenuRow&) = default;
};
std::vector<PortMenuRow> port_menu_rows(const Device& device, CableChoice choice,
                                        std::optional<Medium> first);

}  // namespace qmx
