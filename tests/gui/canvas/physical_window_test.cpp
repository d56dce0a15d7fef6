// The physical view and the colour popup in the real window, driven through
// the X server (xvfb-run in the test suite) as a learner does: the view
// chosen on the toolbar, up one place, a closet added, entered and renamed
// by typing; then back on the canvas a shade and a typed colour picked.
#include <gtest/gtest.h>

#include <cstdlib>

#include "gui/app/app.h"
#include "gui/app/frame.h"
#include "gui/app/widget_probe.h"
#include "gui/fakes.h"
#include "gui/platform/window.h"
#include "gui/x_script.h"

namespace qmx {
namespace {

using test::XPoint;

// The closure looks the rectangle up each time it is called, so a step can name a widget that has
// not been drawn yet; until the probe knows it, the answer is no point. The name is captured by
// copy because the closure outlives the call.
test::XScript::Where widget(std::string name) {
  return [name]() -> std::optional<XPoint> {
    auto r = widget_rect(name);
    if (!r) return std::nullopt;
    return XPoint{r->cx(), r->cy()};
  };
}

// The script is only recorded here and is played from the window's frame callback. Its conditions
// hold references to the App, so the App has to outlive the run.
TEST(WindowSmoke, PhysicalViewNavigatesAddsAndRenamesPlacesAndColoursArePicked) {
  const char* dsp = std::getenv("DISPLAY");
  if (dsp == nullptr || *dsp == '\0') GTEST_SKIP() << "no X display";
  ASSERT_TRUE(test::have_xdotool()) << "xdotool is missing: scripts/setup.sh";
  App a;
  test::FakeIo io;
  test::FakeDialog dialog;
  FrameServices services{io, dialog};
  test::XScript script;
  // The inner lambda copies the name, since the outer one's parameter is gone by the time the
  // check runs.
  auto shown = [](std::string name) { return [name] { return widget_rect(name).has_value(); }; };
  // Typed text is deliberately untidy: " Lab " must end as the place "Lab", and "  ##2F6FEB " as
  // 47, 111, 235 (2F, 6F, EB). The five digits of "#2F6FE" make no colour, so the previous one has
  // to stay.
  script.wait_for_window()
      .click("the Physical view", widget("view:Physical"))
      .until("the default closet",
             shown("phys-trail:Intercity \u203a Home City \u203a Corporate Office \u203a Main Wiring Closet"))
      .click("Up", widget("phys:\u2b06 Up"))
      .until("the building", [&] { return a.current_place == "Corporate Office"; })
      .click("New Wiring Closet", widget("phys:New Wiring Closet"))
      .until("a closet added and selected",
             [&] { return a.physical_selection == PhysicalSelection{phys::Place{"Wiring Closet 1"}}; })
      .click("Go inside", widget("phys:Go inside"))
      .until("inside it", [&] { return a.current_place == "Wiring Closet 1"; })
      .until("its rename field", shown("phys:rename"))
      .click("the rename field", widget("phys:rename"))
      .key("ctrl+a")
      .type(" Lab ")
      .click("Rename", widget("phys:Rename"))
      .until("renamed", [&] { return a.current_place == "Lab"; })
      .until("the empty rack", shown("phys-text:No devices here."))
      .click("Delete", widget("phys:Delete Wiring Closet"))
      .until("back in the building",
             [&] { return a.current_place == "Corporate Office" && !find_place(a.world.places, "Lab"); })
      .click("the Logical view", widget("view:Logical"))
      .click("the Rectangle tool", widget("tool:rectangle"))
      .click("More colours", widget("style:More"))
      .click("a light blue", widget("colour:#CBDBFA"))
      .until("picked and recent", [&] {
        // CB, DB and FA are 203, 219 and 250. The emptiness check comes before front(), which
        // needs an element.
        return a.draw_style.color == Rgb{203, 219, 250} && !a.recent_colors.empty() &&
               a.recent_colors.front() == Rgb{203, 219, 250};
      })
      .click("the hexadecimal field", widget("colour:hex"))
      .key("ctrl+a")
      .type("  ##2F6FEB ")
      .until("the typed colour", [&] { return a.draw_style.color == Rgb{47, 111, 235}; })
      .key("ctrl+a")
      .type("#2F6FE")
      .until("the example", shown("colour:hint"))
      .expect("the colour kept", [&] { return a.draw_style.color == Rgb{47, 111, 235}; });
  // The probe is on before the first frame, because the script finds its widgets through it.
  enable_widget_probe(true);
  WindowRun r;
  r.max_frames = 1500;
  r.max_idle_seconds = 0.03;
  r.after_frame = [&](int, int) { script.after_frame(); };
  r.finished = [&] { return script.finished(); };
  Status s = run_main_window(a, services, r);
  // Switched off before the assertion below, which leaves the test on failure and would otherwise
  // leave the probe on for later tests.
  enable_widget_probe(false);
  ASSERT_TRUE(s.ok()) << s.error();
  // The window can close without an error although a step went wrong, so the script's own result
  // is checked separately.
  EXPECT_EQ(script.failure(), "");
}

}  // namespace
}  // namespace qmx
