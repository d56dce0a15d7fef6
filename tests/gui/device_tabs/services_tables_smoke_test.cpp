// The Services tab's tables in the real window with records far longer than
// the page is wide, driven through the X server as a learner does: every
// row's Remove (and Edit) button stays in the page and takes its click, and
// the cut text shows whole on hover.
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

// Whether the widget was drawn wholly inside the visible part of the page.
test::XScript::Check in_page(std::string name) {
  // The name is captured by value because the check runs later, while the script is polled, and
  // both rectangles are looked up afresh then. A widget or page that isn't there yet counts as not
  // in view, so a step can wait for it.
  return [name] {
    const std::optional<ProbeRect> r = widget_rect(name);
    const ImGuiWindow* page = test::child_starting("svc-page");
    if (!r || !page) return false;
    const ImRect& clip = page->InnerClipRect;
    return r->x0 >= clip.Min.x && r->x1 <= clip.Max.x && r->y0 >= clip.Min.y && r->y1 <= clip.Max.y;
  };
}

bool tooltip_shown() {
  // ImGui numbers its tooltip windows from 00 and keeps the window object after the tooltip goes
  // away, so finding it isn't enough. WasActive says it was in use in the last frame.
  const ImGuiWindow* w = ImGui::FindWindowByName("##Tooltip_00");
  return w != nullptr && w->WasActive;
}

TEST(WindowSmoke, LongServiceRecordsKeepTheirButtonsInReach) {
  QMX_REQUIRE_X();
  test::DrivenWindow d;
  App& a = d.app;
  const DeviceKey server = *place_device(a, "server", Point{0, 0});
  const std::string long_name = std::string(250, 'w') + ".lab";
  const std::string long_pool = std::string(200, 'p');
  {
    Services& s = a.world.device(server).services;
    s.dns_records = {{long_name, *Ipv4Addr::parse("10.0.0.1")}, {"www.lab", *Ipv4Addr::parse("10.0.0.2")}};
    DhcpPool p;
    p.name = long_pool;
    p.default_router = Ipv4Addr::parse("10.0.0.1");
    s.dhcp_pools.push_back(p);
  }
  auto svc = [&]() -> Services& { return a.world.device(server).services; };
  // The row is searched by name, so it doesn't matter whether the server already had pools before
  // this one. The text "none" after the removal serves as the last step's proof.
  auto pool_row = [&] {
    for (std::size_t i = 0; i < svc().dhcp_pools.size(); ++i)
      if (svc().dhcp_pools[i].name == long_pool) return std::to_string(i);
    return std::string("none");
  };
  // Filled in by a script step once the DHCP page is chosen. The later steps take it by reference
  // and build their widget names when polled; a name built while the script is being written down
  // would hold an empty row.
  std::string row;
  open_device_window(a, server);
  d.script.wait_for_window()
      .click("the Services tab", widget_at("tab:Services"))
      .click("the DNS page", widget_at("svc-page:DNS"))
      .until("the long record's Remove in the page", in_page("svc-remove:0"))
      .expect("the short record's too", in_page("svc-remove:1"))
      .move("the long name's cell", [] () -> std::optional<test::XPoint> {
        // The Remove button lends its height on the page, and the point 40 pixels in from the
        // page's left edge then lies on the same row, over the name.
        const std::optional<ProbeRect> r = widget_rect("svc-remove:0");
        const ImGuiWindow* page = test::child_starting("svc-page");
        if (!r || !page) return std::nullopt;
        return test::XPoint{page->InnerClipRect.Min.x + 40.0f, r->cy()};
      })
      .until("the whole name on hover", tooltip_shown, 60)
      .click("the long record's Remove", widget_at("svc-remove:0"))
      .until("the long record removed",
             [&] { return svc().dns_records.size() == 1 && svc().dns_records[0].name == "www.lab"; })
      .run([] { clear_widget_probe(); })
      .click("the DHCP page", widget_at("svc-page:DHCP"))
      .run([&] { row = pool_row(); })
      .until("the long pool's Edit in the page", [&] { return in_page("svc-edit:" + row)(); })
      .expect("its Remove too", [&] { return in_page("svc-remove:" + row)(); })
      .click("Edit", [&] { return widget_at("svc-edit:" + row)(); })
      .until("the pool in the form", [&] { return a.device_windows[0].services.pool_name == long_pool; })
      .click("Remove", [&] { return widget_at("svc-remove:" + row)(); })
      .until("the long pool removed", [&] { return pool_row() == "none"; });
  Status st = d.run();
  ASSERT_TRUE(st.ok()) << st.error();
  EXPECT_EQ(d.script.failure(), "");
}

}  // namespace
}  // namespace qmx
