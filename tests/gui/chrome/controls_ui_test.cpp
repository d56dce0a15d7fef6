// The controls around the canvas through the real frame on a headless
// context: the pictures they paint and what a click on them does.
#include "support/scratch_dir.h"
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <filesystem>
#include <map>

#include "gui/fakes.h"
#include "gui/app/app.h"
#include "gui/app/frame.h"
#include "gui/chrome/interface_list.h"
#include "gui/chrome/palette_ui.h"
#include "gui/headless_ui.h"

namespace qmx {
namespace {

// Runs the whole application frame without a window. Tests change the App directly, draw with
// app_frame, then look at the painted pictures or click at their centres and check the App again.
class ControlsUi : public test::HeadlessUi {
 protected:
  App app;
  test::FakeIo io;
  test::FakeDialog dialog;
  // Declared after the two fakes it is built from, as members are initialised in declaration
  // order.
  FrameServices services{io, dialog};
  FrameRequests last;
  double now = 0;
  std::filesystem::path dir = ::test::scratch_dir("controls-ui");

  // The base class goes first on the way in and last on the way out. The directory is removed, not
  // created, so a settings file found later was written by the test itself.
  void SetUp() override {
    HeadlessUi::SetUp();
    std::filesystem::remove_all(dir);
    app.settings_path = dir / "settings.json";
  }
  void TearDown() override {
    std::filesystem::remove_all(dir);
    HeadlessUi::TearDown();
  }
  // One frame in the order the application needs: prepare_frame, then the interface inside the
  // headless frame. The time moves on by 0.02 afterwards, so two frames do not share a time.
  void app_frame() {
    prepare_frame(app);
    frame([&] { last = app_ui(app, services, 0.0, now); });
    now += 0.02;
  }
  // The entry's model must be a known key, as the lookup result is used without a check. Pictures
  // are matched by source and by the size 30 used on device tiles.
  std::vector<test::Painted> device_picture(const PaletteEntry& e) {
    const DeviceModel* m = DeviceModel::by_key(e.model);
    return icon_images(device_icon_source(m->kind, m->key), 30);
  }
};

// Two frames follow each change of category, and the pictures are counted in the second.
TEST_F(ControlsUi, EveryCategoryPaintsItsTilesPicturesAndConnectionsItsCables) {
  for (PaletteCategory c : kPaletteCategories) {
    app.palette_category = c;
    app_frame();
    app_frame();
    if (c == PaletteCategory::Connections) {
      for (CableChoice k : kCableChoices)
        EXPECT_EQ(icon_images(icon_source(cable_choice_icon(k)), 34).size(), 1u) << cable_choice_label(k);
      // This category has no device entries, so there is nothing to count below.
      continue;
    }
    // Entries that share a picture share its texture: count them together.
    std::map<const IconSource*, std::size_t> want;
    for (const PaletteEntry* e : palette_entries_of(c)) {
      const DeviceModel* m = DeviceModel::by_key(e->model);
      // The key is the address of the source, which works because device_icon_source returns a
      // reference: two models with the same picture add to one count instead of each expecting a
      // single image.
      ++want[&device_icon_source(m->kind, m->key)];
    }
    for (auto [src, n] : want) EXPECT_EQ(icon_images(*src, 30).size(), n) << src->id;
  }
}

// The same spot is clicked throughout: a plain click chooses, a click with Ctrl locks the chosen
// tile, and a plain click on the locked tile lets it go.
TEST_F(ControlsUi, TileClicksChooseLockAndUnchoose) {
  app_frame();
  const PaletteEntry* server = palette_entry_by_id("server");
  auto pics = device_picture(*server);
  ASSERT_EQ(pics.size(), 1u);
  const ImVec2 at = centre(pics[0]);
  click(at, [&] { app_frame(); });
  EXPECT_EQ(app.pending_place, "server");
  EXPECT_FALSE(app.place_locked);
  click(
      at, [&] { app_frame(); }, true);
  EXPECT_TRUE(app.place_locked);
  click(at, [&] { app_frame(); });
  EXPECT_EQ(app.pending_place, std::nullopt);

  // The cancel mark of a locked tile: its own click, not the tile's (which
  // with Ctrl held would keep it chosen).
  click(
      at, [&] { app_frame(); }, true);
  ASSERT_TRUE(app.place_locked);
  // The tile's corner is worked out from its picture, which sits 23 to the right and 5 down. The
  // mark is 9 in from the top right of a tile 88 wide, so the click lands 79 across and 9 down, or
  // 56 and 4 from the picture's own corner.
  const ImVec2 tile_min(pics[0].min.x - 23.0f, pics[0].min.y - 5.0f);
  click(
      ImVec2(tile_min.x + 88.0f - 9.0f, tile_min.y + 9.0f), [&] { app_frame(); }, true);
  EXPECT_EQ(app.pending_place, std::nullopt);
  EXPECT_FALSE(app.place_locked);
}

// The button's place is taken once and used for both clicks, so it must not move when the theme
// changes. Reading the file after each click shows that the choice was written at once, not at
// exit.
TEST_F(ControlsUi, ThemeButtonFlipsTheThemeAndRewritesThePreferences) {
  app_frame();
  auto theme = icon_images(icon_source("theme"), 18);
  ASSERT_EQ(theme.size(), 1u);
  click(centre(theme[0]), [&] { app_frame(); });
  EXPECT_TRUE(app.dark_theme);
  EXPECT_TRUE(is_dark_theme());
  EXPECT_EQ(read_settings_file(*app.settings_path).theme, ThemeMode::Dark);
  click(centre(theme[0]), [&] { app_frame(); });
  EXPECT_FALSE(app.dark_theme);
  EXPECT_EQ(read_settings_file(*app.settings_path).theme, ThemeMode::Light);
}

TEST_F(ControlsUi, PauseAndFastForwardOnlyInRealtime) {
  app_frame();
  auto pause = icon_images(icon_source("pause"), 18);
  ASSERT_EQ(pause.size(), 1u);
  click(centre(pause[0]), [&] { app_frame(); });
  EXPECT_TRUE(app.paused);
  // One more frame, so that the picture looked for is painted from the new paused state.
  app_frame();
  EXPECT_EQ(icon_images(icon_source("play"), 18).size(), 1u);
  auto ff = icon_images(icon_source("fast-forward"), 18);
  ASSERT_EQ(ff.size(), 1u);
  const uint64_t before = app.world.clock;
  click(centre(ff[0]), [&] { app_frame(); });
  // The comparison is exact, which works because the simulation is paused: the frames drawn during
  // the click add nothing to the jump of 30,000,000.
  EXPECT_EQ(app.world.clock, before + 30'000'000u);
  EXPECT_TRUE(app.paused);

  // The App is still paused here, so the missing play picture shows that the mode decides before
  // the pause state does.
  app.sim_mode = true;
  app_frame();
  EXPECT_TRUE(icon_images(icon_source("fast-forward"), 18).empty());
  EXPECT_TRUE(icon_images(icon_source("play"), 18).empty());
  EXPECT_EQ(icon_images(icon_source("clock"), 18).size(), 1u);
}

TEST_F(ControlsUi, AboutAndPreferencesWindowsFollowTheirFlags) {
  app.show_about = true;
  app.show_preferences = true;
  app_frame();
  EXPECT_NE(ImGui::FindWindowByName("About"), nullptr);
  ImGuiWindow* about = ImGui::FindWindowByName("About");
  // Dear ImGui takes a window's identity from the part after the three hashes, so this finds the
  // window whatever title is shown before them.
  ImGuiWindow* prefs = ImGui::FindWindowByName("Preferences###preferences");
  ASSERT_NE(about, nullptr);
  ASSERT_NE(prefs, nullptr);
  EXPECT_TRUE(about->Active);
  EXPECT_TRUE(prefs->Active);
  app.show_about = false;
  app_frame();
  // Dear ImGui keeps a window's record after it stops being drawn, so the pointer is still good
  // and Active tells whether the last frame drew it.
  EXPECT_FALSE(about->Active);
  EXPECT_FALSE(std::filesystem::exists(*app.settings_path));  // showing the window changes nothing
}

TEST_F(ControlsUi, EscapeDropsThePaletteChoiceAndGoesBackToSelect) {
  ImGuiIO& gio = ImGui::GetIO();
  // The headless context has no platform backend to fill the key map, so Escape is tied by hand to
  // the KeysDown slot that the test sets.
  gio.KeyMap[ImGuiKey_Escape] = 256;
  app.tool = Tool::Delete;
  click_cable_tile(app, CableChoice::Phone, true);
  // Set after the tile click, because choosing a cable type clears a cable already begun.
  app.cable_first = PortRef{};
  app_frame();
  // Held down for one frame and then released, so that frame sees a fresh key press.
  gio.KeysDown[256] = true;
  app_frame();
  gio.KeysDown[256] = false;
  EXPECT_EQ(app.tool, Tool::Select);
  EXPECT_EQ(app.cable_tool, std::nullopt);
  EXPECT_EQ(app.cable_first, std::nullopt);
}

using InterfaceList = test::HeadlessUi;

TEST_F(InterfaceList, ClickChoosesTheInterfacePageAndClearsTheOther) {
  const std::vector<IfName> names = {IfName::make(IfKind::Ethernet, {0}),
                                     IfName::make(IfKind::Ethernet, {1})};
  // Both choices start filled, so the click has to clear the other page as well as move the
  // interface.
  ConfigPageSelection sel;
  sel.other_page = "Settings";
  sel.interface = names[0];
  bool clicked = false;
  // A click takes several frames and the list reports it in one of them; the or-assignment keeps
  // that report from being lost in the next frame.
  auto draw = [&] { window_frame([&] { clicked |= interface_list_ui(names, sel); }); };
  draw();
  const float row = ImGui::GetTextLineHeight() + ImGui::GetStyle().ItemSpacing.y;
  // The test window's top edge is at 100. The second row starts one row height below the padding,
  // and the click aims at the middle of its text.
  const float top = 100 + ImGui::GetStyle().WindowPadding.y;
  click(ImVec2(300, top + row + ImGui::GetTextLineHeight() / 2), draw);
  EXPECT_TRUE(clicked);
  EXPECT_EQ(sel.interface, names[1]);
  EXPECT_TRUE(sel.interface_page);
  EXPECT_EQ(sel.other_page, std::nullopt);
}

// This test has no fixture, so it makes its own context. Asking for the texture data builds the
// font atlas, without which the text could not be measured.
TEST(TwoLineLabel, CutsTheSecondLineWithAnEllipsis) {
  ImGuiContext* ctx = ImGui::CreateContext();
  ImGui::GetIO().Fonts->AddFontDefault();
  unsigned char* px = nullptr;
  int w = 0, h = 0;
  ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&px, &w, &h);
  ImFont* f = ImGui::GetIO().Fonts->Fonts[0];
  EXPECT_EQ(two_line_label(f, 13, "PC", 80), (std::vector<std::string>{"PC"}));
  EXPECT_TRUE(two_line_label(f, 13, "   ", 80).empty());
  auto lines = two_line_label(f, 13, "Router 2GE 4-slot with a very long custom name indeed", 80);
  ASSERT_EQ(lines.size(), 2u);
  // The ellipsis is three bytes long in UTF-8, hence the last three bytes.
  EXPECT_EQ(lines[1].substr(lines[1].size() - 3), "\u2026");
  // The half pixel over 80 allows for rounding in the measured width.
  for (const auto& l : lines) EXPECT_LE(f->CalcTextSizeA(13, 1e9f, 0, l.c_str()).x, 80.5f) << l;
  // A hyphen is a place to break, and it stays at the end of the first line.
  lines = two_line_label(f, 13, "Straight-through", 80);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Straight-");
  EXPECT_EQ(lines[1], "through");
  // One word wider than the line is cut, not left to overflow.
  lines = two_line_label(f, 13, "Supercalifragilisticexpialidocious-and-more-and-more", 80);
  ASSERT_EQ(lines.size(), 2u);
  for (const auto& l : lines) EXPECT_LE(f->CalcTextSizeA(13, 1e9f, 0, l.c_str()).x, 80.5f) << l;
  ImGui::DestroyContext(ctx);
}

}  // namespace
}  // namespace qmx
