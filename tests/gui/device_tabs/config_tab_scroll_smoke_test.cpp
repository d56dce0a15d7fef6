// The Config tab of a 24-port switch in the real window, driven through the
// X server as a learner does: its page selector is one scroll region, and
// the wheel over it alone reaches GigabitEthernet0/2 and Vlan1 at the end.
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <string>

#include "gui/canvas/edit_ops.h"
#include "gui/canvas/placing.h"
#include "gui/device_window/device_window.h"
#include "gui/driven_window.h"

namespace qmx {
namespace {

using test::widget_at;

// The selector's row `name`, once the selector shows its text whole (a
// selectable row reaches half the item spacing past its text).
test::XScript::Where visible_row(std::string name) {
  return [name]() -> std::optional<test::XPoint> {
    const ImGuiWindow* sel = test::child_starting("cfg-selector_");
    const std::optional<ProbeRect> r = widget_rect("cfg-page:" + name);
    const float spill = GImGui->Style.ItemSpacing.y;
    if (!sel || !r || r->y0 < sel->InnerClipRect.Min.y - spill || r->y1 > sel->InnerClipRect.Max.y + spill)
      return std::nullopt;
    return test::XPoint{r->cx(), r->cy()};
  };
}

TEST(WindowSmoke, ConfigTabOfALargeSwitchScrollsItsInterfacesInOneRegion) {
  QMX_REQUIRE_X();
  test::DrivenWindow d;
  App& a = d.app;
  const DeviceKey sw = *place_device(a, "switch-24", Point{0, 0});
  open_device_window(a, sw);
  auto selected = [&a](const char* name) {
    return [&a, name] {
      if (a.device_windows.empty()) return false;
      const auto& s = a.device_windows[0].config.selected_interface;
      return s && s->to_text() == name;
    };
  };
  auto wheel_down = [&](const char* what) {
    d.script.wheel(
        what,
        []() -> std::optional<test::XPoint> {
          const ImGuiWindow* sel = test::child_starting("cfg-selector_");
          if (!sel) return std::nullopt;
          return test::XPoint{sel->InnerClipRect.GetCenter().x, sel->InnerClipRect.GetCenter().y};
        },
        5, 30);
  };
  d.script.wait_for_window()
      .click("the Config tab", widget_at("tab:Config"))
      .until("the first port listed", [] { return widget_rect("cfg-page:FastEthernet0/1").has_value(); })
      .frames(2)
      .expect("one scroll region: the selector scrolls, no list inside it does", [] {
        const ImGuiWindow* sel = test::child_starting("cfg-selector_");
        if (!sel || !sel->ScrollbarY) return false;
        for (const ImGuiWindow* w : GImGui->Windows)
          if (w != sel && w->WasActive && w->ParentWindow == sel && w->ScrollbarY) return false;
        return true;
      });
  wheel_down("the wheel over the selector");
  d.script.until("GigabitEthernet0/2 in view", [] { return visible_row("GigabitEthernet0/2")().has_value(); })
      .click("GigabitEthernet0/2", visible_row("GigabitEthernet0/2"))
      .until("its page", selected("GigabitEthernet0/2"))
      .until("Vlan1 in view", [] { return visible_row("Vlan1")().has_value(); })
      .click("Vlan1", visible_row("Vlan1"))
      .until("its page", selected("Vlan1"));
  Status s = d.run();
  ASSERT_TRUE(s.ok()) << s.error();
  EXPECT_EQ(d.script.failure(), "");
}

}  // namespace
}  // namespace qmx
