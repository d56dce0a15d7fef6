// The style bar's colour popup in whole application frames: shades picked
// from the grid join "Recent", eight kept and newest first; the hexadecimal
// field picks what is typed into it; "More…" opens and closes the popup.
#include <gtest/gtest.h>
#include <imgui.h>

#include <string>

#include "gui/app/app.h"
#include "gui/app/frame.h"
#include "gui/app/widget_probe.h"
#include "gui/drawing/style_bar.h"
#include "gui/app_frame.h"
#include "gui/fakes.h"
#include "gui/widgets/color_widgets.h"

namespace qmx {
namespace {

// Covers the two helpers behind the popup on their own, with no ImGui frame: the arithmetic of a
// shade and the upkeep of the recent list.
TEST(ColourPicker, MixedShadesAndTheRecentList) {
  const Rgb black = kNamedColors[0].rgb, blue = kNamedColors[6].rgb;
  // Each channel moves the given fraction of the way to the target and is rounded: Blue's red of
  // 47 goes to 47 + 0.75 * 208 = 203.
  EXPECT_EQ(mix_color(black, 255, 0.75f), (Rgb{199, 200, 201}));
  EXPECT_EQ(mix_color(black, 255, 0.45f), (Rgb{132, 134, 137}));
  EXPECT_EQ(mix_color(black, 0, 0.35f), (Rgb{20, 23, 26}));
  EXPECT_EQ(mix_color(blue, 255, 0.75f), (Rgb{203, 219, 250}));

  std::vector<Rgb> recent;
  remember_recent_color(recent, blue);
  EXPECT_TRUE(recent.empty()) << "named colours have their own swatches";
  // Nine greys go into a list that holds eight, so {1, 1, 1} drops off the end and 9 down to 2
  // remain.
  for (uint8_t i = 1; i <= 9; ++i) remember_recent_color(recent, Rgb{i, i, i});
  ASSERT_EQ(recent.size(), 8u);
  EXPECT_EQ(recent.front(), (Rgb{9, 9, 9}));
  EXPECT_EQ(recent.back(), (Rgb{2, 2, 2}));
  // A colour already listed moves to the front instead of being added again, so nothing drops off.
  remember_recent_color(recent, Rgb{5, 5, 5});
  ASSERT_EQ(recent.size(), 8u);
  EXPECT_EQ(recent.front(), (Rgb{5, 5, 5}));
  EXPECT_EQ(std::count(recent.begin(), recent.end(), Rgb{5, 5, 5}), 1);
}

class ColourPopup : public test::AppFrameTest {
 protected:
  // The base SetUp runs first because ImGui::GetIO() needs a current context. Key A gets an index
  // if it has none, since type_over() reaches KeysDown through KeyMap and -1 would index outside
  // the array.
  void SetUp() override {
    AppFrameTest::SetUp();
    ImGuiIO& gio = ImGui::GetIO();
    gio.MousePos = ImVec2(-1, -1);
    if (gio.KeyMap[ImGuiKey_A] < 0) gio.KeyMap[ImGuiKey_A] = 'A';
    enable_widget_probe(true);
    app.tool = Tool::Rect;
  }
  void frame() { app_frame(0.0, 1.0 / 60, true); }
  // Press and release fall in separate frames because ImGui samples MouseDown once per frame; the
  // last frame lets the result be drawn before a test looks. A name the probe does not know fails
  // the test before any input is sent.
  void click(const std::string& name) {
    const auto r = widget_rect(name);
    ASSERT_TRUE(r) << name;
    ImGuiIO& gio = ImGui::GetIO();
    gio.MousePos = ImVec2(r->cx(), r->cy());
    frame();
    gio.MouseDown[0] = true;
    frame();
    gio.MouseDown[0] = false;
    frame();
    frame();
  }
  // Replaces the text of the focused field, so click the field first. Ctrl+A selects the old text,
  // and Ctrl is released before the characters are queued because ImGui's text input ignores
  // characters while it is held.
  void type_over(const std::string& text) {
    ImGuiIO& gio = ImGui::GetIO();
    gio.KeyCtrl = true;
    gio.KeysDown[gio.KeyMap[ImGuiKey_A]] = true;
    frame();
    gio.KeysDown[gio.KeyMap[ImGuiKey_A]] = false;
    gio.KeyCtrl = false;
    frame();
    gio.AddInputCharactersUTF8(text.c_str());
    frame();
    frame();
  }
  bool shown(const std::string& name) const { return widget_rect(name).has_value(); }
};

TEST_F(ColourPopup, PicksJoinRecentAndTheHexFieldPicksWhatIsTyped) {
  frame();
  frame();
  EXPECT_FALSE(shown("style:custom")) << "the default colour is a named one";
  click("style:More");
  ASSERT_TRUE(shown("colour:#CBDBFA"));
  click("colour:#CBDBFA");
  EXPECT_EQ(app.draw_style.color, (Rgb{203, 219, 250}));
  ASSERT_FALSE(app.recent_colors.empty());
  EXPECT_EQ(app.recent_colors.front(), (Rgb{203, 219, 250}));
  EXPECT_TRUE(shown("style:custom"));
  EXPECT_TRUE(shown("colour:#CBDBFA")) << "the popup stays open for another pick";

  // Picking Blue itself leaves the list alone.
  click("colour:#2F6FEB");
  EXPECT_EQ(app.draw_style.color, (Rgb{47, 111, 235}));
  EXPECT_EQ(app.recent_colors.size(), 1u);

  // Nine shades more: eight kept, newest first.
  std::vector<Rgb> picked;
  // With #CBDBFA already listed this makes ten colours for eight places: #CBDBFA and picked[0]
  // drop out, leaving picked[8] in front and picked[1] last.
  for (std::size_t i = 0; i < 8; ++i) picked.push_back(mix_color(kNamedColors[i].rgb, 255, 0.45f));
  picked.push_back(mix_color(kNamedColors[0].rgb, 0, 0.35f));
  for (Rgb c : picked) click(std::string("colour:").append(hex_color_text(c)));
  ASSERT_EQ(app.recent_colors.size(), 8u);
  EXPECT_EQ(app.recent_colors.front(), picked.back());
  EXPECT_EQ(app.recent_colors.back(), picked[1]);
  EXPECT_TRUE(shown("colour:#CBDBFA") && widget_rect(std::string("colour:").append(hex_color_text(picked[1])))->y0 >
                                              widget_rect("colour:#CBDBFA")->y0)
      << "the recent row lies below the shades";

  // The hexadecimal field: blanks and extra hashes are fine; five digits
  // are not a colour and show the example.
  click("colour:hex");
  // The current colour is the last shade clicked, so reading Blue afterwards shows that the typed
  // text was picked.
  type_over("  ##2F6FEB ");
  EXPECT_EQ(app.draw_style.color, (Rgb{47, 111, 235}));
  EXPECT_FALSE(shown("colour:hint"));
  // The field still has the focus from the click above, and the colour must stay at the last valid
  // value.
  type_over("#2F6FE");
  EXPECT_TRUE(shown("colour:hint"));
  EXPECT_EQ(app.draw_style.color, (Rgb{47, 111, 235}));

  // "More…" closes the popup it opened.
  click("style:More");
  EXPECT_FALSE(shown("colour:hex"));
  click("style:More");
  EXPECT_TRUE(shown("colour:hex"));
}

}  // namespace
}  // namespace qmx
