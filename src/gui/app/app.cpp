/*
 * Creates, resets and titles the application state and moves its preferences to and from disk.
 * App::create takes the settings first and then opens the start-up file into that same App.
 * reset_app swaps in a fresh App and carries a chosen set of fields across. load_settings and
 * app_settings translate between App and AppSettings, and settings_path decides whether
 * save_settings writes at all.
 */
#include "gui/app/app.h"

#include <utility>

#include "base/utf8.h"
#include "gui/app/status.h"
#include "gui/app/workspace_commands.h"
#include "gui/app/workspace_io.h"

namespace qmx {

App::App() = default;
App::App(bool dark) : dark_theme(dark) {}
App::App(App&&) noexcept = default;
App& App::operator=(App&&) noexcept = default;
App::~App() = default;

App App::create(const std::optional<std::filesystem::path>& startup_file,
                const std::optional<std::filesystem::path>& settings_path, WorkspaceIo& io) {
  // Without a path, settings_path stays empty, so later calls to save_settings do nothing.
  App app = settings_path ? load_settings(*settings_path) : App(false);
  if (startup_file) (void)open_workspace_file(app, io, *startup_file);
  return app;
}

// A field that should outlive a reset must be taken out before the assignment and put back after
// it; one missing from either half falls back to its default.
void reset_app(App& app) {
  bool dark = app.dark_theme;
  auto settings_path = std::move(app.settings_path);
  auto model_names = std::move(app.model_names);
  Prefs prefs = app.prefs;
  auto clipboard = std::move(app.clipboard);
  const double now = app.gui_now;
  // The physical view stays where it was; a place the new network lacks is
  // dropped at the next frame.
  const bool physical_ready = app.physical_ready;
  auto current_place = std::move(app.current_place);
  const SidePanelWidths side_widths = app.side_widths;
  // Replaces every member at once, so the world is created anew and the selection, history and
  // open windows go with the old App.
  app = App(dark);
  app.side_widths = side_widths;
  app.physical_ready = physical_ready;
  app.current_place = std::move(current_place);
  app.clipboard = std::move(clipboard);
  app.gui_now = now;
  app.settings_path = std::move(settings_path);
  app.model_names = std::move(model_names);
  app.prefs = prefs;
}

App load_settings(const std::filesystem::path& path) {
  AppSettings s = read_settings_file(path);
  App app(s.theme == ThemeMode::Dark);
  app.model_names = std::move(s.model_names);
  app.prefs = s.prefs;
  app.settings_path = path;
  return app;
}

AppSettings app_settings(const App& app) {
  return AppSettings{app.dark_theme ? ThemeMode::Dark : ThemeMode::Light, app.model_names, app.prefs};
}

void save_settings(const App& app) {
  if (app.settings_path) write_settings_file(*app.settings_path, app_settings(app));
}

std::string window_title(const App& app) {
  std::string name;
  // A path ending in a separator has no file name and falls back to "Untitled". File names may
  // hold bytes that are not UTF-8, hence the sanitizing.
  if (app.file_path && app.file_path->has_filename())
    name = sanitize_utf8(app.file_path->filename().string());
  if (name.empty()) name = "Untitled";
  if (app.dirty) name += " \u2022";
  return name + " \u2014 Quillmesh";
}

}  // namespace qmx
