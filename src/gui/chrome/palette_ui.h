// The device palette along the bottom of the main window: the category
// column, the tiles with their hint line, and the right-hand column with the
// mode switch.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/chrome/palette_model.h"

struct ImFont;

namespace qmx {

struct App;

inline constexpr float kTileSize = 88.0f;
inline constexpr float kTileNameWidth = 80.0f;

// The palette panel's body: its three columns in a row `height` high.
void palette_ui(App& app, float height);
void palette_categories_ui(App& app, float height);
void palette_tiles_ui(App& app, float height, float panel_height);

// The menu of a palette entry (right-click on its tile; with a device name
// when the canvas opens it on a device). `owner` is the menu widget's id;
// `edit` the shared name field.
EntryMenuResult palette_entry_menu_ui(const PaletteEntry& entry, const DeviceModel& model,
                                      const std::string& current_name, bool has_custom_name,
                                      const std::optional<std::string>& device_name, uint32_t owner,
                                      std::optional<RenameEdit>& edit);

// The two mode buttons, "Simulation" and "Realtime", in one row.
void mode_switch_ui(App& app);

// A name laid out centred in at most two lines of `width`, the second cut
// with "…" when the name needs more.
std::vector<std::string> two_line_label(ImFont* font, float size, std::string_view text, float width);

}  // namespace qmx
