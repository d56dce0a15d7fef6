/*
 * Wires file access, dialogs and the App together, runs the main window, and turns its Status into
 * the process exit code.
 */
#include "gui/platform/program.h"

#include <cstdio>

#include "gui/app/app.h"
#include "gui/app/archive_io.h"
#include "gui/app/frame.h"
#include "gui/platform/gtk_file_dialog.h"
#include "gui/platform/window.h"
#include "gui/preferences/preferences.h"
#include "gui/app/workspace_io.h"

namespace qmx {

int run_program(const std::optional<std::string>& startup_arg) {
  // Declared before app, so it is destroyed after it.
  ArchiveIo io;
  GtkFileDialog dialog;
  std::optional<std::filesystem::path> startup;
  // Without an argument, startup stays empty.
  if (startup_arg) startup = std::filesystem::path(*startup_arg);
  App app = App::create(startup, default_settings_path(), io);
  FrameServices services{io, dialog};
  Status ran = run_main_window(app, services);
  if (!ran) {
    std::fprintf(stderr, "Error: %s\n", ran.error().c_str());
    return 1;
  }
  return 0;
}

}  // namespace qmx
