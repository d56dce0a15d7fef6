// The style bar's colour control, kept apart so the shared colour swatches
// and hexadecimal field can take its place without touching the bar.
#include <imgui.h>

#include <cmath>

#include "gui/app/widget_probe.h"
#include "gui/canvas/style_bar.h"

namespace qmx {

bool style_colour_ui(Rgb& color) {
  float f[3] = {color.r / 255.0f, color.g / 255.0f, color.b / 255.0f};
  const bool edited = ImGui::ColorEdit3("Colour", f, ImGuiColorEditFlags_NoInputs | ImGuiColorEditFlags_NoLabel);
  mark_widget("style:Colour");
  if (!edited) return false;
  auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255)); };
  const Rgb next{byte(f[0]), byte(f[1]), byte(f[2])};
  if (next == color) return false;
  color = next;
  return true;
}

}  // namespace qmx
