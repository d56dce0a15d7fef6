/*
 * Breaks texts into lines, caches the result and draws only the rows a clip rectangle reaches.
 * wrapped_text takes the whole path: TextLayouts::get finds a layout or has lay_out_text make it,
 * the layout's size reserves the room, and draw_text_layout paints it. A layout holds byte offsets
 * and no text, so it must be drawn with the bytes it was made from. end_frame belongs after the
 * frame's calls of get, since it drops each entry not asked for since its previous call.
 */
#include "gui/widgets/text_layout.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace qmx {

namespace {

// However narrow its glyphs, no line holds more bytes than this.
constexpr std::size_t kMaxLineBytes = 4096;
// Bytes handed to the draw list at a time: four vertices a glyph at most.
constexpr std::size_t kPieceBytes = 512;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
// UTF-8 continuation bytes have the form 10xxxxxx: in "…" (E2 80 A6) the last two match and the
// first does not.
bool continues_character(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The first byte of the character that `p` lies in, not before `floor`.
const char* character_start(const char* p, const char* floor) {
  while (p > floor && continues_character(*p)) --p;
  return p;
}

// Past the character that starts at `p`, not beyond `end`.
const char* next_character(const char* p, const char* end) {
  // Steps before it tests, so `p` must lie before `end`; the step of at least one byte is what
  // keeps the callers' loops moving.
  ++p;
  while (p < end && continues_character(*p)) ++p;
  return p;
}

// The drawn end of a line: its trailing blanks and line break left out.
const char* drawn_end(const char* begin, const char* end) {
  while (end > begin && (is_blank(end[-1]) || end[-1] == '\n')) --end;
  return end;
}

uint64_t mix(uint64_t h, const char* p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    h ^= static_cast<unsigned char>(p[i]);
    h *= 1099511628211ull;
  }
  return h;
}

uint64_t fingerprint(std::string_view t) {
  constexpr std::size_t kWhole = 64 * 1024, kSample = 64, kSamples = 256;
  uint64_t h = 14695981039346656037ull;
  if (t.size() <= kWhole) return mix(h, t.data(), t.size());
  h = mix(h, t.data(), 4096);
  h = mix(h, t.data() + t.size() - 4096, 4096);
  // For 65,537 bytes the step is 255: the last sample starts at 65,025 and ends at 65,089, inside
  // the text. The bytes between samples go unread.
  const std::size_t step = (t.size() - kSample) / kSamples;
  for (std::size_t i = 0; i < kSamples; ++i) h = mix(h, t.data() + i * step, kSample);
  return h;
}

}  // namespace

TextLayout lay_out_text(const ImFont& font, std::string_view text, float wrap_em) {
  TextLayout out;
  const float size = font.FontSize;
  const float wrap = wrap_em > 0.0f ? wrap_em * size : 0.0f;
  const std::size_t length = std::min<std::size_t>(text.size(), std::numeric_limits<uint32_t>::max());
  const char* const base = text.data();
  const char* const end = base + length;
  float widest = 0.0f;
  auto add = [&](const char* b, const char* e) {
    out.starts.push_back(static_cast<uint32_t>(b - base));
    const char* shown = drawn_end(b, e);
    if (shown > b) widest = std::max(widest, font.CalcTextSizeA(size, FLT_MAX, 0.0f, b, shown).x);
  };
  const char* s = base;
  while (true) {
    const void* found = s < end ? std::memchr(s, '\n', static_cast<std::size_t>(end - s)) : nullptr;
    const char* line_end = found ? static_cast<const char*>(found) : end;
    const char* p = s;
    // An empty line, or an empty text, still gets a start and so takes up a row.
    if (p == line_end) add(p, p);
    while (p < line_end) {
      const char* eol = line_end;
      // The scale is 1 because `wrap` is already in pixels at the font's own size.
      if (wrap > 0.0f) eol = font.CalcWordWrapPositionA(1.0f, p, line_end, wrap);
      if (eol > p + kMaxLineBytes) eol = character_start(p + kMaxLineBytes, p);
      // Too narrow for even one character: one character a line.
      if (eol <= p) eol = next_character(p, line_end);
      add(p, eol);
      // Blanks skipped here stay in the line just added, and drawn_end trims them: "ab  cd"
      // wrapped after "ab" has starts 0 and 4, with the first line drawn up to 2.
      p = eol;
      // The blanks where a line was wrapped begin no line of their own.
      while (p < line_end && is_blank(*p)) ++p;
    }
    // After a final line break the loop runs once more with `s` at `end` and adds an empty line,
    // which is taken off below: "a\n" gives 0 and 2, then 0 alone.
    if (line_end == end) break;
    s = line_end + 1;
  }
  // As ImGui measures it, a text's last line break begins no line.
  if (length > 0 && base[length - 1] == '\n' && out.starts.size() > 1) out.starts.pop_back();
  out.width_em = size > 0.0f ? widest / size : 0.0f;
  return out;
}

