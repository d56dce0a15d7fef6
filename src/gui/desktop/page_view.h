// What the browser's page area keeps between frames: the page read once per
// change (not once per frame) and the measured height of each line, so a
// long page lays out only the lines in view.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "gui/desktop/page_scan.h"

namespace qmx {

struct Browser;

// Where a line's items landed when it was last laid out in full: a line
// only partly in view draws just the items in view at those places.
struct LineLayout {
  float height = 0.0f;  // 0 until laid out at the current width
  std::vector<float> x, y, h;  // per item, relative to the line's top left
};

// Text runs longer than this are drawn as several pieces cut at spaces, so
// no single piece of a page costs more than its size to measure and paint.
inline constexpr std::size_t kTextPieceBytes = 512;

// The lines as drawn: the page's lines with every long text or link run cut
// into pieces of at most kTextPieceBytes (at a space where there is one).
std::vector<PageLine> display_lines(const std::vector<PageLine>& lines);

struct PageView {
  std::optional<uint64_t> generation;  // the browser's, when last read
  ScannedPage scanned;
  std::vector<PageLine> lines;  // display_lines of the scanned page
  std::vector<LineLayout> layout;  // per line
  float width = 0.0f;              // the width the layout was made for

  // Reads the page again when the browser's page or fields changed since the
  // last frame; the fields without a value take their defaults.
  void refresh(Browser& browser);
};

}  // namespace qmx
