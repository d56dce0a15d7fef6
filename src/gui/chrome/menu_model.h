// The menu bar's tree: its entries in order, which of them can act on the
// App as it is, and what each one does. The drawing is in menu_bar.cpp.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace qmx {

struct App;
struct FrameServices;
struct FrameRequests;

enum class Menu : uint8_t { File, Edit, Options, View, Tools, Help };
std::string_view menu_title(Menu m);
inline constexpr Menu kMenus[] = {Menu::File, Menu::Edit, Menu::Options, Menu::View, Menu::Tools, Menu::Help};

enum class MenuEntry : uint8_t {
  New,
  Open,
  Save,
  SaveAs,
  ExportImage,
  Quit,
  Undo,
  Redo,
  Cut,
  Copy,
  Paste,
  Delete,
  SelectAll,
  RemoveNotesAndDrawings,
  Preferences,
  DarkTheme,
  FastStp,
  ZoomIn,
  ZoomOut,
  ResetView,
  FitNetwork,
  LogicalWorkspace,
  PhysicalWorkspace,
  WorkspaceList,
  ActivityPanel,
  CommandLog,
  About,
};

enum class EntryKind : uint8_t { Button, Item, Checkbox, Radio, Separator };

struct MenuRow {
  Menu menu;
  EntryKind kind;
  MenuEntry entry;       // unused for a separator
  const char* label;     // null for a separator
  const char* shortcut;  // shown only; the keys are handled elsewhere
  const char* hover;     // hover text, or null
};

// Every row of every menu, menu by menu, top to bottom.
std::span<const MenuRow> menu_rows();

// Whether the entry can act now. Entries that cannot are greyed out: those
// whose precondition does not hold (Undo, Redo, Cut, Copy, Paste, Delete),
// and those whose window, panel or operation this build does not have.
bool menu_entry_enabled(const App& app, MenuEntry e);

// The checkbox or radio entry's shown state; false for the other entries.
bool menu_entry_checked(const App& app, MenuEntry e);

// A click on an enabled entry, in the frame of the click. Copy and Cut leave
// the text for the system clipboard in `requests`.
void activate_menu_entry(App& app, MenuEntry e, FrameServices& services, double now, FrameRequests& requests);

}  // namespace qmx
