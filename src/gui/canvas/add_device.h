// The "Add device" menu of the Workspace List: a device of a chosen model
// placed at a free spot near the middle of the canvas, without aiming.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "gui/chrome/palette_model.h"
#include "sim/kernel/keys.h"
#include "sim/kernel/places.h"

namespace qmx {

struct App;

// The menu's submenus, in order.
inline constexpr std::array<PaletteCategory, 4> kAddDeviceCategories = {
    PaletteCategory::Routers, PaletteCategory::Switches, PaletteCategory::Hubs, PaletteCategory::EndDevices};

// The canvas point under the middle of the last frame's canvas ((200, 200)
// before the canvas was drawn), or the first of the 64 points of an 8 x 8
// grid 68 units apart from there that no device covers (a device closer
// than 52 on both axes); the middle itself when all are covered.
Point find_free_spot(const App& app);

// Places a device of the palette entry at the free spot and selects it
// alone; none (and nothing changes) for an unknown id.
std::optional<DeviceKey> add_device_from_menu(App& app, std::string_view palette_id);

// The menu's contents, drawn inside an open popup: one submenu per category.
void add_device_menu_ui(App& app);

}  // namespace qmx
