// The fixed colour set of each theme. Every panel takes its colours from
// here, so one theme looks the same everywhere.
#pragma once

#include <cstdint>

namespace qmx {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct ThemeColors {
  Rgb base, base_alt, surface, panel, border, text, text_weak, accent, accent_bg, green, amber, red, slate,
      sky, orange, rose, yellow_bg, ink, mist;
  friend bool operator==(const ThemeColors&, const ThemeColors&) = default;
};

const ThemeColors& theme_colors(bool dark);

// The dark-theme flag kept in the GUI's memory under "qmx-theme", for drawing
// code that is given no App. False until it is first set.
void set_dark_theme(bool dark);
bool is_dark_theme();
// The colours of the theme the GUI memory holds.
const ThemeColors& theme_colors();

}  // namespace qmx
