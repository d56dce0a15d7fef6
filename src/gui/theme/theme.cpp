#include "gui/theme/theme.h"

#include <imgui.h>
#include <imgui_freetype.h>

#include <algorithm>
#include <bitset>
#include <cstdio>
#include <iterator>
#include <vector>

#include "gui/app/app.h"
#include "gui/theme/assets.h"
#include "gui/theme/caption_font.h"
#include "gui/theme/theme_colors.h"

namespace qmx {

namespace {

TextStyles g_styles;
ImFont* g_caption_face = nullptr;
unsigned g_font_generation = 0;

ImVec4 col(Rgb c, float alpha = 1.0f) { return ImVec4(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, alpha); }

ImFont* add_font(ImFontAtlas* atlas, const unsigned char* data, std::size_t size, float px, const char* name,
                 bool merge = false) {
  ImFontConfig cfg;
  cfg.MergeMode = merge;
  // The bytes live in the program image; the atlas must not free them.
  cfg.FontDataOwnedByAtlas = false;
  cfg.OversampleH = 2;
  cfg.OversampleV = 1;
  std::snprintf(cfg.Name, sizeof cfg.Name, "%s", name);
  return atlas->AddFontFromMemoryTTF(const_cast<unsigned char*>(data), static_cast<int>(size), px, &cfg,
                                     glyph_ranges());
}

}  // namespace

const TextStyles& text_styles() { return g_styles; }

unsigned font_generation() { return g_font_generation; }

ImFont* caption_face() { return g_caption_face; }

const unsigned short* glyph_ranges() {
  static const ImWchar ranges[] = {
      0x0020, 0x024F,  // Latin-1 (× ° µ among them) and Latin Extended-A and -B
      0x0370, 0x03FF,  // Greek
      0x0400, 0x04FF,  // Cyrillic
      0x2000, 0x206F,  // General Punctuation: — – … • ›
      0x2190, 0x21FF,  // Arrows: → ↔
      0x2200, 0x22FF,  // Mathematical Operators: ≤ ≥ ≠
      0x25A0, 0x27BF,  // Geometric Shapes, Miscellaneous Symbols, Dingbats: ● ★ ✓ ✔ ✗
      0x2B06, 0x2B06,  // ⬆
      0xFFFD, 0xFFFD,  // the replacement character
      0,
  };
  return ranges;
}

namespace {

// Wide-coverage fonts of Debian packages (scripts/setup.sh installs them),
// merged behind the embedded ones for the characters those lack; a file
// that is not there is skipped. Each brings only the ranges it is read for,
// so the atlas stays small and quick to build. The ranges of the start-up
// set are baked with the fonts; the other characters of the CJK and Hangul
// blocks are added when a text first needs them (want_glyphs).
struct FallbackFont {
  const char* path;
  const ImWchar* (*ranges)();
};

const ImWchar* symbol_ranges() { return glyph_ranges(); }

// CJK punctuation, kana and the half- and full-width forms (full-width
// digits among them): few enough to bake at start-up.
const std::vector<ImWchar>& startup_cjk_ranges() {
  static const std::vector<ImWchar> ranges{0x3000, 0x30FF, 0x31F0, 0x31FF, 0xFF00, 0xFFEF, 0};
  return ranges;
}

// The blocks whose characters are baked on demand: Hangul Jamo, Hangul
// Compatibility Jamo, CJK Extension A, the CJK Unified Ideographs, the Hangul
// syllables and the CJK Compatibility Ideographs.
struct Block {
  unsigned first, last;
  bool hangul;
};
constexpr Block kOnDemandBlocks[] = {
    {0x1100, 0x11FF, true},  {0x3130, 0x318F, true},  {0x3400, 0x4DBF, false},
    {0x4E00, 0x9FFF, false}, {0xAC00, 0xD7A3, true}, {0xF900, 0xFAFF, false},
};

// At most this many characters are baked on demand: a text holding
// thousands of different ideographs must not grow the font texture past
// what the graphics card takes. Beyond it the rest show as the box.
constexpr std::size_t kMaxOnDemand = 4000;

struct OnDemand {
  std::bitset<0x10000> settled;  // needs nothing more: baked, asked for, or outside the blocks
  std::vector<ImWchar> baked;    // sorted
  std::vector<ImWchar> asked;    // since the last bake
  std::vector<ImWchar> cjk;      // ranges: the start-up set and the baked ideographs
  std::vector<ImWchar> all;      // ranges: every baked character, Hangul among them
  OnDemand() {
    settled.set();
    for (const Block& b : kOnDemandBlocks)
      for (unsigned c = b.first; c <= b.last; ++c) settled.reset(c);
    const std::vector<ImWchar>& r = startup_cjk_ranges();
    for (std::size_t i = 0; i + 1 < r.size(); i += 2)
      for (unsigned c = r[i]; c <= r[i + 1]; ++c) settled.set(c);
    make_ranges();
  }
  static bool is_hangul(ImWchar c) {
    for (const Block& b : kOnDemandBlocks)
      if (b.hangul && c >= b.first && c <= b.last) return true;
    return false;
  }
  // The zero-ended range lists the fall-backs are read for. ImGui keeps
  // the pointers until the atlas is cleared, so they change only just
  // before it is filled anew.
  void make_ranges() {
    ImFontGlyphRangesBuilder c, a;
    c.AddRanges(startup_cjk_ranges().data());
    for (ImWchar g : baked) {
      a.AddChar(g);
      if (!is_hangul(g)) c.AddChar(g);
    }
    ImVector<ImWchar> built;
    c.BuildRanges(&built);
    cjk.assign(built.begin(), built.end());
    built.clear();
    a.BuildRanges(&built);
    all.assign(built.begin(), built.end());
  }
};

OnDemand& on_demand() {
  static OnDemand d;
  return d;
}

const ImWchar* cjk_ranges() { return on_demand().cjk.data(); }
const ImWchar* on_demand_ranges() { return on_demand().all.data(); }

// Droid Sans Fallback has the ideographs and kana but hardly any Hangul;
// WenQuanYi Micro Hei brings the Hangul syllables and the ideographs Droid
// lacks. Neither has the ideographs added to the block since U+9FC3, which
// GNU Unifont's plain outlines fill in last. Those two are read only once a
// text needs a character of their blocks.
struct FallbackEntry {
  FallbackFont font;
  bool on_demand_only;
};
constexpr FallbackEntry kFallbackFonts[] = {
    {{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", symbol_ranges}, false},
    {{"/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf", cjk_ranges}, false},
    {{"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", on_demand_ranges}, true},
    {{"/usr/share/fonts/opentype/unifont/unifont.otf", on_demand_ranges}, true},
};

// A fall-back font file's bytes, read once per process; empty when absent.
const std::vector<unsigned char>& fallback_bytes(std::size_t i) {
  static std::vector<unsigned char> bytes[std::size(kFallbackFonts)];
  static bool read[std::size(kFallbackFonts)] = {};
  if (!read[i]) {
    read[i] = true;
    if (std::FILE* f = std::fopen(kFallbackFonts[i].font.path, "rb")) {
      unsigned char buf[65536];
      std::size_t n = 0;
      while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes[i].insert(bytes[i].end(), buf, buf + n);
      std::fclose(f);
    }
  }
  return bytes[i];
}

void add_fallbacks(ImFontAtlas* atlas, float px) {
  for (std::size_t i = 0; i < std::size(kFallbackFonts); ++i) {
    if (kFallbackFonts[i].on_demand_only && on_demand().baked.empty()) continue;
    const std::vector<unsigned char>& data = fallback_bytes(i);
    if (data.empty()) continue;
    ImFontConfig cfg;
    cfg.MergeMode = true;
    cfg.FontDataOwnedByAtlas = false;
    cfg.OversampleH = 2;
    cfg.OversampleV = 1;
    std::snprintf(cfg.Name, sizeof cfg.Name, "fall-back %zu, %.0fpx", i, px);
    atlas->AddFontFromMemoryTTF(const_cast<unsigned char*>(data.data()), static_cast<int>(data.size()), px, &cfg,
                                kFallbackFonts[i].font.ranges());
  }
}

// Clears the atlas and adds every font anew, with the characters asked for
// so far; ImGui bakes them when the texture is next fetched.
void fill_atlas(ImFontAtlas* atlas) {
  ++g_font_generation;
  OnDemand& d = on_demand();
  atlas->Clear();
  if (!d.asked.empty()) {
    d.baked.insert(d.baked.end(), d.asked.begin(), d.asked.end());
    std::sort(d.baked.begin(), d.baked.end());
    d.asked.clear();
    d.make_ranges();
  }
  // Inter comes as CFF outlines, which stb_truetype cannot read; FreeType can.
  atlas->FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
  // JetBrains Mono is merged behind each Inter size as the fall-back for the
  // few symbols Inter lacks; merging adds only glyphs still missing.
  // The system's wide-coverage fonts come last, for the scripts neither has.
  auto proportional = [&](const unsigned char* data, std::size_t size, float px, const char* name) {
    ImFont* f = add_font(atlas, data, size, px, name);
    add_font(atlas, assets::font_jbmono, assets::font_jbmono_size, px, "jbmono fall-back", true);
    add_fallbacks(atlas, px);
    return f;
  };
  TextStyles s;
  s.body = proportional(assets::font_inter, assets::font_inter_size, 14.0f, "inter, 14px");
  s.small = proportional(assets::font_inter, assets::font_inter_size, 12.0f, "inter, 12px");
  s.mono = add_font(atlas, assets::font_jbmono, assets::font_jbmono_size, 13.0f, "jbmono, 13px");
  add_fallbacks(atlas, 13.0f);
  s.heading = proportional(assets::font_inter_semibold, assets::font_inter_semibold_size, 18.0f,
                           "inter-semibold, 18px");
  s.button = s.body;
  g_caption_face = proportional(assets::font_inter, assets::font_inter_size, kCaptionFacePx, "inter, 10px");
  ImGui::GetIO().FontDefault = s.body;
  g_styles = s;
}

}  // namespace

void install_fonts() {
  ImFontAtlas* atlas = ImGui::GetIO().Fonts;
  // Installed already when this atlas holds our body font. (A new context's
  // atlas may sit where a destroyed one was, so the atlas address alone
  // proves nothing.)
  if (g_styles.body != nullptr && atlas->Fonts.contains(g_styles.body)) return;
  fill_atlas(atlas);
}

void want_glyphs(std::string_view utf8) {
  // Every character of the blocks is three bytes long, led by E1 to EF; a
  // continuation byte (80 to BF) never looks like one, so the bytes are
  // read one by one without decoding the rest.
  const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
  const std::size_t n = utf8.size();
  for (std::size_t i = 0; i + 2 < n; ++i) {
    if (s[i] < 0xE1 || s[i] > 0xEF || (s[i + 1] & 0xC0) != 0x80 || (s[i + 2] & 0xC0) != 0x80) continue;
    want_glyph(((s[i] & 0x0Fu) << 12) | ((s[i + 1] & 0x3Fu) << 6) | (s[i + 2] & 0x3Fu));
    i += 2;
  }
}

void want_glyph(unsigned codepoint) {
  if (codepoint >= 0x10000) return;
  OnDemand& d = on_demand();
  if (d.settled.test(codepoint)) return;
  d.settled.set(codepoint);
  if (d.baked.size() + d.asked.size() < kMaxOnDemand) d.asked.push_back(static_cast<ImWchar>(codepoint));
}

bool glyphs_wanted() { return !on_demand().asked.empty(); }

bool bake_wanted_glyphs() {
  if (!glyphs_wanted()) return false;
  fill_atlas(ImGui::GetIO().Fonts);
  return true;
}

void apply_visuals(bool dark) {
  ImGuiStyle& style = ImGui::GetStyle();
  style = ImGuiStyle();
  if (dark) {
    ImGui::StyleColorsDark(&style);
  } else {
    ImGui::StyleColorsLight(&style);
  }
  const ThemeColors& c = theme_colors(dark);
  ImVec4* k = style.Colors;
  k[ImGuiCol_WindowBg] = k[ImGuiCol_ChildBg] = k[ImGuiCol_PopupBg] = col(c.surface);
  for (ImGuiCol i : {ImGuiCol_FrameBg, ImGuiCol_Button, ImGuiCol_Header, ImGuiCol_MenuBarBg,
                     ImGuiCol_ScrollbarBg, ImGuiCol_TableRowBgAlt, ImGuiCol_TitleBg,
                     ImGuiCol_TitleBgCollapsed, ImGuiCol_Tab, ImGuiCol_TableHeaderBg})
    k[i] = col(c.panel);
  for (ImGuiCol i :
       {ImGuiCol_Border, ImGuiCol_Separator, ImGuiCol_TableBorderStrong, ImGuiCol_TableBorderLight})
    k[i] = col(c.border);
  k[ImGuiCol_Text] = col(c.text);
  k[ImGuiCol_TextDisabled] = col(c.text_weak);
  for (ImGuiCol i : {ImGuiCol_CheckMark, ImGuiCol_SliderGrab, ImGuiCol_SliderGrabActive,
                     ImGuiCol_NavHighlight, ImGuiCol_SeparatorHovered, ImGuiCol_SeparatorActive,
                     ImGuiCol_ResizeGripHovered, ImGuiCol_ResizeGripActive, ImGuiCol_TabActive})
    k[i] = col(c.accent);
  for (ImGuiCol i :
       {ImGuiCol_ButtonHovered, ImGuiCol_ButtonActive, ImGuiCol_FrameBgHovered, ImGuiCol_FrameBgActive,
        ImGuiCol_HeaderHovered, ImGuiCol_HeaderActive, ImGuiCol_TabHovered, ImGuiCol_TitleBgActive})
    k[i] = col(c.accent_bg);
  k[ImGuiCol_TextSelectedBg] = col(c.accent_bg);
  // The screen behind a modal dialog: black at alpha 100.
  k[ImGuiCol_ModalWindowDimBg] = ImVec4(0.0f, 0.0f, 0.0f, 100.0f / 255.0f);
  style.WindowBorderSize = 1.0f;
  style.PopupBorderSize = 1.0f;
  apply_style();
}

void apply_style() {
  ImGuiStyle& style = ImGui::GetStyle();
  style.ItemSpacing = ImVec2(8.0f, 6.0f);
  // Buttons keep 10 x 4 of inner spacing around 14-point text and rows are
  // 26 high; ImGui derives the row height from the padding, so the vertical
  // padding carries the difference: 14 + 2 x 6 = 26.
  style.FramePadding = ImVec2(10.0f, 6.0f);
  style.WindowPadding = ImVec2(16.0f, 8.0f);
  style.FrameRounding = 6.0f;
  style.GrabRounding = 6.0f;
  style.TabRounding = 6.0f;
  style.ChildRounding = 6.0f;
  style.WindowRounding = 10.0f;
  style.PopupRounding = 6.0f;
}

void apply_theme(App& app, bool dark, bool save) {
  app.dark_theme = dark;
  set_dark_theme(dark);
  apply_visuals(dark);
  if (save) save_settings(app);
}

}  // namespace qmx
