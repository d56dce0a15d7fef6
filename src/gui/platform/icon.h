// The window icon, drawn as SVG and carried in the program; rasterised at
// start, so no picture file is read at run time.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace qmx {

struct RgbaImage {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // straight (not premultiplied) RGBA, rows top to bottom
};

inline constexpr int kWindowIconSize = 256;

Result<RgbaImage> render_svg(std::string_view svg, int width, int height);
// The program's own 256 x 256 icon.
Result<RgbaImage> window_icon();

}  // namespace qmx
