// The real window for a few frames, on whatever X display there is (the
// test suite runs this under xvfb-run). Without a display it is skipped.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <stb_image.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>

#include "gui/fakes.h"
#include "gui/app/app.h"
#include "gui/app/frame.h"
#include "gui/canvas/edit_ops.h"
#include "gui/canvas/placing.h"
#include "gui/chrome/menu_model.h"
#include "gui/platform/icon.h"
#include "gui/platform/window.h"
#include "gui/theme/theme_colors.h"
#include "support/scratch_dir.h"

namespace qmx {
namespace {

bool have_display() {
  const char* d = std::getenv("DISPLAY");
  return d != nullptr && *d != '\0';
}

TEST(WindowIcon, RendersTheEmbeddedPicture) {
  Result<RgbaImage> icon = window_icon();
  ASSERT_TRUE(icon.ok()) << icon.error();
  EXPECT_EQ(icon->width, 256);
  EXPECT_EQ(icon->height, 256);
  ASSERT_EQ(icon->pixels.size(), 256u * 256u * 4u);
  EXPECT_EQ(icon->pixels[3], 0);  // the rounded corner is transparent
  const uint8_t* mid = &icon->pixels[(128 * 256 + 20) * 4];
  EXPECT_EQ(mid[3], 255);  // inside the tile it is opaque
  EXPECT_FALSE(render_svg("<svg", 8, 8).ok());
}

TEST(WindowSmoke, OpensDrawsTheCentralAreaAndCloses) {
  if (!have_display()) GTEST_SKIP() << "no X display";
  for (bool dark : {false, true}) {
    App app(dark);
    test::FakeIo io;
    test::FakeDialog dialog;
    FrameServices services{io, dialog};
    std::array<unsigned char, 4> pixel{};
    int frames = 0;
    bool vtx_offset = false;
    WindowRun run;
    run.max_frames = 5;
    run.after_frame = [&](int w, int h) {
      ++frames;
      // A large network's canvas passes 65536 vertices in one draw list;
      // only a renderer that takes vertex offsets draws it.
      vtx_offset = (ImGui::GetIO().BackendFlags & ImGuiBackendFlags_RendererHasVtxOffset) != 0;
      // The middle of the canvas area, left of the tool strip and above
      // the palette (GL rows count from the bottom).
      glReadPixels(w / 2 - 40, h / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    };
    Status s = run_main_window(app, services, run);
    ASSERT_TRUE(s.ok()) << s.error();
    EXPECT_EQ(frames, 5);
    EXPECT_TRUE(vtx_offset);
    const Rgb want = theme_colors(dark).base;
    EXPECT_EQ(pixel[0], want.r);
    EXPECT_EQ(pixel[1], want.g);
    EXPECT_EQ(pixel[2], want.b);
    EXPECT_EQ(app.title_cache, "Untitled \u2014 Quillmesh");
    EXPECT_GT(app.world.clock, 0u);  // realtime mode moved the clock
  }
}

// File > Export image through the real window: the screenshot is read back
// from the drawn frame, the network's part cut out and written; the canvas
// colour shows in the picture's corner.
TEST(WindowSmoke, ExportWritesThePictureOfTheNetwork) {
  if (!have_display()) GTEST_SKIP() << "no X display";
  const auto dir = ::test::scratch_dir("export-window");
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  App app;
  ASSERT_TRUE(app.world.add_device("pc", 0, 0).ok());
  test::FakeIo io;
  test::FakeDialog dialog;
  dialog.answer = dir / "net";
  FrameServices services{io, dialog};
  WindowRun run;
  run.max_frames = 12;
  int frames = 0;
  run.after_frame = [&](int, int) {
    // Once the canvas has been drawn, File > Export image as the menu does.
    if (++frames == 2) {
      FrameRequests req;
      activate_menu_entry(app, MenuEntry::ExportImage, services, 0.0, req);
    }
  };
  Status s = run_main_window(app, services, run);
  ASSERT_TRUE(s.ok()) << s.error();
  EXPECT_FALSE(app.export_job);
  EXPECT_EQ(app.status, "Saved " + (dir / "net.png").string());
  int w = 0, h = 0, comp = 0;
  unsigned char* px = stbi_load((dir / "net.png").c_str(), &w, &h, &comp, 4);
  ASSERT_NE(px, nullptr);
  // One device framed at zoom 1: its 120 x 92 box and 24 on each side, in
  // pixels of the window's framebuffer scale (1 under xvfb).
  EXPECT_EQ(w, 168);
  EXPECT_EQ(h, 140);
  const Rgb base = theme_colors(false).base;
  EXPECT_EQ(px[0], base.r);
  EXPECT_EQ(px[1], base.g);
  EXPECT_EQ(px[2], base.b);
  EXPECT_EQ(px[3], 255);
  stbi_image_free(px);
  std::filesystem::remove_all(dir);
}

// A router's window on the real window: keys arrive as the GLFW back end
// reports them, RETURN then "enable", and the CLI answers with "Router#".
TEST(WindowSmoke, RouterCliTakesTypedLines) {
  if (!have_display()) GTEST_SKIP() << "no X display";
  App app;
  test::FakeIo io;
  test::FakeDialog dialog;
  FrameServices services{io, dialog};
  const auto router = place_device(app, "router-2g", Point{0, 0});
  ASSERT_TRUE(router.has_value());
  open_device_window(app, *router);
  constexpr int kGlfwEnter = 257;
  int frames = 0;
  WindowRun run;
  run.max_frames = 12;
  run.after_frame = [&](int, int) {
    ImGuiIO& gio = ImGui::GetIO();
    switch (++frames) {
      case 4:
      case 7:
        gio.KeysDown[kGlfwEnter] = true;
        break;
      case 5:
        gio.KeysDown[kGlfwEnter] = false;
        gio.AddInputCharactersUTF8("enable");
        break;
      case 8:
        gio.KeysDown[kGlfwEnter] = false;
        break;
      default:
        break;
    }
  };
  Status s = run_main_window(app, services, run);
  ASSERT_TRUE(s.ok()) << s.error();
  ASSERT_EQ(app.device_windows.size(), 1u);
  ASSERT_TRUE(app.device_windows[0].cli_terminal);
  const TerminalView& cli = *app.device_windows[0].cli_terminal;
  EXPECT_EQ(cli.session->prompt(app.world), "Router#");
  EXPECT_NE(std::find(cli.lines.begin(), cli.lines.end(), "Router>enable"), cli.lines.end());
}

}  // namespace
}  // namespace qmx
