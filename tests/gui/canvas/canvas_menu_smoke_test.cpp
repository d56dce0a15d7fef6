// A device's context menu on the canvas, in the real window driven through
// the X server: a right click on the tile opens its palette entry's menu,
// and the name typed there names the model of every such device.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "gui/canvas/placing.h"
#include "gui/chrome/palette_model.h"
#include "gui/driven_window.h"

namespace qmx {
namespace {

// Reads ImGui's internal stack of open popups, so it is true for any popup, not for one menu in
// particular. The script therefore waits for it to turn false after the first menu before it opens
// the second.
bool popup_open() { return GImGui->OpenPopupStack.Size > 0; }

TEST(WindowSmoke, RightClickOnADeviceRenamesItsModelForEveryDevice) {
  QMX_REQUIRE_X();
  test::DrivenWindow d;
  const auto pc = place_device(d.app, "pc", Point{200, 200});
  const auto other = place_device(d.app, "pc", Point{360, 200});
  const auto router = place_device(d.app, "router-2g", Point{200, 360});
  ASSERT_TRUE(pc && other && router);
  d.app.prefs.model_names = true;
  // The lambdas capture by reference, so each step reads the app as it is when the step is carried
  // out.
  d.script.wait_for_window()
      .click("the first PC with the right button", test::tile(d.app, *pc), 3)
      .until("its menu", popup_open)
      .expect("no device window opened", [&] { return d.app.device_windows.empty(); })
      .key("ctrl+a")
      .type("Lab PC")
      .key("Return")
      .until("the menu closed", [] { return !popup_open(); })
      .expect("the name kept for the entry",
              [&] {
                // Names are kept under the palette entry's id, not under a device. Looking up with
                // find adds no entry, which the count at the end of the script relies on.
                const auto it = d.app.model_names.find("pc");
                return it != d.app.model_names.end() && it->second == "Lab PC";
              })
      .expect("both PCs show it, the router does not",
              [&] {
                // The second PC was never clicked, so its new name can come only from the shared
                // entry.
                return model_display_name(d.app, d.app.world.device(*other)).name == "Lab PC" &&
                       model_display_name(d.app, d.app.world.device(*router)).name != "Lab PC";
              })
      .click("the router with the right button", test::tile(d.app, *router), 3)
      .until("the router's menu", popup_open)
      .click("an empty spot of the canvas",
             [&]() -> std::optional<test::XPoint> {
               // Without a canvas rectangle there is no point to click yet.
               if (!d.app.canvas_rect) return std::nullopt;
               const Rect& r = *d.app.canvas_rect;
               return test::XPoint{r.x + r.w - 60.0f, r.y + r.h - 40.0f};
             })
      .until("the router's menu closed", [] { return !popup_open(); })
      .expect("the router's model name unchanged", [&] { return d.app.model_names.size() == 1; });
  Status s = d.run();
  ASSERT_TRUE(s.ok()) << s.error();
  EXPECT_EQ(d.script.failure(), "");
}

}  // namespace
}  // namespace qmx
