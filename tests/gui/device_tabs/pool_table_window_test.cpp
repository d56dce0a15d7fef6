// A DHCP pool typed into a server's window of the size it opens at, in the
// real window through the X server as a learner does: the pools table then
// shows the pool's name and every address whole, with no "…" in its row.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <string>
#include <utility>

#include "gui/canvas/edit_ops.h"
#include "gui/canvas/placing.h"
#include "gui/device_window/device_window.h"
#include "gui/driven_window.h"
#include "gui/screenshot.h"

namespace qmx {
namespace {

using test::widget_at;

// The "…" glyphs painted in the pools table, and whether all of it lies
// inside the page that holds it (a column past the page's edge would be
// cut without any "…").
int ellipses_in_table() {
  const std::optional<ProbeRect> table = widget_rect("dhcp-pools");
  const ImFontGlyph* g = ImGui::GetFont()->FindGlyphNoFallback(0x2026);
  if (!table || !g) return -1;
  int n = 0;
  const ImDrawData* dd = ImGui::GetDrawData();
  for (int l = 0; l < dd->CmdListsCount; ++l)
    for (const ImDrawVert& v : dd->CmdLists[l]->VtxBuffer)
      if (v.uv.x == g->U0 && v.uv.y == g->V0 && v.pos.y >= table->y0 && v.pos.y <= table->y1 &&
          v.pos.x >= table->x0 && v.pos.x <= table->x1)
        ++n;
  return n;
}

bool buttons_inside_the_page(std::size_t row) {
  const std::optional<ProbeRect> edit = widget_rect("svc-edit:" + std::to_string(row));
  const ImGuiWindow* page = test::child_starting("svc-page_");
  return edit && page && edit->x1 <= page->InnerClipRect.Max.x + 0.5f;
}

struct TypedPool {
  const char* name;
  const char* gateway;
  const char* dns;
  const char* start;
  const char* mask;
  const char* users;
};

// A pool of an ordinary lab, and one with a longer name and addresses of
// fifteen characters in every column, which used to read
// "St…", "192.168.100.2…" and "255.255.255.…" at this size.
TEST(WindowSmoke, TypedPoolShowsWholeInThePoolsTable) {
  QMX_REQUIRE_X();
  const TypedPool pools[] = {
      {"OfficeLAN", "192.168.10.1", "192.168.10.10", "192.168.10.100", "255.255.255.0", "100"},
      {"StaffWirelessPool", "192.168.100.254", "192.168.100.253", "192.168.100.100", "255.255.255.128",
       "100"},
  };
  for (const TypedPool& pool : pools) {
    SCOPED_TRACE(pool.name);
    test::DrivenWindow d;
    App& a = d.app;
    const DeviceKey server = *place_device(a, "server", Point{0, 0});
    const std::pair<const char*, const char*> typed[] = {
        {"Pool Name", pool.name},         {"Default Gateway", pool.gateway}, {"DNS Server", pool.dns},
        {"Start IP Address", pool.start}, {"Subnet Mask", pool.mask},        {"Maximum Users", pool.users}};
    open_device_window(a, server);
    d.script.wait_for_window()
        .click("the Services tab", widget_at("tab:Services"))
        .click("the DHCP page", widget_at("svc-page:DHCP"));
    for (const auto& [field, text] : typed)
      d.script.click(field, widget_at(std::string("dhcp-field:") + field)).key("ctrl+a").type(text);
    d.script.click("Add / Save pool", widget_at("svc-button:Add / Save pool"))
        .until("the pool stored", [&] { return a.world.device(server).services.dhcp_pools.size() == 1; })
        .until("its row drawn", [] { return widget_rect("svc-edit:0").has_value(); })
        .frames(2)
        .run([&] { test::save_frame_png(std::string("pool-table-") + pool.name); })
        .expect("no text of the table cut", [] { return ellipses_in_table() == 0; })
        .expect("its buttons inside the page", [] { return buttons_inside_the_page(0); });
    Status st = d.run();
    ASSERT_TRUE(st.ok()) << st.error();
    EXPECT_EQ(d.script.failure(), "");
    const DhcpPool& p = a.world.device(server).services.dhcp_pools.at(0);
    EXPECT_EQ(p.name, pool.name);
    EXPECT_EQ(p.start, Ipv4Addr::parse(pool.start));
  }
}

}  // namespace
}  // namespace qmx
