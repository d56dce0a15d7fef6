// The real window for a few frames, on whatever X display there is (the
// test suite runs this under xvfb-run). Without a display it is skipped.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <array>
#include <cstdlib>

#include "fakes.h"
#include "gui/app.h"
#include "gui/canvas/edit_ops.h"
#include "gui/canvas/placing.h"
#include "gui/frame.h"
#include "gui/platform/icon.h"
#include "gui/platform/window.h"
#include "gui/theme_colors.h"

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
    WindowRun run;
    run.max_frames = 5;
    run.after_frame = [&](int w, int h) {
      ++frames;
      // The middle of the canvas area, left of the tool strip and above
      // the palette (GL rows count from the bottom).
      glReadPixels(w / 2 - 40, h / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    };
    Status s = run_main_window(app, services, run);
    ASSERT_TRUE(s.ok()) << s.error();
    EXPECT_EQ(frames, 5);
    const Rgb want = theme_colors(dark).base;
    EXPECT_EQ(pixel[0], want.r);
    EXPECT_EQ(pixel[1], want.g);
    EXPECT_EQ(pixel[2], want.b);
    EXPECT_EQ(app.title_cache, "Untitled \u2014 Quillmesh");
    EXPECT_GT(app.world.clock, 0u);  // realtime mode moved the clock
  }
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
