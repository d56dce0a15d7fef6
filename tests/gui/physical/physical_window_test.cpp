// The physical view and the colour popup in the real window, driven through
// the X server (xvfb-run in the test suite) as a learner does: the view
// chosen on the toolbar, up one place, a closet added, entered and renamed
// by typing; then back on the canvas a shade and a typed colour picked.
#include <gtest/gtest.h>

#include "gui/driven_window.h"
#include "gui/physical/physical_view.h"
#include "gui/pixels.h"

namespace qmx {
namespace {

using test::widget_at;

TEST(WindowSmoke, PhysicalViewNavigatesAddsAndRenamesPlacesAndColoursArePicked) {
  QMX_REQUIRE_X();
  test::DrivenWindow d;
  App& a = d.app;
  auto shown = [](std::string name) { return [name] { return widget_rect(name).has_value(); }; };
  d.script.wait_for_window()
      .click("the Physical view", widget_at("view:Physical"))
      .until("the default closet",
             shown("phys-trail:Intercity \u203a Home City \u203a Corporate Office \u203a Main Wiring Closet"))
      .click("Up", widget_at("phys:\u2b06 Up"))
      .until("the building", [&] { return a.current_place == "Corporate Office"; })
      .click("New Wiring Closet", widget_at("phys:New Wiring Closet"))
      .until("a closet added and selected",
             [&] { return a.physical_selection == PhysicalSelection{phys::Place{"Wiring Closet 1"}}; })
      .click("Go inside", widget_at("phys:Go inside"))
      .until("inside it", [&] { return a.current_place == "Wiring Closet 1"; })
      .until("its rename field", shown("phys:rename"))
      .click("the rename field", widget_at("phys:rename"))
      .key("ctrl+a")
      .type(" Lab ")
      .click("Rename", widget_at("phys:Rename"))
      .until("renamed", [&] { return a.current_place == "Lab"; })
      .until("the empty rack", shown("phys-text:No devices here."))
      .click("Delete", widget_at("phys:Delete Wiring Closet"))
      .until("back in the building",
             [&] { return a.current_place == "Corporate Office" && !find_place(a.world.places, "Lab"); })
      .click("the Logical view", widget_at("view:Logical"))
      .click("the Rectangle tool", widget_at("tool:rectangle"))
      .click("More colours", widget_at("style:More"))
      .click("a light blue", widget_at("colour:#CBDBFA"))
      .until("picked and recent", [&] {
        return a.draw_style.color == Rgb{203, 219, 250} && !a.recent_colors.empty() &&
               a.recent_colors.front() == Rgb{203, 219, 250};
      })
      .click("the hexadecimal field", widget_at("colour:hex"))
      .key("ctrl+a")
      .type("  ##2F6FEB ")
      .until("the typed colour", [&] { return a.draw_style.color == Rgb{47, 111, 235}; })
      .key("ctrl+a")
      .type("#2F6FE")
      .until("the example", shown("colour:hint"))
      .expect("the colour kept", [&] { return a.draw_style.color == Rgb{47, 111, 235}; });
  Status s = d.run();
  ASSERT_TRUE(s.ok()) << s.error();
  EXPECT_EQ(d.script.failure(), "");
}

// The current place's tint is premultiplied (alpha 46 in the light theme):
// the view shows it blended once over the view's background.
TEST(WindowSmoke, PhysicalPlaceTintIsBlendedOnce) {
  QMX_REQUIRE_X();
  test::DrivenWindow d;
  Rgb got{}, want{};
  d.script.wait_for_window()
      .click("the Physical view", widget_at("view:Physical"))
      .until("the area", [] { return widget_rect("phys:area").has_value(); })
      .frames(2)
      .run([&] {
        const ProbeRect r = *widget_rect("phys:area");
        // Left of the middle, inside the closet and clear of its labels.
        got = test::pixel_at(r.x0 + r.width() * 0.3f, r.cy() + r.height() * 0.2f);
        const ThemeColors& c = theme_colors(false);
        const Rgba t = place_kind_tint(PlaceKind::Closet, c);
        auto over = [&](int premul, int behind) {
          return static_cast<uint8_t>(premul + (behind * (255 - t.a) + 127) / 255);
        };
        want = Rgb{over(t.r, c.base.r), over(t.g, c.base.g), over(t.b, c.base.b)};
      });
  Status s = d.run();
  ASSERT_TRUE(s.ok()) << s.error();
  ASSERT_EQ(d.script.failure(), "");
  EXPECT_TRUE(test::near(got, want, 3)) << "read " << int(got.r) << "," << int(got.g) << "," << int(got.b)
                                        << " want " << int(want.r) << "," << int(want.g) << "," << int(want.b);
}

}  // namespace
}  // namespace qmx
