#include "gui/widgets/color_widgets.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "gui/headless_ui.h"

namespace qmx {
namespace {

TEST(HexColor, ParsesSixHexDigitsAfterAnyHashes) {
  const Rgb blue{47, 111, 235};
  for (const char* text : {"#2f6feb", "2F6FEB", "##2F6FEB", " ##2f6feb ", "\t#2F6fEb\n"})
    EXPECT_EQ(parse_hex_color(text), blue) << text;
  for (const char* text : {"#2F6FE", "#2F6FEB0", "#GG0000", "", "#", "# 2F6FEB", "2F 6FEB", "#\xc3\xa9\xc3\xa9\xc3\xa9"})
    EXPECT_FALSE(parse_hex_color(text).has_value()) << text;
  EXPECT_EQ(hex_color_text(blue), "#2F6FEB");
  EXPECT_EQ(parse_hex_color(hex_color_text(Rgb{0, 9, 255})), (Rgb{0, 9, 255}));
}

// The field follows the colour while unfocused, keeps what is typed while
// focused, picks a colour as soon as the text reads as one, and returns to
// the colour once the focus leaves an unreadable text.
class HexField : public test::HeadlessUi {
 protected:
  Rgb current{47, 111, 235};
  std::string text;
  std::optional<Rgb> picked;
  ImRect field;
  void draw() {
    window_frame([&] {
      hex_color_field(current, text, Rgb{94, 103, 115}, picked);
      field = ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    });
  }
  void type(const char* s) {
    for (const char* p = s; *p; ++p) {
      ImGui::GetIO().AddInputCharacter(static_cast<unsigned>(*p));
      draw();
    }
  }
};

TEST_F(HexField, FollowsTheColourButNeverRewritesTyping) {
  draw();
  EXPECT_EQ(text, "#2F6FEB");
  current = Rgb{1, 2, 3};
  draw();
  EXPECT_EQ(text, "#010203");
  draw();
  const ImVec2 inside(field.Min.x + 4, (field.Min.y + field.Max.y) / 2);
  click(inside, [&] { draw(); });
  ASSERT_NE(ImGui::GetActiveID(), 0u);
  // Select all and type over it.
  ImGuiIO& io = ImGui::GetIO();
  if (io.KeyMap[ImGuiKey_A] < 0) io.KeyMap[ImGuiKey_A] = 'A';
  io.KeyCtrl = true;
  io.KeysDown[ImGui::GetKeyIndex(ImGuiKey_A)] = true;
  draw();
  io.KeysDown[ImGui::GetKeyIndex(ImGuiKey_A)] = false;
  io.KeyCtrl = false;
  draw();
  type("#ABC");
  EXPECT_EQ(text, "#ABC");  // kept while focused, though it does not read
  EXPECT_FALSE(picked.has_value());
  type("DEF");
  ASSERT_TRUE(picked.has_value());
  EXPECT_EQ(*picked, (Rgb{0xAB, 0xCD, 0xEF}));
  picked.reset();
  type("0");  // seven digits: no colour, text kept
  EXPECT_EQ(text, "#ABCDEF0");
  // Focus leaves (a click elsewhere): the text goes back to the colour.
  click(ImVec2(900, 600), [&] { draw(); });
  draw();
  EXPECT_EQ(text, "#010203");
}

}  // namespace
}  // namespace qmx
