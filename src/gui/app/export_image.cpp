#include "gui/app/export_image.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>

#include "gui/app/app.h"
#include "gui/canvas/view.h"
#include "gui/app/file_names.h"
#include "gui/app/status.h"
#include "gui/app/workspace_io.h"

namespace qmx {

namespace {

constexpr float kCropMargin = 24.0f;

// No "." in the name other than a leading one.
bool is_png_name(const std::filesystem::path& path) {
  std::string ext = path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext == ".png";
}

void append_bytes(void* context, void* data, int size) {
  if (size > 0) static_cast<std::string*>(context)->append(static_cast<const char*>(data), std::size_t(size));
}

// The crop rectangle in screen points: the network's bounds on the screen
// with a margin, inside the canvas area.
Rect crop_rect(const App& app) {
  constexpr float kBig = std::numeric_limits<float>::max() / 4;
  Rect area = app.canvas_rect.value_or(Rect{-kBig, -kBig, 2 * kBig, 2 * kBig});
  const auto b = network_bounds(app);
  if (!b) return area;
  const CanvasView view = canvas_view(app);
  const Point lo = view.to_screen(b->min), hi = view.to_screen(b->max);
  const float x0 = std::max(lo.x - kCropMargin, area.x), y0 = std::max(lo.y - kCropMargin, area.y);
  const float x1 = std::min(hi.x + kCropMargin, area.x + area.w);
  const float y1 = std::min(hi.y + kCropMargin, area.y + area.h);
  return Rect{x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f)};
}

}  // namespace

std::string export_file_name(const App& app) {
  if (!app.file_path || app.file_path->stem().empty()) return "network.png";
  return app.file_path->stem().string() + ".png";
}

void export_image_dialog(App& app, FileDialog& dialog) {
  if (auto path = dialog.choose_save_image(export_file_name(app))) start_export(app, std::move(*path));
}

void start_export(App& app, std::filesystem::path path) {
  if (app.export_job) return;
  if (!network_bounds(app)) {
    show_status_sticky(app, "There's nothing on the canvas to export.");
    return;
  }
  path = with_default_extension(std::move(path), ".png");
  ExportJob job;
  job.path = std::move(path);
  job.saved_pan = app.pan;
  job.saved_zoom = app.zoom;
  job.saved_selection = std::move(app.selection);
  app.selection.clear();
  app.editing_note.reset();
  app.export_job = std::move(job);
  fit_view_to_network(app, kExportMaxZoom);
}

std::shared_ptr<ScreenshotSlot> export_step(App& app, double now, float pixels_per_point) {
  if (!app.export_job) return nullptr;
  ExportJob& job = *app.export_job;
  job.frames += 1;
  std::shared_ptr<ScreenshotSlot> ask;
  if (job.frames == kExportScreenshotFrame) ask = job.slot;
  std::optional<RgbaImage> image;
  {
    std::unique_lock lock(job.slot->mutex, std::try_to_lock);
    if (lock.owns_lock()) {
      image = std::move(job.slot->image);
      job.slot->image.reset();
    }
  }
  if (!image && job.frames <= kExportMaxFrames) return ask;

  const Rect crop = crop_rect(app);
  ExportJob done = std::move(job);
  app.export_job.reset();
  app.pan = done.saved_pan;
  app.zoom = done.saved_zoom;
  app.selection = std::move(done.saved_selection);
  std::string message;
  if (!image) {
    message = "Could not export the image: no screenshot was taken.";
  } else if (Status s = save_cropped_png(*image, crop, pixels_per_point, done.path); !s.ok()) {
    message = "Could not export the image: " + s.error();
  } else {
    message = "Saved " + done.path.string();
  }
  show_status(app, now, std::move(message));
  return nullptr;
}

void screenshot_callback(ScreenshotSlot& slot, RgbaImage image) {
  std::unique_lock lock(slot.mutex, std::try_to_lock);
  if (lock.owns_lock()) slot.image = std::move(image);
}

Status save_cropped_png(const RgbaImage& image, const Rect& crop, float ppp,
                        const std::filesystem::path& path) {
  if (!(ppp > 0.0f) || image.width <= 0 || image.height <= 0 ||
      image.pixels.size() < std::size_t(image.width) * std::size_t(image.height) * 4)
    return make_error("the network is outside the window");
  const float x0 = std::max(crop.x, 0.0f), y0 = std::max(crop.y, 0.0f);
  const float x1 = std::min(crop.x + crop.w, float(image.width) / ppp);
  const float y1 = std::min(crop.y + crop.h, float(image.height) / ppp);
  // Written as "not at least 1" so a NaN rectangle is refused as well.
  if (!(x1 - x0 >= 1.0f) || !(y1 - y0 >= 1.0f)) return make_error("the network is outside the window");
  const int px0 = int(x0 * ppp), py0 = int(y0 * ppp);
  const int px1 = std::min(int(x1 * ppp), image.width), py1 = std::min(int(y1 * ppp), image.height);
  if (px1 <= px0 || py1 <= py0) return make_error("the network is outside the window");
  if (!is_png_name(path)) return make_error("the image format could not be determined from the file name");

  std::string bytes;
  const unsigned char* first = image.pixels.data() + (std::size_t(py0) * std::size_t(image.width) + px0) * 4;
  if (stbi_write_png_to_func(append_bytes, &bytes, px1 - px0, py1 - py0, 4, first, image.width * 4) == 0)
    return make_error("the PNG encoder failed");
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out.write(bytes.data(), std::streamsize(bytes.size()));
  if (out) out.close();
  if (!out) return make_error(path.string() + ": " + std::strerror(errno));
  return {};
}

}  // namespace qmx
