// The per-frame operation: the one heartbeat of the program. It runs inside
// ImGui's frame (between NewFrame and Render) on the GUI thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace qmx {

struct App;
struct ScreenshotSlot;
class WorkspaceIo;
class FileDialog;

struct FrameServices {
  WorkspaceIo& io;
  FileDialog& dialog;
};

// What the frame asks of the window after it ran.
struct FrameRequests {
  std::optional<std::string> title;           // a changed window title
  std::optional<double> repaint_within;       // seconds; none: wait for input
  bool close = false;                         // a quit settled: close the main window
  std::optional<std::string> clipboard_text;  // Edit > Copy or Cut: for the system clipboard
  // Set: after drawing this frame, the window puts a screenshot of it here
  // (the image export).
  std::shared_ptr<ScreenshotSlot> screenshot;
};

// The first-frame set-up: fonts, the GUI-memory theme flag and the visuals;
// on later frames, the characters that the texts of the last frame and the
// keys typed since need, baked into the fonts. Must run before ImGui's
// NewFrame (the font atlas cannot change inside a frame). True when the
// font atlas was filled anew: its texture is to be made again.
bool prepare_frame(App& app);

// The frame: title, time advance, shortcuts, panels and floating windows.
// `dt` is the time since the previous frame, `now` the GUI clock.
FrameRequests app_ui(App& app, FrameServices& services, double dt, double now);

// Ctrl+S and Ctrl+O of this frame, consumed so no widget sees them.
bool save_shortcut_pressed();
bool open_shortcut_pressed();

}  // namespace qmx
