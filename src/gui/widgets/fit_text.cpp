#include "gui/widgets/fit_text.h"

#include <algorithm>

#include "base/utf8.h"

namespace qmx {

namespace {

constexpr std::string_view kEllipsis = "\u2026";
// A text fits a width it passes by no more than this: widths reach here
// through sums and halvings whose last bits differ from the glyphs' own
// sum, and a text measured to fit must not be broken by them.
constexpr float kSlack = 0.01f;

float text_width(ImFont* font, float size, std::string_view t) {
  return font->CalcTextSizeA(size, 1e9f, 0.0f, t.data(), t.data() + t.size()).x;
}

std::string_view trim_right(std::string_view t) {
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  return t;
}

std::string_view trim_left(std::string_view t) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  return t;
}

// A code point's advance at the font's own size, as the font lays it out
// (the font's own replacement beyond its 16-bit range).
float advance(ImFont* font, const Decoded& d) {
  return font->GetCharAdvance(d.cp <= 0xFFFF ? static_cast<ImWchar>(d.cp)
                                             : static_cast<ImWchar>(IM_UNICODE_CODEPOINT_INVALID));
}

// The longest start of `t` whose width and `reserve` fit `width`, adding up
// the glyphs' advances.
std::string_view fitting_start(ImFont* font, float size, std::string_view t, float width, float reserve) {
  const float scale = size / font->FontSize;
  float w = 0.0f;
  std::size_t at = 0;
  while (at < t.size()) {
    const Decoded d = decode_or_replace(t.substr(at));
    const std::size_t len = std::max<std::size_t>(d.len, 1);
    const float next = w + advance(font, d) * scale;
    if (next + reserve > width + kSlack) break;
    w = next;
    at += len;
  }
  return t.substr(0, at);
}

// `t` on one line: whole, or cut with "…".
void last_line(ImFont* font, float size, std::string_view t, float width, std::string_view& out, bool& cut,
               float& out_w) {
  const float whole = text_width(font, size, t);
  if (whole <= width + kSlack) {
    out = t;
    out_w = whole;
    return;
  }
  const float ell = text_width(font, size, kEllipsis);
  out = trim_right(fitting_start(font, size, t, width, ell));
  cut = true;
  out_w = text_width(font, size, out) + ell;
}

// Whether a line may end right after `c`: after a hyphen, as in
// "Accounting-office", and after the marks a sentence breaks at.
bool breaks_after(char c) { return c == '-' || c == '.' || c == ',' || c == ';' || c == '!' || c == '?'; }

// Where the first of two lines of `t` ends: all of it when it fits; else
// after the last space or breaking mark up to which it fits, so that a word
// is never broken while the line could end before it; else, for a first
// word too wide for the line, after as many of its letters as fit (one at
// least), taking along a breaking mark that follows them so that no line
// starts with one.
std::size_t first_line_end(ImFont* font, float size, std::string_view t, float width) {
  const float scale = size / font->FontSize;
  float w = 0.0f;
  std::size_t at = 0, fits = 0, brk = 0;
  while (at < t.size()) {
    const Decoded d = decode_or_replace(t.substr(at));
    const std::size_t len = std::max<std::size_t>(d.len, 1);
    if (t[at] == ' ' && at > 0 && t[at - 1] != ' ') brk = at;
    w += advance(font, d) * scale;
    if (w > width + kSlack) break;
    at += len;
    fits = at;
    // A mark is a break only inside a word: not one a line would start
    // with, nor one followed by another mark or a space.
    if (breaks_after(t[at - 1]) && at >= 2 && t[at - 2] != ' ' && at < t.size() && t[at] != ' ' &&
        !breaks_after(t[at]))
      brk = at;
  }
  if (at >= t.size()) return t.size();
  if (brk > 0) return brk;
  if (fits == 0) fits = std::max<std::size_t>(decode_or_replace(t).len, 1);
  while (fits < t.size() && breaks_after(t[fits])) ++fits;
  return fits;
}

}  // namespace

FittedLines fit_one_line(ImFont* font, float size, std::string_view text, float width) {
  FittedLines f;
  const std::string_view t = trim_right(trim_left(text));
  if (t.empty()) return f;
  f.lines = 1;
  last_line(font, size, t, width, f.first, f.cut, f.first_width);
  f.width = f.first_width;
  return f;
}

FittedLines fit_two_lines(ImFont* font, float size, std::string_view text, float width) {
  FittedLines f;
  const std::string_view t = trim_right(trim_left(text));
  if (t.empty()) return f;
  f.lines = 1;
  const std::size_t cut = first_line_end(font, size, t, width);
  f.first = trim_right(t.substr(0, cut));
  f.first_width = f.width = text_width(font, size, f.first);
  const std::string_view rest = trim_left(t.substr(cut));
  if (rest.empty()) return f;
  f.lines = 2;
  last_line(font, size, rest, width, f.second, f.cut, f.second_width);
  f.width = std::max(f.width, f.second_width);
  return f;
}

void paint_fitted(ImDrawList* dl, ImFont* font, float size, const FittedLines& f, float cx, float top, ImU32 color) {
  const float ell = f.cut ? text_width(font, size, kEllipsis) : 0.0f;
  auto line = [&](std::string_view t, float w, bool last, float y) {
    const float x = cx - w / 2;
    dl->AddText(font, size, ImVec2(x, y), color, t.data(), t.data() + t.size());
    if (last && f.cut)
      dl->AddText(font, size, ImVec2(x + w - ell, y), color, kEllipsis.data(), kEllipsis.data() + kEllipsis.size());
  };
  if (f.lines >= 1) line(f.first, f.first_width, f.lines == 1, top);
  if (f.lines == 2) line(f.second, f.second_width, true, top + size);
}

}  // namespace qmx
