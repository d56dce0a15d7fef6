/*
 * Decides what the palette shows and what a click or drag on it changes in App, without drawing
 * anything. Device and cable choices exclude each other: arming a cable clears the pending device,
 * and choosing or dragging a device disarms the cable, each time putting the tool back to Select.
 * Tile states and the hint are worked out afresh from those App fields. A rename runs through
 * set_model_display_name, which stores the name by palette entry and saves the settings, and
 * model_display_name reads it back for a device.
 */
#include "gui/chrome/palette_model.h"

#include <algorithm>

#include "base/text.h"
#include "gui/app/app.h"

namespace qmx {

std::string_view palette_category_label(PaletteCategory c) {
  static constexpr std::array<std::string_view, 9> kLabels = {
      "Routers", "Switches", "Hubs", "Wireless", "Security", "WAN", "End devices", "IoT", "Connections",
  };
  // The labels stand in the order of the enum's values; the remainder keeps a value outside the
  // enum within the array.
  return kLabels[static_cast<std::size_t>(c) % kLabels.size()];
}

bool category_holds_kind(PaletteCategory c, DeviceKind kind) {
  using K = DeviceKind;
  switch (c) {
    case PaletteCategory::Routers:
      return kind == K::Router;
    case PaletteCategory::Switches:
      return kind == K::Switch || kind == K::L3Switch;
    case PaletteCategory::Hubs:
      return kind == K::Hub;
    case PaletteCategory::Wireless:
      return kind == K::AccessPoint || kind == K::WirelessRouter || kind == K::WirelessController;
    case PaletteCategory::Security:
      return kind == K::Firewall;
    case PaletteCategory::Wan:
      return kind == K::Modem || kind == K::Cloud;
    case PaletteCategory::EndDevices:
      return kind == K::Pc || kind == K::Laptop || kind == K::Server || kind == K::Tablet ||
             kind == K::Smartphone;
    case PaletteCategory::Iot:
      return kind == K::Iot;
    case PaletteCategory::Connections:
      return false;
  }
  return false;
}

// Keeps the catalogue's order and skips entries whose model key is unknown. The pointers refer to
// the listed entries themselves, not to copies. Connections holds no device kind, so its list is
// empty.
std::vector<const PaletteEntry*> palette_entries_of(PaletteCategory c) {
  std::vector<const PaletteEntry*> out;
  for (const PaletteEntry& e : all_palette_entries()) {
    const DeviceModel* m = DeviceModel::by_key(e.model);
    if (m != nullptr && category_holds_kind(c, m->kind)) out.push_back(&e);
  }
  return out;
}

std::optional<std::string> palette_first_entry(PaletteCategory c) {
  auto entries = palette_entries_of(c);
  if (entries.empty()) return std::nullopt;
  return entries.front()->id;
}

namespace {

struct CableInfo {
  std::string_view label, icon;
};

// The table is indexed by the numeric value of the choice, so its rows have to stand in the enum's
// order.
const CableInfo& cable_info(CableChoice c) {
  static constexpr std::array<CableInfo, 9> kInfo = {{
      {"Automatic", "cable-auto"},
      {"Console", "cable-console"},
      {"Straight-through", "cable-straight"},
      {"Cross-over", "cable-cross"},
      {"Fibre", "cable-fibre"},
      {"Serial DCE", "cable-serial-dce"},
      {"Serial DTE", "cable-serial-dte"},
      {"Phone", "cable-phone"},
      {"Coaxial", "cable-coaxial"},
  }};
  return kInfo[static_cast<std::size_t>(c) % kInfo.size()];
}

// Chosen anything in the palette: the canvas goes back to the select tool.
void clear_device_choice(App& app) {
  app.pending_place.reset();
  app.place_locked = false;
}

}  // namespace

std::string_view cable_choice_label(CableChoice c) { return cable_info(c).label; }
std::string_view cable_choice_icon(CableChoice c) { return cable_info(c).icon; }

// Automatic gives nullopt, meaning that no fixed kind was chosen. The two serial choices are one
// kind, told apart by the flag: true for DCE, false for DTE.
std::optional<CableKind> cable_choice_kind(CableChoice c) {
  switch (c) {
    case CableChoice::Automatic:
      return std::nullopt;
    case CableChoice::Console:
      return cable::Console{};
    case CableChoice::Straight:
      return cable::Straight{};
    case CableChoice::Cross:
      return cable::Cross{};
    case CableChoice::Fibre:
      return cable::Fibre{};
    case CableChoice::SerialDce:
      return cable::Serial{true};
    case CableChoice::SerialDte:
      return cable::Serial{false};
    case CableChoice::Phone:
      return cable::Phone{};
    case CableChoice::Coaxial:
      return cable::Coaxial{};
  }
  return std::nullopt;
}

// The lock flag counts just for the tile that is pending, so other tiles read Off even while a
// device is locked.
TileState device_tile_state(const App& app, std::string_view palette_id) {
  if (!app.pending_place || *app.pending_place != palette_id) return TileState::Off;
  return app.place_locked ? TileState::Locked : TileState::Chosen;
}

TileState cable_tile_state(const App& app, CableChoice c) {
  if (!app.cable_tool || app.cable_tool->choice != c) return TileState::Off;
  return app.cable_tool->locked ? TileState::Locked : TileState::Chosen;
}

void click_category(App& app, PaletteCategory c) { app.palette_category = c; }

namespace {
// A cable that is no longer armed forgets its half-made first end.
void disarm_cable(App& app) {
  app.cable_tool.reset();
  app.cable_first.reset();
}
}  // namespace

void drag_category(App& app, PaletteCategory c) {
  if (auto first = palette_first_entry(c)) start_tile_drag(app, *first);
}

void start_tile_drag(App& app, std::string_view palette_id) {
  // The id is copied before the device choice is cleared, because `palette_id` may be a view into
  // `pending_place`.
  app.palette_drag = std::string(palette_id);
  clear_device_choice(app);
  app.tool = Tool::Select;
  disarm_cable(app);
}

void cancel_device_tile(App& app) {
  clear_device_choice(app);
  app.palette_drag.reset();
  app.copy_drag.reset();
}

// A plain click on a tile that is chosen or locked switches it off. A Ctrl-click never does: on a
// chosen tile it turns Chosen into Locked, and on a locked one it leaves it locked.
void click_device_tile(App& app, std::string_view palette_id, bool ctrl) {
  if (device_tile_state(app, palette_id) != TileState::Off && !ctrl) {
    cancel_device_tile(app);
    return;
  }
  app.pending_place = std::string(palette_id);
  app.place_locked = ctrl;
  disarm_cable(app);
  app.tool = Tool::Select;
}

void cancel_cable_tile(App& app) { disarm_cable(app); }

void click_cable_tile(App& app, CableChoice c, bool ctrl) {
  if (cable_tile_state(app, c) != TileState::Off && !ctrl) {
    cancel_cable_tile(app);
    return;
  }
  // A first end picked with the cable type armed before is dropped, so a new type starts a new
  // link.
  app.cable_first.reset();
  app.cable_tool = CableTool{c, ctrl};
  clear_device_choice(app);
  app.tool = Tool::Select;
  app.palette_drag.reset();
  app.copy_drag.reset();
}

// The tests run from the most particular state to the most general. With a locked cable and its
// first end picked, the first test wins and asks for the second device; in another order the
// general text would hide it.
std::string_view palette_hint(const App& app) {
  if (app.cable_tool && app.cable_first) return "Click the second device to finish the cable. Esc cancels.";
  if (app.cable_tool && app.cable_tool->locked)
    return "Cable type locked: connect as many devices as you like. Click \u00d7 or press Esc to stop.";
  if (app.cable_tool) return "Click a device to start the cable. Esc cancels.";
  if (app.palette_drag) return "Drop the device on the canvas.";
  if (app.copy_drag) return "Drop to place a copy of the device and its configuration.";
  if (app.pending_place && app.place_locked)
    return "Device locked: click the canvas to place copies. Click \u00d7 or press Esc to stop.";
  if (app.pending_place) return "Click the canvas to place the device. Esc cancels.";
  if (app.palette_category == PaletteCategory::Connections)
    return "Click a cable type, then click two devices. Ctrl-click to keep the cable type for several "
           "connections.";
  return "Click a device then click the canvas, or drag it onto the canvas. Ctrl-click to place several; "
         "Ctrl-drag a device on the canvas to copy it.";
}

std::string tile_name(const App& app, const PaletteEntry& entry) {
  auto it = app.model_names.find(entry.id);
  return it != app.model_names.end() ? it->second : entry.label;
}

std::string tile_tooltip(const DeviceModel& model) {
  return model.display_name + "\nMatches course model: " + model.model_name + "\nRight-click to rename.";
}

// An unknown id returns before anything is stored or saved. An empty name, or one equal to the
// built-in label after trimming, removes the custom name: with the label "PC", typing " PC " goes
// back to the default.
void set_model_display_name(App& app, std::string_view palette_id, std::string_view text) {
  const PaletteEntry* entry = palette_entry_by_id(palette_id);
  if (entry == nullptr) return;
  std::string name = trim(text);
  if (name.empty() || name == entry->label) {
    app.model_names.erase(entry->id);
  } else {
    app.model_names[entry->id] = std::move(name);
  }
  save_settings(app);
}

// Tries the custom name, then the palette label, then the model's own name, and last the raw model
// key. The result is a view, into `model_names` for a custom name, so a rename can leave it
// dangling; model_display_name copies it for callers that keep it. `custom` may be null.
std::string_view model_display_text(const App& app, const Device& device, bool* custom) {
  if (custom) *custom = false;
  if (const PaletteEntry* e = palette_entry(device.model, device.modules)) {
    auto it = app.model_names.find(e->id);
    if (it == app.model_names.end()) return e->label;
    if (custom) *custom = true;
    return it->second;
  }
  if (const DeviceModel* m = DeviceModel::by_key(device.model)) return m->display_name;
  return device.model;
}

ModelDisplayName model_display_name(const App& app, const Device& device) {
  bool custom = false;
  const std::string_view text = model_display_text(app, device, &custom);
  return {std::string(text), custom};
}

// A blank field means no change, not a reset. The text is passed on untrimmed, as
// set_model_display_name trims it.
EntryMenuResult rename_from_field(std::string_view text) {
  if (trim(text).empty()) return std::monostate{};
  return EntryMenuRename{std::string(text)};
}

// A reset is sent as an empty name, which erases the custom one. The monostate result matches
// neither branch, so nothing is stored or saved.
void apply_entry_menu_result(App& app, std::string_view palette_id, const EntryMenuResult& result) {
  if (std::holds_alternative<EntryMenuReset>(result)) {
    set_model_display_name(app, palette_id, "");
  } else if (const auto* r = std::get_if<EntryMenuRename>(&result)) {
    set_model_display_name(app, palette_id, r->text);
  }
}

PaletteColumns palette_columns(float width) {
  PaletteColumns c;
  c.categories = std::min(kCategoryColumnWidth, std::max(width, 0.0f));
  const float a = std::max(width - kCategoryColumnWidth - kColumnSeparator, 0.0f);
  // Holds back 190 to 340 for the PDU list, plus 12. With `a` at 800 the clamp gives 340 and the
  // tiles 448; at 400 it gives 190 and 198; at 200 the result would be -2, so the floor of 60
  // applies.
  c.tiles = std::max(a - std::clamp(a - 300.0f, 190.0f, 340.0f) - 12.0f, 60.0f);
  // A narrow window (below about 575) keeps two tiles in view; the PDU list
  // gives up the room, and goes where none is left.
  c.tiles = std::max(c.tiles, std::min(kTwoTilesWidth, a));
  // The list gets what the tiles leave, and never a negative width.
  c.pdus = std::max(a - c.tiles - kColumnSeparator, 0.0f);
  return c;
}

// The colours do not follow the palette categories throughout: a layer 3 switch shares a category
// with the plain switch but has its own colour. A value outside the enum gets the same colour as a
// PC.
Rgb device_kind_color(DeviceKind kind) {
  switch (kind) {
    case DeviceKind::Pc:
    case DeviceKind::Laptop:
    case DeviceKind::Tablet:
    case DeviceKind::Smartphone:
      return {0x74, 0x57, 0xe8};
    case DeviceKind::Server:
      return {0xe0, 0x7b, 0x28};
    case DeviceKind::Hub:
      return {0x7d, 0x87, 0x96};
    case DeviceKind::Switch:
      return {0x13, 0x9a, 0x7a};
    case DeviceKind::L3Switch:
      return {0x0b, 0x7f, 0x8c};
    case DeviceKind::Router:
      return {0x2f, 0x6f, 0xeb};
    case DeviceKind::AccessPoint:
    case DeviceKind::WirelessRouter:
    case DeviceKind::WirelessController:
      return {0xc2, 0x41, 0x7e};
    case DeviceKind::Modem:
    case DeviceKind::Cloud:
      return {0x5b, 0x70, 0x83};
    case DeviceKind::Firewall:
      return {0xc0, 0x39, 0x2b};
    case DeviceKind::Iot:
      return {0x2e, 0x9e, 0x5b};
  }
  return {0x74, 0x57, 0xe8};
}

}  // namespace qmx
