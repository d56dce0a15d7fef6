// The look handed to ImGui: the embedded fonts at the sizes of the text
// styles, the colours of the light and dark visuals, spacing and radii.
#pragma once

#include <string_view>

struct ImFont;

namespace qmx {

struct App;

// The baked text styles. Null until install_fonts has run.
struct TextStyles {
  ImFont* small = nullptr;    // Inter 12
  ImFont* body = nullptr;     // Inter 14, the default font
  ImFont* button = nullptr;   // the body font
  ImFont* mono = nullptr;     // JetBrains Mono 13
  ImFont* heading = nullptr;  // Inter SemiBold 18
};

const TextStyles& text_styles();
// Counts the fillings of the atlas: a text measured before the latest may
// measure otherwise now (its glyphs baked since, or the fonts made anew).
unsigned font_generation();

// The glyph ranges baked from the embedded fonts: Latin-1 and Latin
// Extended, Greek, Cyrillic, General Punctuation, the arrows, mathematical
// operators, shapes, symbols and dingbats, U+2B06 and U+FFFD. Zero-ended.
const unsigned short* glyph_ranges();

// Adds the embedded fonts, and behind them the wide-coverage system fonts
// that are installed, to the current context's atlas (once per
// context; a second call does nothing) and makes Inter 14 the default.
// Must run before the frame's NewFrame.
void install_fonts();

// The fonts hold, from the start, the embedded ranges and, from the
// fall-backs, CJK punctuation, kana and the full-width forms. The CJK
// ideographs and the Hangul blocks come from the installed fall-backs when
// a text first needs them (baking them all would take seconds and a
// texture larger than some graphics cards take): whatever may
// hold them (what a learner typed, pasted or opened) is handed to
// want_glyphs when it is shown, and the next frame's fonts have them. A
// character asked for is baked once, whether a font has it or not.
void want_glyphs(std::string_view utf8);
void want_glyph(unsigned codepoint);
// True while characters wait to be baked.
bool glyphs_wanted();
// Before the frame's NewFrame, once install_fonts has run: when characters
// wait, fills the atlas anew with them (ImGui bakes it when its texture is
// next fetched) and returns true: the font texture must then be made again.
bool bake_wanted_glyphs();

// The light or dark visuals with the theme's colours, then apply_style.
void apply_visuals(bool dark);
// Spacing, padding and radii on the current style.
void apply_style();

// A theme change from Options > Dark theme or the Preferences window: the
// App's flag, the GUI-memory flag and the visuals at once, then the
// preferences file when `save` is set.
void apply_theme(App& app, bool dark, bool save);

}  // namespace qmx
