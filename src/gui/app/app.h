// The application state: everything the program knows, owned by the window
// for the whole run and lent to the frame. Ownership is a tree rooted here.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "gui/canvas/canvas_state.h"
#include "gui/drawing/drawings.h"
#include "gui/physical/physical_actions.h"
#include "gui/canvas/selection.h"
#include "gui/drawing/shapes.h"
#include "gui/device_window/command_log_entry.h"
#include "gui/device_window/device_window.h"
#include "gui/app/export_image.h"
#include "gui/app/unsaved_changes.h"
#include "gui/chrome/palette_model.h"
#include "gui/chrome/panel_layout.h"
#include "gui/preferences/preferences.h"
#include "gui/widgets/text_layout.h"
#include "gui/chrome/tool.h"
#include "sim/kernel/world.h"
#include "workspace/gui_records.h"
#include "workspace/simulation.h"

namespace qmx {

class WorkspaceIo;

// The author's new-check form of the activity panel; its texts are shared
// between the kinds of check.
struct CheckForm {
  std::string device, port, value, other_device, other_port, points;
  uint8_t kind = 0;  // position in the kind menu
};

// What waits behind the unsaved-changes question.
enum class UnsavedGoal : uint8_t { Quit, Open };

struct App {
  World world = World::create(kWorldSeed);
  // The canvas notes and drawings, the view and the scenario PDUs ("gui.json").
  Extras extras;
  std::optional<uint64_t> workspace_created;
  std::optional<std::filesystem::path> file_path;
  // Every edit path reports here; Save clears it, Open and New start clean.
  UnsavedChanges dirty;

  bool show_activity = false;
  // How wide the user has dragged the two side panels; kept by New and Open,
  // like the window itself.
  SidePanelWidths side_widths;
  bool sim_mode = false;
  bool paused = false;
  float speed = 1.0f;  // simulated time per wall-clock time in realtime mode
  // The clock a fast forward is heading for; it runs a frame's budget of
  // events per frame until it gets there.
  std::optional<uint64_t> fast_forward_to;

  bool show_command_log = false;
  bool show_workspace_list = false;
  bool show_about = false;
  bool show_preferences = false;
  bool confirm_new = false;  // a New request waiting for the frame
  // Quit or Open waiting for the answer to "Save changes to the current
  // network?"; quit_requested: the window closes after this frame.
  std::optional<UnsavedGoal> unsaved_question;
  bool quit_requested = false;
  bool physical_mode = false;
  // What the physical view shows and has selected; physical_ready and
  // current_place outlive New and Open. None of it is saved.
  bool physical_ready = false;                // the first place has been chosen
  std::optional<std::string> current_place;  // none: the top level, "Intercity"
  PhysicalSelection physical_selection;
  std::string rename_buffer;
  std::optional<std::string> rename_for;  // the place last copied into rename_buffer
  std::optional<std::string> place_error;

  // The logical canvas's view: a world point p shows at canvas.min + pan + zoom * p.
  float zoom = 1.0f;
  Point pan;
  std::optional<Rect> canvas_rect;  // the central area of the last frame

  // The canvas tool and what the palette has chosen for the next clicks.
  Tool tool = Tool::Select;
  PaletteCategory palette_category = PaletteCategory::EndDevices;
  std::optional<std::string> pending_place;  // palette id placed by the next canvas click
  bool place_locked = false;                 // pending_place stays after each placement
  std::optional<std::string> palette_drag;   // palette id dragged onto the canvas
  std::optional<DeviceKey> copy_drag;        // device Ctrl-dragged as a copy
  std::optional<CableTool> cable_tool;
  std::optional<PortRef> cable_first;  // first end of a cable being drawn
  std::optional<RenameEdit> rename_edit;

  // The workspace's notes and shapes, and what the canvas does with them and
  // with the devices: selection, clipboard, undo, pending menus and forms.
  Drawings drawings;
  Selection selection;
  std::optional<Clipboard> clipboard;  // kept by New and Open
  EditHistory history;
  std::optional<PortMenuRequest> port_menu_request;
  Band band;
  std::optional<std::size_t> editing_note;
  std::optional<DeviceKey> inspect_target;
  std::optional<DeviceKey> pdu_source;
  // The shapes being drawn and the style they take.
  DrawStyle draw_style;
  // The colour popup's own memory: picked colours that are not named ones,
  // newest first, and the text of its hexadecimal field. Not saved.
  std::vector<Rgb> recent_colors;
  std::string hex_text;
  std::vector<Point> freeform_points;
  std::optional<Point> shape_drag_start;  // canvas point where a drag-out began
  std::optional<OpenShapeMenu> shape_menu;
  bool shape_menu_focus = false;
  ShapeMeshCache shape_meshes;
  // The lines of the notes and activity texts, laid out once, not per frame.
  TextLayouts text_layouts;
  std::vector<DeviceWindow> device_windows;  // open device windows, one per device, in opening order
  std::vector<CommandLogEntry> command_log;  // IOS commands typed at the terminals, oldest first
  // Mail transfers of closed windows, read each frame until they finish.
  std::vector<JobKey> finishing_jobs;
  std::optional<LinkKey> selected_link;   // the Workspace List's highlighted link
  std::optional<NewLinkForm> new_link_form;
  double gui_now = 0.0;  // the GUI clock of this frame, for status messages

  SimulationPanel simpanel;
  std::vector<std::size_t> event_rows;  // this frame's event list, as ring positions
  EventRowCache event_cache;

  // The lab activity, its last check and the author's form. `activity_kept`:
  // the file's activity did not read and stays as it was in the file until
  // the author changes the activity.
  Activity activity;
  bool activity_kept = false;
  std::optional<std::vector<bool>> check_results;
  uint64_t points_got = 0;
  uint64_t points_total = 0;
  bool author_mode = false;
  CheckForm check_form;

  std::optional<std::string> command_log_filter;  // none: all devices

  std::optional<std::string> status;
  double status_until = 0.0;            // GUI-clock seconds at which the status goes
  // The status's seconds start at the next frame's clock: it was set after
  // a modal dialog, while the frame's clock still reads when it opened.
  bool status_clock_waits = false;
  std::optional<ExportJob> export_job;  // File > Export image under way

  std::string title_cache;  // the title last sent to the window system

  // The preferences ("settings.json"); not part of any workspace.
  std::optional<std::filesystem::path> settings_path;
  std::map<std::string, std::string> model_names;
  Prefs prefs;
  bool dark_theme = false;

  bool first_frame_done = false;

  // Built and dropped in app.cpp: the window's state holds the world, its
  // history and every panel's model, too much to compile in each user.
  App();
  explicit App(bool dark);
  App(App&&) noexcept;
  App& operator=(App&&) noexcept;
  ~App();

  // The App the program starts with: preferences from `settings_path` (none:
  // defaults, never written), then the start-up file opened as File > Open
  // does; a failure leaves the empty network with the open error showing.
  static App create(const std::optional<std::filesystem::path>& startup_file,
                    const std::optional<std::filesystem::path>& settings_path, WorkspaceIo& io);
};

// Starts over with a new network, keeping the preferences.
void reset_app(App& app);

// Builds the App from the preferences file at `path` (missing or unreadable:
// defaults); the path is kept so the first change creates the file.
App load_settings(const std::filesystem::path& path);
AppSettings app_settings(const App& app);
// Writes "settings.json" when the App has a settings path; errors are ignored.
void save_settings(const App& app);

// The main window's title: the file's name (extension kept) or "Untitled",
// " •" while unsaved, then " — Quillmesh".
std::string window_title(const App& app);

}  // namespace qmx
