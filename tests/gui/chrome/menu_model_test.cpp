/*
 * Checks the menus as data, without drawing them: which rows they have, when an entry is enabled
 * or ticked, and what activating it does to the App. The first tests read the row table and the
 * enabled rule over Apps with chosen state. The fixture then sends entries through
 * activate_menu_entry with a fake disk and a fake file dialog, and looks at the App, the fakes and
 * the frame requests. Edits collect in a journal until commit_undo_step turns them into one undo
 * step, so where a test commits decides what the next Undo takes back.
 */
#include "support/scratch_dir.h"
#include "gui/chrome/menu_model.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <filesystem>
#include <map>
#include <set>
#include <vector>

#include "gui/fakes.h"
#include "gui/app/app.h"
#include "gui/canvas/edit_ops.h"
#include "gui/canvas/placing.h"
#include "gui/app/frame.h"
#include "gui/theme/theme_colors.h"

namespace qmx {
namespace {

using E = MenuEntry;

// The tree as the user sees it: menu by menu, labels top to bottom, "-" for
// a separator.
TEST(MenuTree, SixMenusInOrderWithTheirEntries) {
  // Rows are grouped by menu but keep the table's order inside each one, so a swapped pair of
  // entries fails as surely as a missing one. The order of the menus themselves is checked apart,
  // through kMenus.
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
    if (r.kind == EntryKind::Item) {
      // An item without a key still needs a shortcut text, if an empty one; a null pointer is kept
      // for the other kinds of row.
      EXPECT_NE(r.shortcut, nullptr) << r.label;
    } else {
      EXPECT_EQ(r.shortcut, nullptr);
    }
  }
}

// Every entry's enabled state over a fresh App and one with everything set
// that an entry could depend on: the rule is fixed per entry here.
TEST(MenuTree, EveryEntryEnabledExactlyByItsRule) {
  App fresh;
  App busy;
  busy.dirty.note_edit();
  busy.dark_theme = true;
  busy.world.settings.fast_stp = true;
  busy.physical_mode = true;
  busy.sim_mode = true;
  busy.pending_place = "pc";
  busy.cable_tool = CableTool{};
  busy.show_about = busy.show_preferences = busy.show_activity = true;
  // A change that adds no devices is enough, since the rule asks whether the stack holds a step
  // and not what the step does.
  busy.history.undo_stack.push_back(EditChange{change::AddedDevices{}});
  busy.history.redo_stack.push_back(EditChange{change::AddedDevices{}});
  // There is no note 0 in this App. The entry is enabled by the selection set alone, without a
  // look at the drawings.
  busy.selection.notes.insert(0);
  // An empty clipboard value still counts as something to paste; having no value is what greys the
  // entry.
  busy.clipboard = Clipboard{};
  // The state expected for one entry in the fresh App and in the busy one.
  struct Case {
    E entry;
    bool fresh, busy;
  };
  const Case cases[] = {
      {E::New, true, true},
      {E::Open, true, true},
      {E::Save, true, true},
      {E::SaveAs, true, true},
      {E::ExportImage, true, true},  // an empty canvas gets a message, not a greyed entry
      {E::Quit, true, true},
      {E::Undo, false, true},
      {E::Redo, false, true},
      {E::Cut, false, true},
      {E::Copy, false, true},
      {E::Paste, false, true},
      {E::Delete, false, true},
      {E::SelectAll, true, true},
      {E::RemoveNotesAndDrawings, true, true},
      {E::Preferences, true, true},
      {E::DarkTheme, true, true},
      {E::FastStp, true, true},
      {E::ZoomIn, true, true},
      {E::ZoomOut, true, true},
      {E::ResetView, true, true},
      {E::FitNetwork, true, true},  // does nothing on an empty canvas, but is offered
      {E::LogicalWorkspace, true, true},
      {E::PhysicalWorkspace, true, true},
      {E::WorkspaceList, true, true},
      {E::ActivityPanel, true, true},
      {E::CommandLog, true, true},
      {E::About, true, true},
  };
  // Ties the table above to the real menu: an entry added to the menu without a case here makes
  // the counts differ.
  std::size_t entries = 0;
  for (const MenuRow& r : menu_rows()) entries += r.kind != EntryKind::Separator;
  EXPECT_EQ(entries, std::size(cases));
  for (const Case& c : cases) {
    // The entry is printed as its number, which tells the failing case apart from the others in
    // the loop.
    EXPECT_EQ(menu_entry_enabled(fresh, c.entry), c.fresh) << static_cast<int>(c.entry);
    EXPECT_EQ(menu_entry_enabled(busy, c.entry), c.busy) << static_cast<int>(c.entry);
  }
}

// Each precondition on its own: the undo stack or the pending journal, the
// redo stack, any one selection set, the clipboard.
TEST(MenuTree, EditEntriesFollowEachOfTheirPreconditions) {
  App app;
  // The journal holds edits not yet committed as a step, while the undo stack stays empty.
  app.history.journal.push_back(EditChange{change::AddedDevices{}});
  EXPECT_TRUE(menu_entry_enabled(app, E::Undo));  // not yet a step, still undoable
  EXPECT_FALSE(menu_entry_enabled(app, E::Redo));
  // A new App for each round, so that exactly one of the three sets is filled and each must be
  // enough by itself. Paste stays greyed in all three, because it depends on the clipboard and not
  // on the selection.
  for (int set = 0; set < 3; ++set) {
    App a;
    if (set == 0) a.selection.devices.insert(DeviceKey{});
    if (set == 1) a.selection.notes.insert(0);
    if (set == 2) a.selection.shapes.insert(0);
    EXPECT_TRUE(menu_entry_enabled(a, E::Cut)) << set;
    EXPECT_TRUE(menu_entry_enabled(a, E::Copy)) << set;
    EXPECT_TRUE(menu_entry_enabled(a, E::Delete)) << set;
    EXPECT_FALSE(menu_entry_enabled(a, E::Paste)) << set;
  }
}

// Activates entries on an App with no window and no Dear ImGui context. A test that changes the
// theme has to make a context itself.
class MenuActions : public ::testing::Test {
 protected:
  App app;
  test::FakeIo io;
  test::FakeDialog dialog;
  // Built from the two fakes, which must be declared first. Tests set answers on the fakes and
  // read their records directly, so the services have to work on these very objects.
  FrameServices services{io, dialog};
  // Kept from one activation to the next, so a test that expects a request again must clear the
  // old one first.
  FrameRequests req;
  std::filesystem::path dir = ::test::scratch_dir("menu-actions");

