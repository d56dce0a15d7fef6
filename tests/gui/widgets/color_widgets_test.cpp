#include "gui/widgets/color_widgets.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace qmx
