// Characters of the CJK and Hangul blocks that are not baked at start-up:
// a note given them shows them with glyphs of their own, not the box.
#include <gtest/gtest.h>
#include <imgui.h>

#include <string>
#include <vector>

#include "gui/driven_window.h"
#include "gui/theme/theme.h"

namespace qmx {
namespace {

using test::empty_canvas;
using test::widget_at;

std::string utf8_of(const std::vector<unsigned>& codepoints) {
  std::string s;
  for (unsigned c : codepoints) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

// 語, 한국어, and one ideograph out of every thousand code points of the CJK
// Unified Ideographs. (xdotool cannot type them under Xvfb: the text goes to
// the system clipboard and is pasted into the note with Ctrl+V.)
TEST(WindowSmoke, NoteWithIdeographsAndHangulHasGlyphs) {
  QMX_REQUIRE_X();
  std::vector<unsigned> chars{0x8A9E, 0xD55C, 0xAD6D, 0xC5B4};
  for (unsigned c = 0x4E00 + 123; c <= 0x9FFF; c += 1000) chars.push_back(c);
  const std::string text = utf8_of(chars);
  test::DrivenWindow d;
  std::vector<unsigned> missing;
  d.script.wait_for_window()
      .click("the Note tool", widget_at("tool:note"))
      .click("the empty canvas", empty_canvas(d.app))
      .until("the note editor", [&] { return d.app.editing_note && widget_rect("note:Done"); })
      .run([&] { ImGui::SetClipboardText(text.c_str()); })
      .tap("ctrl+v")
      .frames(2)
      .click("Done", widget_at("note:Done"))
      .until("editing ended", [&] { return !d.app.editing_note; })
      .expect("the text pasted", [&] { return d.app.drawings.notes.size() == 1 && d.app.drawings.notes[0].text == text; })
      .frames(3)
      .run([&] {
        const TextStyles& t = text_styles();
        for (ImFont* f : {t.body, t.small, t.mono, t.heading})
          for (unsigned c : chars)
            if (f == nullptr || f->FindGlyphNoFallback(static_cast<ImWchar>(c)) == nullptr) missing.push_back(c);
      });
  Status s = d.run();
  ASSERT_TRUE(s.ok()) << s.error();
  EXPECT_EQ(d.script.failure(), "");
  EXPECT_TRUE(missing.empty()) << missing.size() << " glyphs missing, the first U+" << std::hex
                               << (missing.empty() ? 0u : missing[0]);
}

}  // namespace
}  // namespace qmx