void draw_text_layout(ImDrawList& dl, const ImFont& font, float font_size, ImVec2 pos, ImU32 color,
                      std::string_view text, const TextLayout& layout, const ImVec4& clip) {
  const std::size_t lines = layout.starts.size();
  // Written as a negation so that a NaN size returns as well.
  if (lines == 0 || !(font_size > 0.0f)) return;
  const ImVec4& own = dl._CmdHeader.ClipRect;
  const ImVec4 c(std::max(clip.x, own.x), std::max(clip.y, own.y), std::min(clip.z, own.z), std::min(clip.w, own.w));
  if (c.x >= c.z || c.y >= c.w) return;
  // The clip's edges in rows from the text's top. With pos.y 100, size 20 and a clip from 150 to
  // 210 they are 2.5 and 5.5, so rows 2 to 5 are drawn.
  const double top = (static_cast<double>(c.y) - pos.y) / font_size;
  const double bottom = (static_cast<double>(c.w) - pos.y) / font_size;
  if (bottom <= 0.0 || top >= static_cast<double>(lines)) return;
  const std::size_t first = top <= 0.0 ? 0 : static_cast<std::size_t>(top);
  const std::size_t last = std::min(lines, static_cast<std::size_t>(std::ceil(bottom)));
  const bool offsets = (ImGui::GetIO().BackendFlags & ImGuiBackendFlags_RendererHasVtxOffset) != 0;
  const char* const base = text.data();
  const std::size_t length = std::min<std::size_t>(text.size(), std::numeric_limits<uint32_t>::max());
  for (std::size_t i = first; i < last; ++i) {
    // The offsets are clamped in case the layout was made from a longer text.
    const char* b = base + std::min<std::size_t>(layout.starts[i], length);
    const char* e = i + 1 < lines ? base + std::min<std::size_t>(layout.starts[i + 1], length) : base + length;
    e = drawn_end(b, e);
    float x = pos.x;
    const float y = pos.y + static_cast<float>(i) * font_size;
    while (b < e && x <= c.z) {
      const char* piece = e;
      if (static_cast<std::size_t>(e - b) > kPieceBytes) piece = character_start(b + kPieceBytes, b);
      if (piece <= b) piece = next_character(b, e);
      const float w = font.CalcTextSizeA(font_size, FLT_MAX, 0.0f, b, piece).x;
      // A piece wholly left of the clip is only measured, to place the next one.
      if (x + w >= c.x) {
        // A glyph takes at least one byte, so four vertices a byte is an upper bound. A 512-byte
        // piece counts as 2,048 and is refused from index 63,488 on.
        if (!offsets && dl._VtxCurrentIdx + 4 * static_cast<std::size_t>(piece - b) >= (1u << 16)) return;
        dl.AddText(&font, font_size, ImVec2(x, y), color, b, piece, 0.0f, &c);
      }
      x += w;
      b = piece;
    }
  }
}

std::size_t TextLayouts::KeyHash::operator()(const Key& k) const {
  std::size_t h = std::hash<const void*>()(k.data);
  for (std::size_t v : {k.size, std::hash<const void*>()(k.font), static_cast<std::size_t>(k.glyphs),
                        static_cast<std::size_t>(k.wrap)})
    h = h * 1000003u ^ v;
  return h;
}

TextLayouts::Found TextLayouts::get(const ImFont& font, std::string_view text, float wrap_em) {
  // Rounded to 1/1024 of the font size so that tiny differences in width share an entry: 20.5
  // becomes 20,992. Zero means no wrapping, and the cap keeps the product within 64 bits.
  const int64_t wrap = wrap_em > 0.0f && std::isfinite(wrap_em) ? std::llround(std::min(wrap_em, 1e9f) * 1024.0f) : 0;
  const Key key{text.data(), text.size(), &font, font.Glyphs.Size, wrap};
  const uint64_t print = fingerprint(text);
  auto [it, added] = entries_.try_emplace(key);
  Entry& e = it->second;
  e.used = true;
  // A new entry's fingerprint is zero, which a real one could equal, so `added` is tested too. The
  // layout returned is a reference into the map: it outlives later insertions but not the entry's
  // removal by forget or end_frame.
  if (!added && e.fingerprint == print) return {e.layout, false};
  e.fingerprint = print;
  // Uses the rounded ratio from the key, so the layout does not depend on which of several close
  // widths came first.
  e.layout = lay_out_text(font, text, static_cast<float>(wrap) / 1024.0f);
  return {e.layout, true};
}

void TextLayouts::forget(std::string_view text) {
  const auto from = reinterpret_cast<std::uintptr_t>(text.data());
  // The end is included to catch an empty part lying there; a neighbouring text that starts at
  // that address is merely laid out again.
  const std::uintptr_t to = from + text.size();
  std::erase_if(entries_, [&](const auto& kv) {
    const auto at = reinterpret_cast<std::uintptr_t>(kv.first.data);
    return at >= from && at <= to;
  });
}

void TextLayouts::end_frame() {
  // Removal comes before the flags are cleared; the other way round every entry would go.
  std::erase_if(entries_, [](const auto& kv) { return !kv.second.used; });
  for (auto& [key, entry] : entries_) entry.used = false;
}

void wrapped_text(TextLayouts& layouts, std::string_view text) {
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  if (window->SkipItems) return;
  const ImVec2 pos = window->DC.CursorPos;
  // At least one pixel, since a ratio of zero or less would turn wrapping off.
  const float wrap = std::max(ImGui::GetContentRegionMaxAbs().x - pos.x, 1.0f);
  const ImFont& font = *ImGui::GetFont();
  const float size = ImGui::GetFontSize();
  const TextLayout& layout = layouts.get(font, text, wrap / size).layout;
  const ImVec2 extent = layout.size(size);
  const ImRect box(pos, ImVec2(pos.x + extent.x, pos.y + extent.y));
  // Moves the cursor on before ItemAdd may return, so a clipped text still takes up its room.
  ImGui::ItemSize(extent, 0.0f);
  if (!ImGui::ItemAdd(box, 0)) return;
  draw_text_layout(*window->DrawList, font, size, pos, ImGui::GetColorU32(ImGuiCol_Text), text, layout,
                   window->DrawList->_CmdHeader.ClipRect);
}

}  // namespace qmx
