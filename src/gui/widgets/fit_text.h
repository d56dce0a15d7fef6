// Text fitted to a width without copying it: at most two lines, the last one
// cut with "…" when the text needs more. A text that fits one line is never
// broken; a longer one breaks where it breaks by itself (at a space, after a
// hyphen), and a word is broken only where it is wider than the line on its
// own. The lines are views of the caller's text, which must outlive them.
#pragma once

#include <imgui.h>

#include <cstddef>
#include <string_view>

namespace qmx {

struct FittedLines {
  std::string_view first, second;  // second is empty for one line
  bool cut = false;                // "…" follows the last line
  float first_width = 0.0f, second_width = 0.0f;  // "…" included
  float width = 0.0f;                             // of the wider line
  int lines = 0;                                  // 0 for a blank text
};


// One line: the whole text when it fits, else its longest start that fits
// with "…" after it.
FittedLines fit_one_line(ImFont* font, float size, std::string_view text, float width);
FittedLines fit_two_lines(ImFont* font, float size, std::string_view text, float width);

// The lines centred on `cx`, the first one's top at `top`, one font size
// apart.
void paint_fitted(ImDrawList* dl, ImFont* font, float size, const FittedLines& f, float cx, float top, ImU32 color);

}  // namespace qmx
