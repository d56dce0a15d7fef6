// The Desktop tab's launcher: one tile per application a computer offers.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "gui/device_window/device_tab.h"
#include "gui/theme/theme_colors.h"
#include "sim/kernel/keys.h"

namespace qmx {

struct App;
struct DeviceWindow;
struct World;

struct LauncherTile {
  std::string_view caption;
  std::string_view icon;
  DesktopApp app;
};

// Every tile in display order.
std::span<const LauncherTile> launcher_tiles();
// The tiles shown for a computer: "PC Wireless" only with a wireless client
// profile.
std::vector<LauncherTile> visible_launcher_tiles(bool has_station);
bool has_station(const World& world, DeviceKey dev);

// A tile was clicked: IP Configuration opens on the device's current
// settings, so its form is refilled first.
void open_desktop_app(DeviceWindow& win, const World& world, DesktopApp app);

// --- Drawing ---
// One 120 x 104 tile; true when clicked (or activated from the keyboard).
bool desktop_tile(const ThemeColors& colors, std::string_view caption, std::string_view icon);
// The tiles in a row that wraps at the window's edge. The Command Prompt
// tile also hands the device to the prompt's own opening.
void launcher_ui(App& app, DeviceWindow& win, const ThemeColors& colors);

}  // namespace qmx
