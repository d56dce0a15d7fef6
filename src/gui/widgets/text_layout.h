// Long texts on the screen: a text is broken into lines once, when it or its
// wrap width changes, not in every frame, and only the lines that can be
// seen are drawn, a few hundred bytes to a call, so that a note, a title or
// a paragraph of any length draws in a bounded time and never fills a draw
// list beyond what its 16-bit indices reach.
#pragma once

#include <imgui.h>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qmx {

// A text broken into lines: the byte where each begins, in order. A line
// ends where the next begins (or at the end of the text); the blanks and
// the line break it ends with are not drawn. Widths are in units of the font
// size, so a layout serves every size whose wrap width has the same ratio to
// it.
struct TextLayout {
  std::vector<uint32_t> starts;
  float width_em = 0.0f;  // of the widest line
  ImVec2 size(float font_size) const {
    return ImVec2(width_em * font_size, static_cast<float>(starts.size()) * font_size);
  }
};

// Breaks `text` at its line breaks and, where `wrap_em` (the wrap width over
// the font size) is positive, where ImGui's word wrap breaks it; a line is
// also broken after a few thousand bytes whatever its width. A text longer
// than 4 GiB is laid out up to there.
TextLayout lay_out_text(const ImFont& font, std::string_view text, float wrap_em);

// Draws the lines of `layout` that meet `clip` (and the draw list's own clip
// rectangle), the first line's top left at `pos`. Where the renderer cannot
// take vertex offsets, what would pass the draw list's index limit is left
// out rather than drawn.
void draw_text_layout(ImDrawList& dl, const ImFont& font, float font_size, ImVec2 pos, ImU32 color,
                      std::string_view text, const TextLayout& layout, const ImVec4& clip);

// The layouts of the texts drawn in the last frames, found again by where the
// text lies, its length, the font and the wrap ratio. A text edited in place
// is noticed by a fingerprint of its bytes (all of them up to 64 KiB, a
// spread sample of a longer one); an edit a sample can miss, one that keeps
// the length of a longer text, is told with forget().
class TextLayouts {
 public:
  struct Found {
    const TextLayout& layout;
    bool fresh;  // laid out just now
  };
  Found get(const ImFont& font, std::string_view text, float wrap_em);
  // The layouts of `text` and of every part of it are laid out afresh when
  // next asked for: its bytes may have changed where no fingerprint looks.
  void forget(std::string_view text);
  // Once a frame: forgets the layouts that were not asked for since.
  void end_frame();

 private:
  struct Key {
    const char* data = nullptr;
    std::size_t size = 0;
    const ImFont* font = nullptr;
    int glyphs = 0;  // the font's glyph count: baking new glyphs changes widths
    int64_t wrap = 0;
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  struct Entry {
    uint64_t fingerprint = 0;
    TextLayout layout;
    bool used = true;
  };
  std::unordered_map<Key, Entry, KeyHash> entries_;
};

// A wrapped text as an item of the current window, as ImGui::TextWrapped
// lays it out (wrapped at the content region's right edge, in the current
// font and colour), laid out through `layouts`.
void wrapped_text(TextLayouts& layouts, std::string_view text);

}  // namespace qmx
