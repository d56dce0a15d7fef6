// Long texts laid out once and drawn in part, with the real fonts: the lines
// break where ImGui's own wrapped text breaks, only the lines inside the
// clip rectangle are drawn, and a text that would pass the draw list's index
// limit is cut short rather than drawn past it.
#include "gui/widgets/text_layout.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cfloat>
#include <string>

#include "gui/headless_ui.h"
#include "gui/theme/theme.h"

namespace qmx {
namespace {

class TextLayoutTest : public test::HeadlessUi {
 protected:
  static constexpr float kPx = 13.0f;
  static ImFont& font() { return *text_styles().body; }
  static std::string prose(std::size_t n) {
    std::string s;
    while (s.size() < n) s += "the quick brown fox jumps over the lazy dog ";
    s.resize(n);
    return s;
  }
};

TEST_F(TextLayoutTest, LinesBreakWhereImGuiBreaksThem) {
  const struct {
    const char* what;
    std::string text;
    float wrap;  // pixels at kPx; 0: no wrapping
  } cases[] = {
      {"empty", "", 200.0f},
      {"one short line", "Router1", 200.0f},
      {"prose wrapped", prose(3000), 220.0f},
      {"prose in a narrow column", prose(800), 60.0f},
      {"one long word", std::string(3000, 'x'), 220.0f},
      {"narrower than a character", "abcdef", 1.0f},
      {"paragraphs and an empty line", "first line\n\nthird line after a gap\nlast", 220.0f},
      {"a last line break", "ends with a break\n", 220.0f},
      {"only a line break", "\n", 220.0f},
      {"blanks where a line wraps", "word      word      word      word      word", 60.0f},
      {"accented prose", "caf\xc3\xa9 na\xc3\xafve r\xc3\xa9sum\xc3\xa9 " + prose(500), 120.0f},
      {"lines without wrapping", "one\ntwo\nthree", 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TextLayout l = lay_out_text(font(), c.text, c.wrap / font().FontSize);
    const ImVec2 imgui = font().CalcTextSizeA(font().FontSize, FLT_MAX, c.wrap, c.text.data(),
                                              c.text.data() + c.text.size());
    EXPECT_EQ(static_cast<float>(l.starts.size()) * font().FontSize, imgui.y);
    EXPECT_LE(l.width_em * font().FontSize, imgui.x + 0.01f);
    if (c.wrap > 1.0f) {
      EXPECT_LE(l.width_em * font().FontSize, c.wrap + 0.01f);
    }
  }
  // A line is broken after some thousands of bytes whatever its width.
  EXPECT_GT(lay_out_text(font(), std::string(100'000, 'x'), 0.0f).starts.size(), 10u);
}

TEST_F(TextLayoutTest, OnlyTheLinesInsideTheClipAreDrawn) {
  const std::string text = prose(200'000);
  const TextLayout l = lay_out_text(font(), text, 300.0f / font().FontSize);
  ASSERT_GT(l.starts.size(), 3000u);
  std::vector<float> tops;
  window_frame([&] {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const int before = dl->VtxBuffer.Size;
    // The window's top edge at 100; the text begins 5,000 points above it.
    draw_text_layout(*dl, font(), kPx, ImVec2(120, 100 - 5000), IM_COL32_WHITE, text, l,
                     ImVec4(100, 200, 1100, 300));
    for (int v = before; v < dl->VtxBuffer.Size; ++v) tops.push_back(dl->VtxBuffer[v].pos.y);
  });
  ASSERT_FALSE(tops.empty());
  // Eight lines of 13 points meet a clip of 100: at most ten with the edges,
  // some 40 glyphs each.
  EXPECT_LT(tops.size(), 4u * 10u * 60u);
  for (float y : tops) {
    EXPECT_GT(y, 200.0f - kPx);
    EXPECT_LT(y, 300.0f + kPx);
  }
}

TEST_F(TextLayoutTest, AVisibleTextBeyondTheIndexLimitIsCutShort) {
  ASSERT_EQ(ImGui::GetIO().BackendFlags & ImGuiBackendFlags_RendererHasVtxOffset, 0);
  ImGui::GetIO().DisplaySize = ImVec2(4000, 4000);
  const std::string text(60'000, 'x');
  const TextLayout l = lay_out_text(font(), text, 3800.0f / 6.0f);
  int vertices = 0;
  frame([&] {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(4000, 4000));
    ImGui::Begin("big", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    draw_text_layout(*dl, font(), 6.0f, ImVec2(0, 0), IM_COL32_WHITE, text, l, ImVec4(0, 0, 4000, 4000));
    vertices = static_cast<int>(dl->_VtxCurrentIdx);
    ImGui::End();
  });
  EXPECT_GT(vertices, 60'000);
  EXPECT_LT(vertices, 1 << 16);
}

}  // namespace
}  // namespace qmx
