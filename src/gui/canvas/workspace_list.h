// The Workspace List window: the network as a device table and a link
// table, with the new-link form. The model half lives here; the window's
// drawing is workspace_list_ui.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "gui/canvas/canvas_state.h"
#include "sim/kernel/world.h"

namespace qmx {

struct App;

// "Copper straight-through", "Serial (DCE: R1)" and so on.
std::string link_type_text(const World& world, const Link& link);
// "Down", "Waiting", "Up" for the port light states 0, 1, 2.
std::string_view link_state_word(uint8_t state);
std::string_view link_state_hint(uint8_t state);

// The canvas coordinates the X and Y fields can give: a move asked for
// beyond them stops at the limit.
inline constexpr float kCanvasCoordLimit = 100000.0f;

// The body heights of the two tables for n rows.
float device_table_height(std::size_t n);
float link_table_height(std::size_t n);

namespace wl {
struct Select {
  DeviceKey key;
};
struct OpenWindow {
  DeviceKey key;
};
struct TogglePower {
  DeviceKey key;
};
struct Move {
  DeviceKey key;
  float x = 0, y = 0;
};
struct SelectLink {
  LinkKey key;
};
}  // namespace wl
using WorkspaceListAction =
    std::variant<wl::Select, wl::OpenWindow, wl::TogglePower, wl::Move, wl::SelectLink>;

void apply_workspace_list_actions(App& app, const std::vector<WorkspaceListAction>& actions);
void toggle_device_power(App& app, DeviceKey key);

// The new-link form's rows: stale devices and ports that no longer fit go.
void settle_new_link_form(const World& world, NewLinkForm& form);
bool port_still_fits(const World& world, const PortRef& port, CableChoice choice);
// Connect is offered once both ends are chosen on different devices.
bool new_link_can_connect(const NewLinkForm& form);
// Connect: true when the link was made (the form then closes).
bool new_link_connect(App& app, NewLinkForm& form);

}  // namespace qmx
