// What the device palette offers and what a click on it does: categories,
// their entries and cable types, the tiles' states, the hint line, and the
// user's own names for palette models. No drawing here.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "gui/theme/theme_colors.h"
#include "sim/devices/catalogue.h"
#include "sim/devices/device.h"
#include "sim/kernel/links.h"
#include "sim/devices/palette.h"

namespace qmx {

struct App;

enum class PaletteCategory : uint8_t {
  Routers,
  Switches,
  Hubs,
  Wireless,
  Security,
  Wan,
  EndDevices,
  Iot,
  Connections,
};
inline constexpr std::array<PaletteCategory, 9> kPaletteCategories = {
    PaletteCategory::Routers,    PaletteCategory::Switches, PaletteCategory::Hubs,
    PaletteCategory::Wireless,   PaletteCategory::Security, PaletteCategory::Wan,
    PaletteCategory::EndDevices, PaletteCategory::Iot,      PaletteCategory::Connections,
};
std::string_view palette_category_label(PaletteCategory c);
// Whether devices of `kind` are offered under `c` (never under Connections).
bool category_holds_kind(PaletteCategory c, DeviceKind kind);

// The entries of a device category in palette order; none for Connections.
// Entries whose model is missing from the catalogue are left out.
std::vector<const PaletteEntry*> palette_entries_of(PaletteCategory c);
std::optional<std::string> palette_first_entry(PaletteCategory c);

enum class CableChoice : uint8_t {
  Automatic,
  Console,
  Straight,
  Cross,
  Fibre,
  SerialDce,
  SerialDte,
  Phone,
  Coaxial,
};
inline constexpr std::array<CableChoice, 9> kCableChoices = {
    CableChoice::Automatic, CableChoice::Console, CableChoice::Straight,
    CableChoice::Cross,     CableChoice::Fibre,   CableChoice::SerialDce,
    CableChoice::SerialDte, CableChoice::Phone,   CableChoice::Coaxial,
};
std::string_view cable_choice_label(CableChoice c);
std::string_view cable_choice_icon(CableChoice c);
// The cable the World is given; none for Automatic, which World::auto_cable
// decides once both ports are known.
std::optional<CableKind> cable_choice_kind(CableChoice c);

struct CableTool {
  CableChoice choice = CableChoice::Automatic;
  bool locked = false;  // kept after each connection (Ctrl-click)
  friend bool operator==(const CableTool&, const CableTool&) = default;
};

// The palette entry menu's name field and the menu widget that owns it.
struct RenameEdit {
  std::string text;
  uint32_t owner = 0;
  friend bool operator==(const RenameEdit&, const RenameEdit&) = default;
};

enum class TileState : uint8_t { Off, Chosen, Locked };
TileState device_tile_state(const App& app, std::string_view palette_id);
TileState cable_tile_state(const App& app, CableChoice c);

// --- What the palette's clicks and drags do ---
void click_category(App& app, PaletteCategory c);
// Dragging a category button drags its first entry; Connections: nothing.
void drag_category(App& app, PaletteCategory c);
void start_tile_drag(App& app, std::string_view palette_id);
// The tile's own click (`ctrl`: Ctrl held); clicking the chosen tile again
// without Ctrl unchooses it.
void click_device_tile(App& app, std::string_view palette_id, bool ctrl);
void cancel_device_tile(App& app);
void click_cable_tile(App& app, CableChoice c, bool ctrl);
void cancel_cable_tile(App& app);

// The line under the tiles telling what the next click does.
std::string_view palette_hint(const App& app);

// The name a tile shows: the user's name for the entry, else its label.
std::string tile_name(const App& app, const PaletteEntry& entry);
std::string tile_tooltip(const DeviceModel& model);

// Sets (or, for a blank text or the entry's own label, removes) the user's
// name of a palette entry and writes the preferences. An unknown id changes
// and writes nothing.
void set_model_display_name(App& app, std::string_view palette_id, std::string_view text);

struct ModelDisplayName {
  std::string name;
  bool custom = false;
  friend bool operator==(const ModelDisplayName&, const ModelDisplayName&) = default;
};
// The model name shown for a device: by its palette entry (model and cards),
// else the catalogue's display name of its model, else its model key.
ModelDisplayName model_display_name(const App& app, const Device& device);
// The same name as a view of the App's, the catalogue's or the device's own
// text, for the canvas, which shows it for every device in every frame.
std::string_view model_display_text(const App& app, const Device& device, bool* custom = nullptr);

// The palette entry menu's answer.
struct EntryMenuReset {
  friend bool operator==(const EntryMenuReset&, const EntryMenuReset&) = default;
};
struct EntryMenuRename {
  std::string text;
  friend bool operator==(const EntryMenuRename&, const EntryMenuRename&) = default;
};
using EntryMenuResult = std::variant<std::monostate, EntryMenuReset, EntryMenuRename>;
// "Rename" with the field's text: nothing for a blank text.
EntryMenuResult rename_from_field(std::string_view text);
void apply_entry_menu_result(App& app, std::string_view palette_id, const EntryMenuResult& result);

// The widths of the palette's three columns in a row `width` wide.
struct PaletteColumns {
  float categories = 0, tiles = 0, pdus = 0;
};
inline constexpr float kCategoryColumnWidth = 184.0f;
inline constexpr float kColumnSeparator = 9.0f;  // the line and the spacing either side
inline constexpr float kTwoTilesWidth = 180.0f;  // two 88-wide tiles and the gap between
PaletteColumns palette_columns(float width);

// The fill behind a device picture, the same in both themes.
Rgb device_kind_color(DeviceKind kind);

}  // namespace qmx
