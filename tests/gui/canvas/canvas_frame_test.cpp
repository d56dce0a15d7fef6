// The canvas inside the App's whole frame on a headless context: what a
// device's tooltip says, and what an image export leaves out of the picture.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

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
  // One frame with ImGui's text log on: every text drawn, in drawing order.
  std::string logged_frame() {
    prepare_frame(app);
    unsigned char* px = nullptr;
    int w = 0, h = 0;
    ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&px, &w, &h);
    ImGui::NewFrame();
    ImGui::LogToBuffer();
    app_ui(app, services, 0.02, now);
    std::string text = GImGui->LogBuffer.c_str();
    ImGui::LogFinish();
    ImGui::Render();
    now += 0.02;
    return text;
  }
  Point screen_of(DeviceKey k) {
    const CanvasPos& c = app.world.device(k).canvas;
    return canvas_view(app).to_screen(Point{c.x, c.y});
  }
  // Vertices of the last frame inside the canvas painted in `colour`.
  int canvas_vertices_of(Rgb colour) {
    const ImU32 want = IM_COL32(colour.r, colour.g, colour.b, 255);
    const Rect& r = *app.canvas_rect;
    int n = 0;
    ImDrawData* dd = ImGui::GetDrawData();
    for (int l = 0; l < dd->CmdListsCount; ++l)
      for (const ImDrawVert& v : dd->CmdLists[l]->VtxBuffer)
        if (v.col == want && v.pos.x > r.x && v.pos.x < r.x + r.w && v.pos.y > r.y && v.pos.y < r.y + r.h) ++n;
    return n;
  }
};

// Resting on a device shows its information page: the interface table with
// the address, and where the device stands.
TEST_F(CanvasFrame, DeviceTooltipIsTheInformationPage) {
  const auto pc = place_device(app, "pc", Point{200, 200});
  ASSERT_TRUE(pc);
  app.world.device(*pc).l3->ifaces.at(0).v4 = Ipv4Cidr::parse("192.168.1.10/24");
  app_frame(0.02, 0.02);
  ImGui::GetIO().MousePos = ImVec2(screen_of(*pc).x, screen_of(*pc).y);
  app_frame(0.02, 0.02);
  const std::string text = logged_frame();
  EXPECT_NE(text.find("Device Name:"), std::string::npos) << text;
  EXPECT_NE(text.find("192.168.1.10/24"), std::string::npos) << text;
  EXPECT_NE(text.find("Physical Location:"), std::string::npos) << text;
  EXPECT_NE(text.find("Main Wiring Closet"), std::string::npos) << text;
}

// The Workspace List's "Quick info" shows the same page.
TEST_F(CanvasFrame, WorkspaceListQuickInfoIsTheInformationPage) {
  const auto pc = place_device(app, "pc", Point{200, 200});
  ASSERT_TRUE(pc);
  app.world.device(*pc).l3->ifaces.at(0).v4 = Ipv4Cidr::parse("192.168.1.10/24");
  app.show_workspace_list = true;
  enable_widget_probe(true);
  app_frame(0.02, 0.02);
  app_frame(0.02, 0.02);
  const std::optional<ProbeRect> info = widget_rect("ws-info:" + app.world.device(*pc).name);
  ASSERT_TRUE(info);
  ImGui::GetIO().MousePos = ImVec2(info->cx(), info->cy());
  app_frame(0.02, 0.02);
  const std::string text = logged_frame();
  EXPECT_NE(text.find("192.168.1.10/24"), std::string::npos) << text;
  EXPECT_NE(text.find("Physical Location:"), std::string::npos) << text;
}

// While an export runs, the canvas leaves out the dot grid, the selection
// ring, the status pill and the tooltip; afterwards they come back.
TEST_F(CanvasFrame, ExportLeavesOutTheInteractiveDecorations) {
  const auto dir = ::test::scratch_dir("canvas-export");
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto pc = place_device(app, "pc", Point{0, 0});
  ASSERT_TRUE(pc);
  app.selection.devices.insert(*pc);
  app_frame(0.02, 0.02);
  const ThemeColors& c = theme_colors();
  ImGui::GetIO().MousePos = ImVec2(screen_of(*pc).x, screen_of(*pc).y);
  show_status(app, app.gui_now, "Saved");
  std::string text = logged_frame();
  EXPECT_GT(canvas_vertices_of(c.accent), 0);
  EXPECT_GT(canvas_vertices_of(c.base_alt), 0);
  EXPECT_NE(text.find("Device Name:"), std::string::npos);
  start_export(app, dir / "net");
  ASSERT_TRUE(app.export_job);
  ImGui::GetIO().MousePos = ImVec2(screen_of(*pc).x, screen_of(*pc).y);
  text = logged_frame();
  EXPECT_EQ(canvas_vertices_of(c.accent), 0);
  EXPECT_EQ(canvas_vertices_of(c.base_alt), 0);
  EXPECT_EQ(canvas_vertices_of(c.border), 0);  // the pill's outline
  EXPECT_EQ(text.find("Device Name:"), std::string::npos) << text;
  EXPECT_TRUE(app.status);  // kept for after the export
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace qmx
