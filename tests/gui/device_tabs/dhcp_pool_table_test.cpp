// The DHCP page's pool table in a server's window of the size it opens at:
// the addresses and the maximum show whole, and only a pool name too long
// for its column is cut with "…". Whole application frames on a headless
// toolkit; the draw list read back for the ellipsis.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <string>
#include <string_view>

#include "gui/app/widget_probe.h"
#include "gui/app_frame.h"
#include "gui/canvas/edit_ops.h"
#include "gui/canvas/placing.h"
#include "gui/device_window/device_window.h"

namespace qmx {
namespace {

class PoolTable : public test::AppFrameTest {
 protected:
  void SetUp() override {
    AppFrameTest::SetUp();
    ImGui::GetIO().MousePos = ImVec2(-1, -1);
    enable_widget_probe(true);
  }
  void frame() { app_frame(0.0, 1.0 / 60, true); }
  // The ellipses painted in the row of pool `i`: quads textured with the
  // body font's "…" glyph, between the row's top and bottom.
  static int ellipses_in_row(std::size_t i) {
    const std::optional<ProbeRect> edit = widget_rect("svc-edit:" + std::to_string(i));
    EXPECT_TRUE(edit) << i;
    if (!edit) return -1;
    const ImFontGlyph* g = ImGui::GetFont()->FindGlyphNoFallback(0x2026);
    EXPECT_NE(g, nullptr);
    if (!g) return -1;
    int n = 0;
    const ImDrawData* dd = ImGui::GetDrawData();
    for (int l = 0; l < dd->CmdListsCount; ++l)
      for (const ImDrawVert& v : dd->CmdLists[l]->VtxBuffer)
        if (v.uv.x == g->U0 && v.uv.y == g->V0 && v.pos.y >= edit->y0 - 2 && v.pos.y <= edit->y1 + 2 &&
            v.pos.x < edit->x0)
          ++n;
    return n;
  }
};

// A pool as a small lab has it: the addresses of a /24, a handful of users.
DhcpPool pool(std::string name) {
  DhcpPool p;
  p.name = std::move(name);
  p.network = Ipv4Cidr::parse("192.168.1.0/24");
  p.default_router = Ipv4Addr::parse("192.168.1.1");
  p.dns = Ipv4Addr::parse("192.168.1.10");
  p.start = Ipv4Addr::parse("192.168.1.100");
  p.max_users = 50;
  return p;
}

TEST_F(PoolTable, AddressesShowWholeAndOnlyALongNameIsCut) {
  const DeviceKey server = *place_device(app, "server", Point{0, 0});
  Services& s = app.world.device(server).services;
  s.dhcp_pools = {pool("office"), pool("pool-for-the-reception-desks-on-the-ground-floor")};
  open_device_window(app, server);
  app.device_windows.at(0).tab = DeviceTab::Services;
  app.device_windows.at(0).services.choose(ServicesPage::Dhcp);
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(ellipses_in_row(0), 0) << "a short name and whole addresses";
  EXPECT_EQ(ellipses_in_row(1), 1) << "the long name alone is cut";
}

// Addresses of fifteen characters in every column and the largest maximum
// leave no room in one row on this page: each pool then takes two rows and
// reads whole, its buttons in the page. A name longer than its column in
// two rows is cut there, and only the name.
TEST_F(PoolTable, ATableTooWideForOneRowTakesTwoAndKeepsItsButtonsInReach) {
  const DeviceKey server = *place_device(app, "server", Point{0, 0});
  DhcpPool p = pool("office");
  p.default_router = Ipv4Addr::parse("192.168.100.254");
  p.dns = Ipv4Addr::parse("192.168.100.253");
  p.start = Ipv4Addr::parse("192.168.100.100");
  p.max_users = 4294967295u;
  DhcpPool long_name = p;
  long_name.name = "pool-for-the-reception-desks-on-the-ground-floor";
  app.world.device(server).services.dhcp_pools = {p, long_name};
  open_device_window(app, server);
  app.device_windows.at(0).tab = DeviceTab::Services;
  app.device_windows.at(0).services.choose(ServicesPage::Dhcp);
  for (int i = 0; i < 3; ++i) frame();
  const ImGuiWindow* page = nullptr;
  for (const ImGuiWindow* w : GImGui->Windows)
    if (w->WasActive && std::string_view(w->Name).find("/svc-page_") != std::string_view::npos) page = w;
  ASSERT_TRUE(page);
  for (std::size_t row : {0u, 1u}) {
    const std::optional<ProbeRect> edit = widget_rect("svc-edit:" + std::to_string(row));
    ASSERT_TRUE(edit) << row;
    EXPECT_LE(edit->x1, page->InnerClipRect.Max.x + 0.5f) << row;
  }
  EXPECT_EQ(ellipses_in_row(0), 0) << "the first row of a pool with whole addresses";
  EXPECT_EQ(ellipses_in_row(1), 1) << "the long name alone is cut";
  // The second row of each pool: its start address below its name.
  const std::optional<ProbeRect> first = widget_rect("svc-edit:0");
  const std::optional<ProbeRect> second = widget_rect("svc-edit:1");
  EXPECT_GT(second->y0 - first->y0, 1.5f * (first->y1 - first->y0)) << "each pool in two rows";
}

}  // namespace
}  // namespace qmx
