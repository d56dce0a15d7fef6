/*
 * Checks the menu as data and as actions, without drawing it. The first two tests walk menu_rows()
 * for labels, order, shortcuts and enabled state. The MenuActions tests send entries through
 * activate_menu_entry() and then look at the App, the FrameRequests and the fakes to see what
 * happened. Each of those tests gets its own App, fakes and emptied folder, but the calls within
 * one test build on each other, as when Save relies on the path that Save As stored.
 */
#include "support/scratch_dir.h"
#include "gui/menu_model.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <filesystem>
#include <map>
#include <vector>

#include "fakes.h"
#include "gui/app.h"
#include "gui/frame.h"
#include "gui/theme_colors.h"

namespace qmx {
namespace {

using E = MenuEntry;

// The tree as the user sees it: menu by menu, labels top to bottom, "-" for
// a separator.
TEST(MenuTree, SixMenusInOrderWithTheirEntries) {
  // Grouping by menu keeps the order of the rows inside each menu but loses the order of the menus
  // themselves, so the titles are checked separately through kMenus.
  std::map<Menu, std::vector<std::string>> got;
  for (const MenuRow& r : menu_rows()) got[r.menu].push_back(r.kind == EntryKind::Separator ? "-" : r.label);
  std::vector<std::string> titles;
  for (Menu m : kMenus) titles.emplace_back(menu_title(m));
  EXPECT_EQ(titles, (std::vector<std::string>{"File", "Edit", "Options", "View", "Tools", "Help"}));
  using V = std::vector<std::string>;
  EXPECT_EQ(got[Menu::File],
            (V{"New", "Open\u2026", "Save", "Save As\u2026", "-", "Export image\u2026", "-", "Quit"}));
  EXPECT_EQ(got[Menu::Edit], (V{"Undo", "Redo", "-", "Cut", "Copy", "Paste", "Delete", "-", "Select all", "-",
                                "Remove all notes and drawings"}));
  EXPECT_EQ(got[Menu::Options], (V{"Preferences\u2026", "-", "Dark theme", "Fast spanning-tree timers"}));
  EXPECT_EQ(got[Menu::View], (V{"Zoom in", "Zoom out", "Reset view", "Fit network to window", "-",
                                "Logical workspace", "Physical workspace", "-", "Workspace list"}));
  EXPECT_EQ(got[Menu::Tools], (V{"Activity panel", "IOS command log"}));
  EXPECT_EQ(got[Menu::Help], (V{"About"}));
  for (const MenuRow& r : menu_rows()) {
    // A plain item must have a shortcut pointer that is not null, while separators and rows of any
    // other kind must have none.
    if (r.kind == EntryKind::Item) {
      EXPECT_NE(r.shortcut, nullptr) << r.label;
    } else {
      EXPECT_EQ(r.shortcut, nullptr);
    }
  }
}

// Every entry's enabled state over a fresh App and one with everything set
// that an entry could depend on: the rule is fixed per entry here.
TEST(MenuTree, EveryEntryEnabledExactlyByItsRule) {
  // Both apps are held to the same expected value, so an entry whose state started to depend on
  // the App would fail for one of them.
  App fresh;
  App busy;
  busy.dirty = true;
  busy.dark_theme = true;
  busy.world.settings.fast_stp = true;
  busy.physical_mode = true;
  busy.sim_mode = true;
  busy.pending_place = "pc";
  busy.cable_tool = CableTool{};
  busy.show_about = busy.show_preferences = busy.show_activity = true;
  struct Case {
    E entry;
    bool enabled;
  };
  const Case cases[] = {
      {E::New, true},
      {E::Open, true},
      {E::Save, true},
      {E::SaveAs, true},
      {E::ExportImage, false},  // no image export yet
      {E::Quit, true},
      {E::Undo, false},
      {E::Redo, false},  // no undo history yet
      {E::Cut, false},
      {E::Copy, false},
      {E::Paste, false},
      {E::Delete, false},  // no selection or clipboard yet
      {E::SelectAll, false},
      {E::RemoveNotesAndDrawings, false},
      {E::Preferences, true},
      {E::DarkTheme, true},
      {E::FastStp, true},
      {E::ZoomIn, true},
      {E::ZoomOut, true},
      {E::ResetView, true},
      {E::FitNetwork, false},  // needs the network's bounds
      {E::LogicalWorkspace, true},
      {E::PhysicalWorkspace, true},
      {E::WorkspaceList, false},
      {E::ActivityPanel, false},
      {E::CommandLog, false},
      {E::About, true},
  };
  std::size_t entries = 0;
  // The comparison adds 1 for each row that is not a separator. Matching the total of 27 against
  // the table makes a new menu entry fail here until it gets a case of its own.
  for (const MenuRow& r : menu_rows()) entries += r.kind != EntryKind::Separator;
  EXPECT_EQ(entries, std::size(cases));
  for (const Case& c : cases) {
    EXPECT_EQ(menu_entry_enabled(fresh, c.entry), c.enabled) << static_cast<int>(c.entry);
    EXPECT_EQ(menu_entry_enabled(busy, c.entry), c.enabled) << static_cast<int>(c.entry);
  }
}

// Runs entries against fakes, so no real dialog opens and no workspace file is written. The fakes
// are declared before services, which is built from them and must reach these same objects for the
// tests to read their counts.
class MenuActions : public ::testing::Test {
 protected:
  App app;
  test::FakeIo io;
  test::FakeDialog dialog;
  FrameServices services{io, dialog};
  FrameRequests req;
  std::filesystem::path dir = ::test::scratch_dir("menu-actions");

