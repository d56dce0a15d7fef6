/*
 * Checks the palette's rules without drawing it: which entries and cables it offers, how clicks
 * and drags change the App, which hint is shown, how custom names are kept and how its width is
 * shared out. A chosen device and a chosen cable exclude each other, and most of the click and
 * hint tests walk one App through a sequence, so the order of their steps matters. The name tests
 * go through a real settings file, loading it again to stand for a restart.
 */
#include "support/scratch_dir.h"
#include "gui/chrome/palette_model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "gui/app/app.h"

namespace qmx {
namespace {

// Joins id and label, so one list comparison catches a wrong id, a wrong label and a wrong order.
std::vector<std::string> ids_of(PaletteCategory c) {
  std::vector<std::string> out;
  for (const PaletteEntry* e : palette_entries_of(c)) out.push_back(e->id + " " + e->label);
  return out;
}

TEST(PaletteCategories, EntriesByCategoryInTableOrder) {
  using V = std::vector<std::string>;
  EXPECT_EQ(ids_of(PaletteCategory::Routers),
            (V{"router-2g Router 2GE", "router-2g-serial Router 2GE+2S", "router-2g-4s Router 2GE 4-slot",
               "router-3g-4s Router 3GE 4-slot", "router-2g-bay Router 2GE 2-bay",
               "router-3g Router 3GE 2-bay", "router-2fe Router 2FE", "router-2fe-4s Router 2FE 4-slot",
               "router-1fe-wic Router 1FE WIC", "router-2fe-wic Router 2FE WIC",
               "router-modular Modular Router", "router-modular-empty Empty Router"}));
  EXPECT_EQ(ids_of(PaletteCategory::Switches),
            (V{"switch-24 Switch 24", "switch-24fe Switch 24FE", "l3switch-24 ML Switch",
               "l3switch-24fe ML Switch 24FE", "switch-modular Modular Switch",
               "switch-modular-empty Empty Switch"}));
  EXPECT_EQ(ids_of(PaletteCategory::Hubs), (V{"hub Hub"}));
  EXPECT_EQ(ids_of(PaletteCategory::Wireless),
            (V{"home-router Home Router", "ap Access Point", "lap Lightweight AP", "wlc WLC"}));
  EXPECT_EQ(ids_of(PaletteCategory::Security), (V{"firewall Firewall"}));
  EXPECT_EQ(ids_of(PaletteCategory::Wan),
            (V{"cloud Cloud", "dsl-modem DSL Modem", "cable-modem Cable Modem"}));
  EXPECT_EQ(ids_of(PaletteCategory::EndDevices),
            (V{"pc PC", "laptop Laptop", "server Server", "laptop-wifi Laptop Wi-Fi", "pc-wifi PC Wi-Fi",
               "tablet Tablet", "smartphone Smartphone"}));
  EXPECT_EQ(ids_of(PaletteCategory::Iot),
            (V{"iot-lamp Smart Lamp", "iot-fan Ceiling Fan", "iot-door Smart Door", "iot-window Smart Window",
               "iot-siren Siren", "iot-sprinkler Sprinkler", "iot-motion Motion Sensor",
               "iot-temperature Temp. Sensor", "iot-smoke Smoke Detector"}));
  EXPECT_TRUE(ids_of(PaletteCategory::Connections).empty());
  // Every palette entry is offered in exactly one category.
  std::size_t total = 0;
  for (PaletteCategory c : kPaletteCategories) total += palette_entries_of(c).size();
  // The sum would be too large if an entry were in two categories, and too small if one were in
  // none.
  EXPECT_EQ(total, all_palette_entries().size());

  EXPECT_EQ(palette_first_entry(PaletteCategory::Wan), "cloud");
  // The cables are choices of their own and not palette entries, so this category has no first
  // entry to offer.
  EXPECT_EQ(palette_first_entry(PaletteCategory::Connections), std::nullopt);
  EXPECT_EQ(palette_category_label(PaletteCategory::EndDevices), "End devices");
  EXPECT_EQ(App().palette_category, PaletteCategory::EndDevices);
}

TEST(PaletteCables, ChoicesLabelsIconsAndKinds) {
  std::vector<std::string> labels;
  for (CableChoice c : kCableChoices) labels.emplace_back(cable_choice_label(c));
  EXPECT_EQ(labels, (std::vector<std::string>{"Automatic", "Console", "Straight-through", "Cross-over",
                                              "Fibre", "Serial DCE", "Serial DTE", "Phone", "Coaxial"}));
  EXPECT_EQ(cable_choice_icon(CableChoice::SerialDte), "cable-serial-dte");
  // Automatic has no kind of its own, so callers must handle the missing value.
  EXPECT_EQ(cable_choice_kind(CableChoice::Automatic), std::nullopt);
  // Both serial choices give the same kind of cable and differ in its flag: true for DCE, false
  // for DTE.
  EXPECT_EQ(cable_choice_kind(CableChoice::SerialDce), (CableKind{cable::Serial{true}}));
  EXPECT_EQ(cable_choice_kind(CableChoice::SerialDte), (CableKind{cable::Serial{false}}));
  EXPECT_EQ(cable_choice_kind(CableChoice::Coaxial), (CableKind{cable::Coaxial{}}));
}

TEST(PaletteClicks, DeviceAndCableTilesExcludeEachOther) {
  App app;
  // Starts on another tool to show that choosing a tile also returns to Select; the same is done
  // with Pan before the drag below.
  app.tool = Tool::Delete;
  click_device_tile(app, "pc", false);
  EXPECT_EQ(app.pending_place, "pc");
  EXPECT_EQ(device_tile_state(app, "pc"), TileState::Chosen);
  // "pc-wifi" begins with the chosen id, so tiles must compare whole ids.
  EXPECT_EQ(device_tile_state(app, "pc-wifi"), TileState::Off);
  EXPECT_EQ(app.tool, Tool::Select);
  click_device_tile(app, "pc", true);  // Ctrl on the chosen tile: stays, now locked
  EXPECT_EQ(device_tile_state(app, "pc"), TileState::Locked);
  click_device_tile(app, "pc", false);  // again without Ctrl: unchosen
  EXPECT_EQ(app.pending_place, std::nullopt);
  EXPECT_FALSE(app.place_locked);

  click_device_tile(app, "laptop", false);
  // A cable already begun must not survive a change of cable type, because its first end was
  // picked for the old choice.
  app.cable_first = PortRef{};
  click_cable_tile(app, CableChoice::Cross, false);
  EXPECT_EQ(app.pending_place, std::nullopt);
  EXPECT_EQ(app.cable_first, std::nullopt);
  EXPECT_EQ(cable_tile_state(app, CableChoice::Cross), TileState::Chosen);
  click_cable_tile(app, CableChoice::Cross, false);
  EXPECT_EQ(app.cable_tool, std::nullopt);
  // Ctrl on a tile that was not chosen chooses and locks it in one click.
  click_cable_tile(app, CableChoice::Fibre, true);
  EXPECT_EQ(cable_tile_state(app, CableChoice::Fibre), TileState::Locked);
  click_device_tile(app, "server", false);
  EXPECT_EQ(app.cable_tool, std::nullopt);
  cancel_device_tile(app);
  EXPECT_EQ(app.pending_place, std::nullopt);

  app.tool = Tool::Pan;
  drag_category(app, PaletteCategory::Routers);
  // Dragging a category carries its first entry.
  EXPECT_EQ(app.palette_drag, "router-2g");
  EXPECT_EQ(app.tool, Tool::Select);
  // Cleared first, so that the empty result below comes from the category without entries and not
  // from a refused change to an old drag.
  app.palette_drag.reset();
  drag_category(app, PaletteCategory::Connections);
  EXPECT_EQ(app.palette_drag, std::nullopt);
}

// State is piled up on one App instead of being reset, so most lines also show which case wins
// when several hold.
TEST(PaletteHint, FirstMatchingCaseGivesTheLine) {
  App app;
  EXPECT_EQ(palette_hint(app).substr(0, 26), "Click a device then click ");
  app.palette_category = PaletteCategory::Connections;
  EXPECT_EQ(palette_hint(app).substr(0, 24), "Click a cable type, then");
  click_device_tile(app, "pc", false);
  EXPECT_EQ(palette_hint(app), "Click the canvas to place the device. Esc cancels.");
  click_device_tile(app, "pc", true);
  EXPECT_EQ(palette_hint(app),
            "Device locked: click the canvas to place copies. Click \u00d7 or press Esc to stop.");
  // The device tile is still locked here, so the copy being dragged takes precedence over the
  // lock.
  app.copy_drag = DeviceKey{};
  EXPECT_EQ(palette_hint(app), "Drop to place a copy of the device and its configuration.");
  // The copy drag is still set as well; a drag from the palette comes before it.
  app.palette_drag = "pc";
  EXPECT_EQ(palette_hint(app), "Drop the device on the canvas.");
  click_cable_tile(app, CableChoice::Console, false);
  EXPECT_EQ(palette_hint(app), "Click a device to start the cable. Esc cancels.");
  app.cable_tool->locked = true;
  EXPECT_EQ(palette_hint(app),
            "Cable type locked: connect as many devices as you like. Click \u00d7 or press Esc to stop.");
  // The cable type is still locked, yet the line about the second device is shown: a cable already
  // begun comes before the lock.
  app.cable_first = PortRef{};
  EXPECT_EQ(palette_hint(app), "Click the second device to finish the cable. Esc cancels.");
}

// Gives each test a settings file path in a directory that does not exist yet, so the first save
// has to create it.
class ModelNames : public ::testing::Test {
 protected:
  std::filesystem::path dir = ::test::scratch_dir("model-names");
  // Built from dir, which therefore has to be declared before it.
  std::filesystem::path file = dir / "settings.json";
  void SetUp() override { std::filesystem::remove_all(dir); }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // Returns the whole file, or an empty string if there is none.
  std::string text() const {
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
};

TEST_F(ModelNames, RenameIsSavedAndShownAfterARestart) {
  App app = load_settings(file);
  set_model_display_name(app, "pc", "  Lab PC ");
  // The name is stored without its outer spaces. The match includes line breaks and indentation,
  // so a change in how the file is laid out fails here too.
  EXPECT_NE(text().find("\"model_names\": {\n    \"pc\": \"Lab PC\"\n  }"), std::string::npos) << text();

  // A second App that shares nothing with the first but the file.
  App again = load_settings(file);
  const PaletteEntry* pc = palette_entry_by_id("pc");
  const PaletteEntry* pc_wifi = palette_entry_by_id("pc-wifi");
  EXPECT_EQ(tile_name(again, *pc), "Lab PC");
  EXPECT_EQ(tile_name(again, *pc_wifi), "PC Wi-Fi");  // same model, its own name

  // A placed device records its model and modules, not the palette entry it came from. The wired
  // and the wireless PC have the same model, so the installed module has to tell which entry's
  // name applies.
  Device wired;
  wired.model = "pc";
  wired.modules = {std::nullopt};
  if (!pc->preinstalled.empty()) wired.modules = {pc->preinstalled[0].module};
  // The flag is true for a name given by the user and false for the entry's own label.
  EXPECT_EQ(model_display_name(again, wired), (ModelDisplayName{"Lab PC", true}));
  Device wireless = wired;
  wireless.modules = {pc_wifi->preinstalled.at(0).module};
  EXPECT_EQ(model_display_name(again, wireless), (ModelDisplayName{"PC Wi-Fi", false}));
  Device unknown;
  unknown.model = "no-such-model";
  // With no palette entry to take a label from, the model key itself is shown.
  EXPECT_EQ(model_display_name(again, unknown).name, "no-such-model");
}

TEST_F(ModelNames, OwnLabelOrBlankRemovesUnknownIdWritesNothing) {
  App app = load_settings(file);
  set_model_display_name(app, "no-such-id", "X");
  EXPECT_FALSE(std::filesystem::exists(file));
  set_model_display_name(app, "hub", "Old hub");
  EXPECT_EQ(app.model_names.at("hub"), "Old hub");
  // Once trimmed, this is the entry's own label, so the stored name is removed rather than kept as
  // a copy of the default.
  set_model_display_name(app, "hub", "  Hub  ");
  EXPECT_EQ(app.model_names.count("hub"), 0u);
  // Renamed again so that the reset from the menu has something to remove.
  set_model_display_name(app, "hub", "Old hub");
  apply_entry_menu_result(app, "hub", EntryMenuReset{});
  EXPECT_EQ(app.model_names.count("hub"), 0u);
  EXPECT_EQ(load_settings(file).model_names.size(), 0u);

  // A field with nothing but spaces and tabs gives an empty result, not a rename to a blank name.
  EXPECT_EQ(rename_from_field(" \t "), EntryMenuResult{});
  // The field's text is passed on with its spaces; trimming is left to set_model_display_name.
  EXPECT_EQ(rename_from_field(" x "), (EntryMenuResult{EntryMenuRename{" x "}}));
}

TEST(PaletteLayout, ColumnWidths) {
  // A = 1280 - 184 - 9 = 1087: tiles = 1087 - 340 - 12.
  PaletteColumns c = palette_columns(1280);
  EXPECT_FLOAT_EQ(c.categories, 184);
  EXPECT_FLOAT_EQ(c.tiles, 735);
  // The smallest window: A = 480 - 193 = 287; two tiles stay in view and
  // the PDU list has the rest.
  c = palette_columns(480);
  // The full formula would give 287 - 340 - 12, less than nothing, so the minimum of 180 applies.
  // That leaves 107, of which the PDU list gets 98.
  EXPECT_FLOAT_EQ(c.tiles, 180);
  EXPECT_FLOAT_EQ(c.pdus, 98);
  // Narrower still: A = 300 - 193 = 107, all of it tiles, no PDU list.
  EXPECT_FLOAT_EQ(palette_columns(300).tiles, 107);
  // The tiles' minimum of 180 does not fit into 107 either, so the list is dropped entirely.
  EXPECT_FLOAT_EQ(palette_columns(300).pdus, 0);
  // Even with no width at all the result stops at zero and does not go negative.
  EXPECT_FLOAT_EQ(palette_columns(0).pdus, 0);
}

}  // namespace
}  // namespace qmx
