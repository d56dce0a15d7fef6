// The drawn frame read back for the window smoke tests: called from an
// X script's step, which runs after the frame is drawn and before the
// buffers swap, in ImGui's points (the test window has no scaling; OpenGL
// counts rows from the bottom).
#pragma once

#include <GL/gl.h>
#include <imgui.h>

#include <cstdint>

#include "gui/theme/theme_colors.h"

namespace qmx::test {

inline Rgb pixel_at(float x, float y) {
  const ImGuiIO& io = ImGui::GetIO();
  const int h = static_cast<int>(io.DisplaySize.y * io.DisplayFramebufferScale.y);
  unsigned char px[4] = {};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(static_cast<int>(x), h - 1 - static_cast<int>(y), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  return Rgb{px[0], px[1], px[2]};
}

inline int luminance(Rgb c) { return (c.r * 299 + c.g * 587 + c.b * 114) / 1000; }

// Whether every channel of `got` is within `tolerance` of `want`.
inline bool near(Rgb got, Rgb want, int tolerance = 3) {
  auto d = [](int a, int b) { return a > b ? a - b : b - a; };
  return d(got.r, want.r) <= tolerance && d(got.g, want.g) <= tolerance && d(got.b, want.b) <= tolerance;
}

}  // namespace qmx::test
