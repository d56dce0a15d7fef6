// The canvas inside the App's whole frame on a headless context: which page
// a device's tooltip shows, and what an image export leaves out of the
// picture.
#include <gtest/gtest.h>
#include <imgui.h>

#include <filesystem>
#include <string>

#include "gui/app/export_image.h"
#include "gui/app/status.h"
#include "gui/app/widget_probe.h"
#include "gui/app_frame.h"
#include "gui/canvas/placing.h"
#include "gui/canvas/view.h"
#include "gui/theme/theme_colors.h"
#include "support/scratch_dir.h"

namespace qmx {
namespace {

class CanvasFrame : public test::AppFrameTest {
 protected:
  void SetUp() override {
    AppFrameTest::SetUp();
    enable_widget_probe(true);
  }
  DeviceKey addressed_pc() {
    const auto pc = place_device(app, "pc", Point{200, 200});
    EXPECT_TRUE(pc);
    app.world.device(*pc).l3->ifaces.at(0).v4 = Ipv4Cidr::parse("192.168.1.10/24");
    return *pc;
  }
  void point_at(DeviceKey k) {
    const CanvasPos& c = app.world.device(k).canvas;
    const Point p = canvas_view(app).to_screen(Point{c.x, c.y});
    ImGui::GetIO().MousePos = ImVec2(p.x, p.y);
  }
  // Whether the last frame drew the device information page of `k`.
  bool info_page_of(DeviceKey k) { return widget_rect("info:" + app.world.device(k).name).has_value(); }
  // Vertices of the last frame inside the canvas painted in `colour`.
  int canvas_vertices_of(Rgb colour) {
    const ImU32 want = IM_COL32(colour.r, colour.g, colour.b, 255);
    const Rect& r = *app.canvas_rect;
    int n = 0;
    ImDrawData* dd = ImGui::GetDrawData();
    for (int l = 0; l < dd->CmdListsCount; ++l)
      for (const ImDrawVert& v : dd->CmdLists[l]->VtxBuffer)
        if (v.col == want && v.pos.x > r.x && v.pos.x < r.x + r.w && v.pos.y > r.y && v.pos.y < r.y + r.h)
          ++n;
    return n;
  }
};

// Resting on a device shows its information page, as the Workspace List's
// "Quick info" does.
TEST_F(CanvasFrame, DeviceTooltipAndQuickInfoAreTheInformationPage) {
  const DeviceKey pc = addressed_pc();
  app_frame(0.02, 0.02, true);
  EXPECT_FALSE(info_page_of(pc));
  point_at(pc);
  app_frame(0.02, 0.02, true);
  app_frame(0.02, 0.02, true);
  EXPECT_TRUE(info_page_of(pc));

  ImGui::GetIO().MousePos = ImVec2(2, 400);
  app.show_workspace_list = true;
  app_frame(0.02, 0.02, true);
  app_frame(0.02, 0.02, true);
  EXPECT_FALSE(info_page_of(pc));
  const std::optional<ProbeRect> info = widget_rect("ws-info:" + app.world.device(pc).name);
  ASSERT_TRUE(info);
  ImGui::GetIO().MousePos = ImVec2(info->cx(), info->cy());
  app_frame(0.02, 0.02, true);
  app_frame(0.02, 0.02, true);
  EXPECT_TRUE(info_page_of(pc));
}

// While an export runs, the canvas leaves out the dot grid, the selection
// ring, the status pill and the tooltip.
TEST_F(CanvasFrame, ExportLeavesOutTheInteractiveDecorations) {
  const auto dir = ::test::scratch_dir("canvas-export");
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const DeviceKey pc = addressed_pc();
  app.selection.devices.insert(pc);
  app_frame(0.02, 0.02, true);
  const ThemeColors& c = theme_colors();
  point_at(pc);
  show_status(app, app.gui_now, "Saved");
  app_frame(0.02, 0.02, true);
  app_frame(0.02, 0.02, true);
  EXPECT_GT(canvas_vertices_of(c.accent), 0);
  EXPECT_GT(canvas_vertices_of(c.base_alt), 0);
  EXPECT_GT(canvas_vertices_of(c.border), 0);
  EXPECT_TRUE(info_page_of(pc));

  start_export(app, dir / "net");
  ASSERT_TRUE(app.export_job);
  app.selection.devices.insert(pc);  // the canvas itself leaves the ring out
  point_at(pc);
  app_frame(0.02, 0.02, true);
  EXPECT_EQ(canvas_vertices_of(c.accent), 0);
  EXPECT_EQ(canvas_vertices_of(c.base_alt), 0);
  EXPECT_EQ(canvas_vertices_of(c.border), 0);  // the pill's outline
  EXPECT_FALSE(info_page_of(pc));
  EXPECT_TRUE(app.status);  // kept for after the export
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace qmx