  // Starts with no directory at all, which lets a test tell by the file's existence whether the
  // preferences were written.
  void SetUp() override {
    std::filesystem::remove_all(dir);
    app.settings_path = dir / "settings.json";
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  void act(E e) { activate_menu_entry(app, e, services, 0.0, req); }
};

TEST_F(MenuActions, ViewEntriesClampZoomAndKeepTheNetworkUnchanged) {
  // Both starting values are less than one step from a limit, so the results are the limits
  // themselves: 2.9 stops at 3.0, and 0.35 further down stops at 0.3.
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
  EXPECT_TRUE(menu_entry_checked(app, E::PhysicalWorkspace));
  EXPECT_FALSE(menu_entry_checked(app, E::LogicalWorkspace));
  act(E::LogicalWorkspace);
  EXPECT_FALSE(app.physical_mode);
  // Zoom, pan and the choice of workspace are ways of looking at the network, so none of them may
  // raise the question about unsaved changes.
  EXPECT_FALSE(app.dirty);
}

TEST_F(MenuActions, FastStpMarksTheNetworkAndDarkThemeWritesThePreferences) {
  act(E::FastStp);
  EXPECT_TRUE(app.world.settings.fast_stp);
  EXPECT_TRUE(menu_entry_checked(app, E::FastStp));
  EXPECT_TRUE(app.dirty);
  EXPECT_FALSE(std::filesystem::exists(*app.settings_path));  // a workspace setting, not a preference

  // Clears the mark left by the timer setting; otherwise the check after the theme change could
  // not tell which of the two had set it.
  app.dirty.note_saved();
  ImGuiContext* ctx = ImGui::CreateContext();  // the theme applies its visuals to the current context
  act(E::DarkTheme);
  EXPECT_TRUE(app.dark_theme);
  EXPECT_TRUE(is_dark_theme());
  EXPECT_TRUE(menu_entry_checked(app, E::DarkTheme));
  EXPECT_FALSE(app.dirty);
  // The file is read back rather than the App, so this shows the choice reached the disk. The
  // second activation must rewrite it as light.
  EXPECT_EQ(read_settings_file(*app.settings_path).theme, ThemeMode::Dark);
  act(E::DarkTheme);
  EXPECT_EQ(read_settings_file(*app.settings_path).theme, ThemeMode::Light);
  ImGui::DestroyContext(ctx);
  set_dark_theme(false);
}

TEST_F(MenuActions, FlagsFileCommandsAndGreyedEntries) {
  act(E::About);
  act(E::Preferences);
  EXPECT_TRUE(app.show_about);
  EXPECT_TRUE(app.show_preferences);
  act(E::New);
  // New only raises a question at this point; the network is not replaced by the activation
  // itself.
  EXPECT_TRUE(app.confirm_new);
  act(E::Quit);  // nothing unsaved: no question, the frame closes the window
  EXPECT_TRUE(app.quit_requested);
  EXPECT_FALSE(app.unsaved_question);
  // The answer has no extension, and the saved path must have gained ".qmx".
  dialog.answer = "/labs/a";
  act(E::SaveAs);
  ASSERT_EQ(io.saved.size(), 1u);
  EXPECT_EQ(io.saved[0], std::filesystem::path("/labs/a.qmx"));
  act(E::Save);  // the file is known now: no dialog
  // Still one, from Save As: the second save went to the known path without asking.
  EXPECT_EQ(dialog.saves, 1);
  EXPECT_EQ(io.saved.size(), 2u);
  act(E::Open);
  EXPECT_EQ(dialog.opens, 1);
  act(E::WorkspaceList);
  EXPECT_TRUE(app.show_workspace_list);
  act(E::WorkspaceList);  // a second click closes it again
  EXPECT_FALSE(app.show_workspace_list);
  act(E::ActivityPanel);
  act(E::CommandLog);
  EXPECT_TRUE(app.show_activity);
  EXPECT_TRUE(app.show_command_log);
}

// The Edit menu end to end on a small network: copy, paste, cut, delete,
// undo and redo through the entries, each enabled only when it can act.
TEST_F(MenuActions, EditEntriesReachTheCanvasOperations) {
  const DeviceKey pc = *place_device(app, "pc", Point{0, 0});
  // Makes the placement a step of its own, so that later undos do not reach back to it.
  commit_undo_step(app);
  // Added straight to the drawings, outside the undo history, to give the selection a second kind
  // of item.
  app.drawings.notes.push_back(Note{"lab", Point{10, 10}});
  app.tool = Tool::Delete;
  act(E::SelectAll);
  // Selecting everything also leaves the Delete tool.
  EXPECT_EQ(app.tool, Tool::Select);
  EXPECT_EQ(app.selection.devices, (std::set<DeviceKey>{pc}));
  EXPECT_EQ(app.selection.notes, (std::set<std::size_t>{0}));

  act(E::Copy);
  // One device and one note make the two items. The text goes out as a frame request, while the
  // items themselves are in the App's clipboard.
  EXPECT_EQ(req.clipboard_text, "2 items copied in Quillmesh");
  ASSERT_TRUE(menu_entry_enabled(app, E::Paste));
  act(E::Paste);
  EXPECT_EQ(app.world.devices.size(), 2u);
  EXPECT_EQ(app.drawings.notes.size(), 2u);
  // Without this commit the paste and the cut would share one step, and the Undo below would give
  // one device instead of two.
  commit_undo_step(app);

  // Copy left the very same text here, so without the reset the next check would pass even if Cut
  // wrote nothing.
  req.clipboard_text.reset();
  act(E::Cut);  // the pasted pair is selected: cut takes it back out
  EXPECT_EQ(req.clipboard_text, "2 items copied in Quillmesh");
  EXPECT_EQ(app.world.devices.size(), 1u);
  EXPECT_EQ(app.drawings.notes.size(), 1u);
  // Cut removes the items from the selection too, which greys Delete.
  EXPECT_FALSE(menu_entry_enabled(app, E::Delete));
  // Activating checks the enabled rule itself, so a greyed entry is harmless even when called
  // directly.
  act(E::Delete);  // greyed out: nothing
  EXPECT_EQ(app.world.devices.size(), 1u);

  ASSERT_TRUE(menu_entry_enabled(app, E::Undo));
  // The cut has not been committed by the test; Undo must take the pending journal as the latest
  // step.
  act(E::Undo);  // the cut comes back
  EXPECT_EQ(app.world.devices.size(), 2u);
  EXPECT_EQ(app.drawings.notes.size(), 2u);
  ASSERT_TRUE(menu_entry_enabled(app, E::Redo));
  act(E::Redo);
  EXPECT_EQ(app.world.devices.size(), 1u);
  act(E::SelectAll);
  act(E::Delete);
  EXPECT_EQ(app.world.devices.size(), 0u);
  EXPECT_TRUE(app.drawings.notes.empty());
}

TEST_F(MenuActions, RemoveNotesAndDrawingsKeepsDevicesAndIsOneUndoStep) {
  const DeviceKey pc = *place_device(app, "pc", Point{0, 0});
  app.drawings.notes = {Note{"a", Point{}}, Note{"b", Point{40, 0}}};
  Shape line;
  line.points = {Point{0, 0}, Point{9, 9}};
  app.drawings.shapes.push_back(line);
  commit_undo_step(app);
  // Counted after the commit, so that the difference later is the removal alone.
  const std::size_t steps = app.history.undo_stack.size();
  app.selection.devices.insert(pc);
  app.selection.notes.insert(1);
  app.selection.shapes.insert(0);
  // Points at a note about to disappear; the removal has to end the editing, or the index would
  // refer to nothing.
  app.editing_note = 1;
  app.dirty.note_saved();
  act(E::RemoveNotesAndDrawings);
  EXPECT_TRUE(app.drawings.notes.empty());
  EXPECT_TRUE(app.drawings.shapes.empty());
  // The sets of notes and shapes hold indices into the lists just emptied, so they are cleared,
  // while the device key is still valid and stays.
  EXPECT_EQ(app.selection.devices, (std::set<DeviceKey>{pc}));
  EXPECT_TRUE(app.selection.notes.empty() && app.selection.shapes.empty());
  EXPECT_FALSE(app.editing_note);
  EXPECT_TRUE(app.dirty);
  EXPECT_EQ(app.world.devices.size(), 1u);
  commit_undo_step(app);
  // Two notes and a shape go in a single step, so one Undo brings all three back.
  EXPECT_EQ(app.history.undo_stack.size(), steps + 1);
  act(E::Undo);
  EXPECT_EQ(app.drawings.notes.size(), 2u);
  EXPECT_EQ(app.drawings.shapes.size(), 1u);

  App empty;
  activate_menu_entry(empty, E::RemoveNotesAndDrawings, services, 0.0, req);
  EXPECT_TRUE(empty.dirty);  // changed even with nothing to remove
}

TEST_F(MenuActions, FitNetworkFramesTheCanvasOnlyWhenThereIsOne) {
  ASSERT_TRUE(place_device(app, "pc", Point{200, 104}));
  act(E::FitNetwork);  // no canvas drawn yet: nothing
  // Exactly the starting zoom, as there is no canvas size to fit the network into.
  EXPECT_EQ(app.zoom, 1.0f);
  app.canvas_rect = Rect{0, 0, 1000, 700};
  act(E::FitNetwork);
  // A single device on a canvas of 1000 by 700 ends at 1.5, half of what Zoom in can reach.
  EXPECT_FLOAT_EQ(app.zoom, 1.5f);
  // Placing the device marked the network as changed, so the mark is cleared before checking that
  // fitting leaves it alone.
  app.dirty.note_saved();
  act(E::FitNetwork);
  EXPECT_FALSE(app.dirty);
}

}  // namespace
}  // namespace qmx
