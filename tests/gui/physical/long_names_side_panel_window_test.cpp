// Long names in the physical view, in the real window at its opening size,
// driven through the X server as a learner does: a building and a closet of
// 90 and 100 characters in the path bar, a PC of 74 in the side panel, its
// cable to a switch of a long name and its location line. Each is cut with
// "…" and shown whole under the pointer; the cable line keeps its length
// and limit; "⬆ Up", "New …" and "Open" stay in view.
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <string>
#include <vector>

#include "gui/driven_window.h"
#include "gui/physical/physical_view.h"
#include "sim/kernel/world_places.h"

namespace qmx {
namespace {

using test::widget_at;

bool inside(const std::optional<ProbeRect>& r, const ImRect& clip) {
  return r && r->x0 >= clip.Min.x - 0.5f && r->x1 <= clip.Max.x + 0.5f && r->y0 >= clip.Min.y - 0.5f &&
         r->y1 <= clip.Max.y + 0.5f;
}

// The one text shown for the widgets marked with `prefix` that was cut.
std::optional<std::string> shown_starting(const std::string& prefix) {
  const std::vector<std::string> names = widget_names_starting("phys-shown:" + prefix);
  for (const std::string& n : names)
    if (n.find("\u2026") != std::string::npos) return n.substr(std::string("phys-shown:").size());
  return std::nullopt;
}

TEST(WindowSmoke, LongNamesInThePhysicalViewAreCutAndShownWholeOnHover) {
  QMX_REQUIRE_X();
  test::DrivenWindow d;
  App& a = d.app;
  World& w = a.world;
  const std::string building =
      "Corporate-headquarters-north-campus-building-seven-with-the-long-name-for-the-learners-x";  // 88
  const std::string closet =
      "Main-wiring-closet-on-the-ground-floor-behind-the-reception-desk-next-to-the-lifts-room-001";  // 92
  const std::string pc_name(
      "Reception-desk-workstation-for-the-visitors-badge-printer-and-the-guest-wifi");  // 76
  const std::string switch_name = "Main-distribution-switch-of-the-ground-floor-east-wing";
  ASSERT_TRUE(rename_place(w, "Corporate Office", building).ok());
  ASSERT_TRUE(rename_place(w, "Main Wiring Closet", closet).ok());
  const DeviceKey sw = w.add_device("switch-24", 300, 200).value();
  const DeviceKey pc = w.add_device("pc", 150, 200).value();
  w.device(sw).name = switch_name;
  w.device(pc).name = pc_name;
  ASSERT_EQ(w.device(pc).location, closet);
  ASSERT_TRUE(std::holds_alternative<LinkKey>(w.connect({pc, 0}, {sw, 0}, cable::Straight{})));
  const CableLine line = side_cable_line(w, pc, 0, *w.links.get(w.links.keys()[0]));
  const std::string tail = line.text.substr(line.peer_at + line.peer_size);  // " Fa0/1: 1.5 m of 100 m"
  ASSERT_NE(tail.find(" of "), std::string::npos) << line.text;

  auto frame_clip = [] { return test::child_starting("phys-frame"); };
  auto side_clip = [] { return test::child_starting("phys-side"); };
  d.script.wait_for_window()
      .click("the Physical view", widget_at("view:Physical"))
      .until("the closet", [&] { return a.current_place == closet; })
      .click("the PC", widget_at("phys-dev:" + pc_name))
      .until("the PC selected", [&] { return a.physical_selection == PhysicalSelection{phys::Device{pc}}; })
      .frames(3)
      // Only what the panel shows now, as it settled (its scrollbar came).
      .run([] { clear_widget_probe(); })
      .frames(2)
      .expect("Up and New in view, right of the cut trail",
              [&] {
                const ImGuiWindow* f = frame_clip();
                if (!f) return false;
                const std::optional<ProbeRect> up = widget_rect("phys:\u2b06 Up");
                if (!inside(up, f->InnerClipRect)) return false;
                const std::optional<ProbeRect> b = widget_rect("phys:" + building),
                                               c = widget_rect("phys:" + closet);
                return b && c && b->x1 <= up->x0 && c->x1 <= up->x0;
              })
      .expect("the building and closet cut with an ellipsis",
              [&] { return shown_starting("Corporate-") && shown_starting("Main-wiring-"); })
      .expect("the name cut beside a whole Open",
              [&] {
                const ImGuiWindow* s = side_clip();
                const std::optional<ProbeRect> open = widget_rect("phys:Open");
                const std::optional<ProbeRect> name = widget_rect("phys-text:" + pc_name);
                return s && inside(open, s->InnerClipRect) && name && name->x1 <= open->x0 &&
                       shown_starting("Reception-desk-");
              })
      .expect("the cable line cut in the switch's name, its ports, length and limit whole",
              [&] {
                const ImGuiWindow* s = side_clip();
                const std::optional<std::string> cable = shown_starting("Fa0 \u2192 Main-distribution-");
                return s && cable && cable->ends_with("\u2026" + tail) &&
                       inside(widget_rect("phys-shown:" + *cable), s->InnerClipRect);
              })
      .expect("the location line cut",
              [&] { return shown_starting("Home City \u203a Corporate-").has_value(); })
      .move("the cut closet name", widget_at("phys:" + closet))
      .until("the closet's name whole under the pointer",
             [&] { return widget_rect("phys-whole:" + closet).has_value(); })
      .move("the cut PC name", widget_at("phys-text:" + pc_name))
      .until("the PC's name whole under the pointer",
             [&] { return widget_rect("phys-whole:" + pc_name).has_value(); })
      .move("the cut cable line", widget_at("phys-text:" + line.text))
      .until("the cable line whole under the pointer",
             [&] { return widget_rect("phys-whole:" + line.text).has_value(); })
      // One place up, "New Wiring Closet" stays in view too.
      .click("Up", widget_at("phys:\u2b06 Up"))
      .until("the building", [&] { return a.current_place == building; })
      .frames(3)
      .expect("Up and New Wiring Closet in view, right of the trail", [&] {
        const ImGuiWindow* f = frame_clip();
        const std::optional<ProbeRect> up = widget_rect("phys:\u2b06 Up");
        const std::optional<ProbeRect> add = widget_rect("phys:New Wiring Closet");
        const std::optional<ProbeRect> b = widget_rect("phys:" + building);
        return f && inside(up, f->InnerClipRect) && inside(add, f->InnerClipRect) && b && b->x1 <= up->x0;
      });
  Status s = d.run();
  ASSERT_TRUE(s.ok()) << s.error();
  EXPECT_EQ(d.script.failure(), "");
}

}  // namespace
}  // namespace qmx
