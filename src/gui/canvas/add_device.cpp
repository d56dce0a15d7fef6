/*
 * Turns the middle of the visible canvas into canvas coordinates, walks a grid from there to the
 * right and then down, and hands the first uncovered point to place_device. The new device becomes
 * the whole selection, but only if placing succeeded.
 */
#include "gui/canvas/add_device.h"

#include <cmath>

#include "gui/app/app.h"
#include "gui/canvas/placing.h"

namespace qmx {

namespace {
constexpr float kSpotStep = 68.0f;
constexpr float kSpotClearance = 52.0f;
constexpr int kSpotColumns = 8;
constexpr int kSpotCandidates = 64;

bool covered(const World& world, Point p) {
  for (DeviceKey k : world.devices.keys()) {
    const CanvasPos& c = world.device(k).canvas;
    if (std::fabs(c.x - p.x) < kSpotClearance && std::fabs(c.y - p.y) < kSpotClearance) return true;
  }
  return false;
}
}  // namespace

Point find_free_spot(const App& app) {
  Point target{200, 200};
  if (app.canvas_rect) {
    const Rect& r = *app.canvas_rect;
    // Undoes pan and zoom: an 800 x 600 canvas at pan (0, 0) and zoom 2 gives (200, 150).
    target = Point{(r.w / 2 - app.pan.x) / app.zoom, (r.h / 2 - app.pan.y) / app.zoom};
  }
  for (int j = 0; j < kSpotCandidates; ++j) {
    // j = 9 is column 1, row 1: 68 right and 68 down.
    const Point p{target.x + static_cast<float>(j % kSpotColumns) * kSpotStep,
                  target.y + static_cast<float>(j / kSpotColumns) * kSpotStep};
    if (!covered(app.world, p)) return p;
  }
  return target;
}

std::optional<DeviceKey> add_device_from_menu(App& app, std::string_view palette_id) {
  auto key = place_device(app, palette_id, find_free_spot(app));
  if (!key) return std::nullopt;
  app.selection.clear();
  app.selection.devices.insert(*key);
  return key;
}

}  // namespace qmx