  // Clearing the folder beforehand matters as well as afterwards: a settings.json left by an
  // aborted run would break the check that FastStp writes none. Pointing settings_path here keeps
  // the preference writes inside the scratch folder.
  void SetUp() override {
    std::filesystem::remove_all(dir);
    app.settings_path = dir / "settings.json";
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // Activates an entry directly, without a menu on screen, so even a disabled one can be asked
  // for. Requests collect in req for the length of the test.
  void act(E e) { activate_menu_entry(app, e, services, 0.0, req); }
};

TEST_F(MenuActions, ViewEntriesClampZoomAndKeepTheNetworkUnchanged) {
  // The zoom starts close to its upper limit, so one step ends at 3.0; further down, 0.35 ends at
  // the lower limit of 0.3 in the same way. The pan must not move with the zoom.
  app.zoom = 2.9f;
  app.pan = Point{5, 7};
  act(E::ZoomIn);
  EXPECT_FLOAT_EQ(app.zoom, 3.0f);
  EXPECT_EQ(app.pan, (Point{5, 7}));
  app.zoom = 0.35f;
  act(E::ZoomOut);
  EXPECT_FLOAT_EQ(app.zoom, 0.3f);
  act(E::ResetView);
  EXPECT_FLOAT_EQ(app.zoom, 1.0f);
  EXPECT_EQ(app.pan, (Point{}));
  act(E::PhysicalWorkspace);
  EXPECT_TRUE(app.physical_mode);
  // The two workspace entries mirror one flag, physical_mode, so exactly one of them is checked at
  // a time.
  EXPECT_TRUE(menu_entry_checked(app, E::PhysicalWorkspace));
  EXPECT_FALSE(menu_entry_checked(app, E::LogicalWorkspace));
  act(E::LogicalWorkspace);
  EXPECT_FALSE(app.physical_mode);
  // Checked once at the end, this covers all the view entries above: none of them may mark the
  // network as changed.
  EXPECT_FALSE(app.dirty);
}

TEST_F(MenuActions, FastStpMarksTheNetworkAndDarkThemeWritesThePreferences) {
  act(E::FastStp);
  EXPECT_TRUE(app.world.settings.fast_stp);
  EXPECT_TRUE(menu_entry_checked(app, E::FastStp));
  EXPECT_TRUE(app.dirty);
  EXPECT_FALSE(std::filesystem::exists(*app.settings_path));  // a workspace setting, not a preference

  // FastStp has just set the flag; clearing it lets the later check show that the theme change
  // does not set it.
  app.dirty = false;
  ImGuiContext* ctx = ImGui::CreateContext();  // the theme applies its visuals to the current context
  act(E::DarkTheme);
  EXPECT_TRUE(app.dark_theme);
  EXPECT_TRUE(is_dark_theme());
  EXPECT_TRUE(menu_entry_checked(app, E::DarkTheme));
  EXPECT_FALSE(app.dirty);
  // Reading the file back shows that the choice reached the disk and not just the App; the second
  // activation must overwrite it with Light.
  EXPECT_EQ(read_settings_file(*app.settings_path).theme, ThemeMode::Dark);
  act(E::DarkTheme);
  EXPECT_EQ(read_settings_file(*app.settings_path).theme, ThemeMode::Light);
  ImGui::DestroyContext(ctx);
  // The theme is kept outside the App and outlives this fixture, so it is left light for the tests
  // that follow.
  set_dark_theme(false);
}

TEST_F(MenuActions, FlagsFileCommandsAndGreyedEntries) {
  act(E::About);
  act(E::Preferences);
  EXPECT_TRUE(app.show_about);
  EXPECT_TRUE(app.show_preferences);
  act(E::New);
  EXPECT_TRUE(app.confirm_new);
  // Quit only raises a request for the caller to act on, which is why the test can carry on after
  // it.
  act(E::Quit);
  EXPECT_TRUE(req.close);
  // The answer has no extension, and the saved path shows .qmx being added. FakeIo just records
  // the path, so /labs need not exist.
  dialog.answer = "/labs/a";
  act(E::SaveAs);
  ASSERT_EQ(io.saved.size(), 1u);
  EXPECT_EQ(io.saved[0], std::filesystem::path("/labs/a.qmx"));
  act(E::Save);  // the file is known now: no dialog
  EXPECT_EQ(dialog.saves, 1);
  EXPECT_EQ(io.saved.size(), 2u);
  act(E::Open);
  EXPECT_EQ(dialog.opens, 1);
  // A greyed-out entry does nothing even when asked directly.
  act(E::WorkspaceList);
  // These entries are listed as disabled in the table above, so enabling one means changing both
  // tests.
  act(E::ActivityPanel);
  act(E::CommandLog);
  EXPECT_FALSE(app.show_workspace_list);
  EXPECT_FALSE(app.show_activity);
  EXPECT_FALSE(app.show_command_log);
}

}  // namespace
}  // namespace qmx
