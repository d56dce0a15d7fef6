#include "gui/chrome/panel_layout.h"

#include <algorithm>

namespace qmx {

float palette_height(float free_height) { return std::clamp(0.3f * free_height, 120.0f, 176.0f); }

namespace {

float side_width(float wanted, float room) {
  return std::min(std::max(wanted, kSidePanelMinWidth), std::max(room, 0.0f));
}

}  // namespace

PanelRects layout_panels(float width, float height, float menu_height, bool sim_mode, bool show_activity,
                         const SidePanelWidths& sides) {
  PanelRects p;
  const float menu_h = std::max(menu_height, 20.0f);
  p.menu = {0, 0, width, menu_h};
  p.toolbar = {0, menu_h, width, kToolbarHeight};
  const float top = menu_h + kToolbarHeight;
  const float pal_h = palette_height(std::max(height - top, 0.0f));
  p.palette = {0, std::max(height - pal_h, top), width, pal_h};
  const float mid_h = std::max(p.palette.y - top, 0.0f);
  float right = width;
  p.tools = {std::max(right - kToolsWidth, 0.0f), top, std::min(kToolsWidth, width), mid_h};
  right = p.tools.x;
  if (sim_mode) {
    p.has_simpanel = true;
    const float w = side_width(sides.simpanel, right);
    p.simpanel = {std::max(right - w, 0.0f), top, w, mid_h};
    right = p.simpanel.x;
  }
  float left = 0;
  if (show_activity) {
    p.has_activity = true;
    p.activity = {0, top, side_width(sides.activity, right), mid_h};
    left = p.activity.w;
  }
  p.central = {left, top, std::max(right - left, 0.0f), mid_h};
  return p;
}

}  // namespace qmx
