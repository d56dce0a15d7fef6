/*
 * Holds one constant table of menu rows and the functions that go with it: a menu's title, whether
 * an entry is greyed or ticked, and what a click on it does. The drawing code walks menu_rows(),
 * picks out the rows of an open menu, asks for their state and passes a clicked entry to
 * activate_menu_entry. The state lives in App, apart from text for the system clipboard, which
 * goes back through the requests. Rows are shown in table order, so moving a line moves the entry.
 */
#include "gui/chrome/menu_model.h"

#include "gui/app/app.h"
#include "gui/canvas/edit_ops.h"
#include "gui/canvas/view.h"
#include "gui/app/export_image.h"
#include "gui/app/frame.h"
#include "gui/app/view_commands.h"
#include "gui/app/workspace_commands.h"

namespace qmx {

namespace {

using K = EntryKind;
using E = MenuEntry;

// E::New is a mere filler here and the label is null, so code walking the rows has to test the
// kind before it uses either.
constexpr MenuRow sep(Menu m) { return MenuRow{m, K::Separator, E::New, nullptr, nullptr, nullptr}; }

// clang-format off
constexpr MenuRow kRows[] = {
    {Menu::File, K::Button, E::New, "New", nullptr, nullptr},
    {Menu::File, K::Button, E::Open, "Open\u2026", nullptr, nullptr},
    {Menu::File, K::Button, E::Save, "Save", nullptr, nullptr},
    {Menu::File, K::Button, E::SaveAs, "Save As\u2026", nullptr, nullptr},
    sep(Menu::File),
    {Menu::File, K::Button, E::ExportImage, "Export image\u2026", nullptr, nullptr},
    sep(Menu::File),
    {Menu::File, K::Button, E::Quit, "Quit", nullptr, nullptr},

    {Menu::Edit, K::Item, E::Undo, "Undo", "Ctrl+Z", nullptr},
    {Menu::Edit, K::Item, E::Redo, "Redo", "Ctrl+Y", nullptr},
    sep(Menu::Edit),
    {Menu::Edit, K::Item, E::Cut, "Cut", "Ctrl+X", nullptr},
    {Menu::Edit, K::Item, E::Copy, "Copy", "Ctrl+C", nullptr},
    {Menu::Edit, K::Item, E::Paste, "Paste", "Ctrl+V", nullptr},
    {Menu::Edit, K::Item, E::Delete, "Delete", "Del", nullptr},
    sep(Menu::Edit),
    {Menu::Edit, K::Item, E::SelectAll, "Select all", "Ctrl+A", nullptr},
    sep(Menu::Edit),
    {Menu::Edit, K::Button, E::RemoveNotesAndDrawings, "Remove all notes and drawings", nullptr, nullptr},

    {Menu::Options, K::Button, E::Preferences, "Preferences\u2026", nullptr, nullptr},
    sep(Menu::Options),
    {Menu::Options, K::Checkbox, E::DarkTheme, "Dark theme", nullptr, nullptr},
    {Menu::Options, K::Checkbox, E::FastStp, "Fast spanning-tree timers", nullptr,
     "Hello 1 s, forward delay 2 s, max age 6 s: links turn green sooner."},

    {Menu::View, K::Button, E::ZoomIn, "Zoom in", nullptr, nullptr},
    {Menu::View, K::Button, E::ZoomOut, "Zoom out", nullptr, nullptr},
    {Menu::View, K::Button, E::ResetView, "Reset view", nullptr, nullptr},
    {Menu::View, K::Button, E::FitNetwork, "Fit network to window", nullptr, nullptr},
    sep(Menu::View),
    {Menu::View, K::Radio, E::LogicalWorkspace, "Logical workspace", nullptr, nullptr},
    {Menu::View, K::Radio, E::PhysicalWorkspace, "Physical workspace", nullptr, nullptr},
    sep(Menu::View),
    {Menu::View, K::Button, E::WorkspaceList, "Workspace list", nullptr, nullptr},

    {Menu::Tools, K::Button, E::ActivityPanel, "Activity panel", nullptr, nullptr},
    {Menu::Tools, K::Button, E::CommandLog, "IOS command log", nullptr, nullptr},

    {Menu::Help, K::Button, E::About, "About", nullptr, nullptr},
};
// clang-format on

}  // namespace

std::string_view menu_title(Menu m) {
  static constexpr std::string_view kTitles[] = {"File", "Edit", "Options", "View", "Tools", "Help"};
  // The titles stand in the order of the Menu values. The remainder keeps a value outside the enum
  // within the array: 6 would give "File".
  return kTitles[static_cast<std::size_t>(m) % std::size(kTitles)];
}

std::span<const MenuRow> menu_rows() { return kRows; }

// There is no default case, so a compiler with switch warnings on can point out an entry added to
// MenuEntry but not here. Such an entry falls through to false and is greyed out.
bool menu_entry_enabled(const App& app, MenuEntry e) {
  switch (e) {
    case E::New:
    case E::Open:
    case E::Save:
    case E::SaveAs:
    case E::ExportImage:
    case E::Quit:
    case E::SelectAll:
    case E::RemoveNotesAndDrawings:
    case E::Preferences:
    case E::DarkTheme:
    case E::FastStp:
    case E::ZoomIn:
    case E::ZoomOut:
    case E::ResetView:
    case E::FitNetwork:
    case E::LogicalWorkspace:
    case E::PhysicalWorkspace:
    case E::WorkspaceList:
    case E::About:
      return true;
    // Edits not yet committed count: the frame turns them into a step at
    // its end, and Undo commits them first.
    case E::Undo:
      return !app.history.undo_stack.empty() || !app.history.journal.empty();
    case E::Redo:
      return !app.history.redo_stack.empty();
    case E::Cut:
    case E::Copy:
    case E::Delete:
      return !app.selection.empty();
    case E::Paste:
      return app.clipboard.has_value();
    case E::ActivityPanel:
    case E::CommandLog:
      return true;
  }
  return false;
}

bool menu_entry_checked(const App& app, MenuEntry e) {
  switch (e) {
    case E::DarkTheme:
      return app.dark_theme;
    case E::FastStp:
      return app.world.settings.fast_stp;
    case E::LogicalWorkspace:
      // Both workspace entries read the one flag, so exactly one of them is shown as chosen.
      return !app.physical_mode;
    case E::PhysicalWorkspace:
      return app.physical_mode;
    default:
      return false;
  }
}

void activate_menu_entry(App& app, MenuEntry e, FrameServices& s, double now, FrameRequests& requests) {
  // The enabled test is repeated here, so a call that does not come from a drawn menu still does
  // nothing when the precondition fails, such as Paste with no clipboard.
  if (!menu_entry_enabled(app, e)) return;
  switch (e) {
    case E::New:
      request_new(app);
      break;
    case E::Open:
      request_open(app, s.io, s.dialog);
      break;
    case E::Save:
      // Save and Save As share this call and differ in the last argument alone.
      save_workspace_ui(app, s.io, s.dialog, now, false);
      break;
    case E::SaveAs:
      save_workspace_ui(app, s.io, s.dialog, now, true);
      break;
    case E::ExportImage:
      export_image_dialog(app, s.dialog);
      break;
    case E::Quit:
      request_quit(app);
      break;
    case E::Preferences:
      app.show_preferences = true;
      break;
    case E::DarkTheme:
      toggle_theme(app);
      break;
    case E::FastStp:
      // Passes the opposite of the current setting, the same one that menu_entry_checked shows as
      // the tick.
      set_fast_stp(app, !app.world.settings.fast_stp);
      break;
    case E::Undo:
      undo(app);
      break;
    case E::Redo:
      redo(app);
      break;
    case E::Cut:
      requests.clipboard_text = cut(app);
      break;
    case E::Copy:
      requests.clipboard_text = copy_selection(app);
      break;
    case E::Paste:
      paste(app);
      break;
    case E::Delete:
      delete_selection(app);
      break;
    case E::SelectAll:
      app.tool = Tool::Select;
      select_all(app);
      break;
    case E::RemoveNotesAndDrawings:
      remove_notes_and_drawings(app);
      break;
    case E::ZoomIn:
      zoom_in(app);
      break;
    case E::ZoomOut:
      zoom_out(app);
      break;
    case E::ResetView:
      reset_view(app);
      break;
    case E::FitNetwork:
      fit_network_to_window(app);
      break;
    case E::LogicalWorkspace:
      // The workspace entries set the flag instead of flipping it, so choosing the one already
      // shown changes nothing.
      app.physical_mode = false;
      break;
    case E::PhysicalWorkspace:
      app.physical_mode = true;
      break;
    case E::WorkspaceList:
      // This entry and the two Tools entries flip their flag, so a second click hides what the
      // first one showed. Preferences and About just set theirs to true.
      app.show_workspace_list = !app.show_workspace_list;
      break;
    case E::ActivityPanel:
      app.show_activity = !app.show_activity;
      break;
    case E::CommandLog:
      app.show_command_log = !app.show_command_log;
      break;
    case E::About:
      app.show_about = true;
      break;
    default:
      break;
  }
}

}  // namespace qmx
