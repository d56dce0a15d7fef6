// File > Export image: a PNG of the logical network, cut from a screenshot
// of the window. The export frames the network, lets a few frames draw,
// takes the screenshot the window delivers, then puts the view back. It
// runs over several frames, carried by the App's `export_job`.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/result.h"
#include "gui/canvas/selection.h"
#include "gui/chrome/panel_layout.h"
#include "gui/platform/icon.h"
#include "sim/kernel/places.h"

namespace qmx {

struct App;
class FileDialog;

// Where the window puts the screenshot it was asked for. The window may
// deliver from its own machinery, so the image is held behind a mutex.
struct ScreenshotSlot {
  std::mutex mutex;
  std::optional<RgbaImage> image;  // RGBA of the whole window in pixels, rows top to bottom
};

struct ExportJob {
  std::filesystem::path path;
  std::shared_ptr<ScreenshotSlot> slot = std::make_shared<ScreenshotSlot>();
  Point saved_pan;
  float saved_zoom = 1.0f;
  Selection saved_selection;  // held here so the picture shows no selection
  uint32_t frames = 0;
};

inline constexpr uint32_t kExportScreenshotFrame = 2;
inline constexpr uint32_t kExportMaxFrames = 120;
inline constexpr float kExportMaxZoom = 1.0f;

// The name the save dialog offers: the workspace file's stem with ".png",
// or "network.png" before the workspace has a file.
std::string export_file_name(const App& app);

// The File menu entry: the save dialog for a PNG, then `start_export`.
void export_image_dialog(App& app, FileDialog& dialog);

// Begins an export to `path` (".png" added to a name without extension);
// nothing while one runs; a message and no export on an empty canvas.
void start_export(App& app, std::filesystem::path path);

// One frame of the export, after the windows. Returns the slot when the
// window is to take a screenshot after drawing this frame. `now` is the GUI
// clock, `pixels_per_point` the framebuffer scale.
std::shared_ptr<ScreenshotSlot> export_step(App& app, double now, float pixels_per_point);

// The window's delivery: replaces an image not yet taken; dropped when the
// slot is busy.
void screenshot_callback(ScreenshotSlot& slot, RgbaImage image);

// Writes the part of `image` under `crop` (screen points) as an 8-bit RGBA
// PNG. The error text follows "Could not export the image: ".
Status save_cropped_png(const RgbaImage& image, const Rect& crop, float pixels_per_point,
                        const std::filesystem::path& path);

}  // namespace qmx
