// The canvas in the real window, driven by synthetic pointer input on the X
// display (xvfb-run in the test suite): two devices are placed, cabled, and
// the cable shows on the screen. The X test extension is loaded at run time
// so the test binary needs no X headers; without a display or the extension
// the test is skipped.
#include <GL/gl.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "gui/fakes.h"
#include "gui/app/app.h"
#include "gui/app/frame.h"
#include "gui/platform/window.h"
#include "gui/app/status.h"
#include "gui/theme/theme_colors.h"

namespace qmx {
namespace {

struct FakeInput {
  void* x11 = nullptr;
  void* xtst = nullptr;
  void* display = nullptr;
  void* (*open)(const char*) = nullptr;
  int (*close)(void*) = nullptr;
  int (*flush)(void*) = nullptr;
  int (*motion)(void*, int, int, int, unsigned long) = nullptr;
  int (*button)(void*, unsigned, int, unsigned long) = nullptr;

  bool load() {
    x11 = dlopen("libX11.so.6", RTLD_NOW);
    xtst = dlopen("libXtst.so.6", RTLD_NOW);
    if (!x11 || !xtst) return false;
    open = reinterpret_cast<decltype(open)>(dlsym(x11, "XOpenDisplay"));
    close = reinterpret_cast<decltype(close)>(dlsym(x11, "XCloseDisplay"));
    flush = reinterpret_cast<decltype(flush)>(dlsym(x11, "XFlush"));
    motion = reinterpret_cast<decltype(motion)>(dlsym(xtst, "XTestFakeMotionEvent"));
    button = reinterpret_cast<decltype(button)>(dlsym(xtst, "XTestFakeButtonEvent"));
    if (!open || !close || !flush || !motion || !button) return false;
    display = open(nullptr);
    return display != nullptr;
  }
  void move(int x, int y) {
    motion(display, -1, x, y, 0);
    flush(display);
  }
  void press(bool down) {
    button(display, 1, down ? 1 : 0, 0);
    flush(display);
  }
  ~FakeInput() {
    if (display) close(display);
    if (xtst) dlclose(xtst);
    if (x11) dlclose(x11);
  }
};

TEST(WindowSmoke, CanvasPlacesTwoDevicesCablesThemAndDrawsTheLink) {
  const char* d = std::getenv("DISPLAY");
  if (d == nullptr || *d == '\0') GTEST_SKIP() << "no X display";
  FakeInput input;
  if (!input.load()) GTEST_SKIP() << "no X test extension";

  App app(false);
  test::FakeIo io;
  test::FakeDialog dialog;
  FrameServices services{io, dialog};
  int frame = 0;
  int p1x = 0, p2x = 0, py = 0;
  std::vector<int> column;  // the link's middle, a few rows around it
  WindowRun run;
  run.max_frames = 40;
  run.after_frame = [&](int, int h) {
    ++frame;
    // A status message keeps the frames coming without real input.
    show_status(app, app.gui_now, "Testing");
    if (!app.canvas_rect) return;
    const Rect& r = *app.canvas_rect;
    // Points on the 8-unit grid, so the placed tiles centre on them.
    py = static_cast<int>(r.y + r.h / 2) / 8 * 8;
    p1x = static_cast<int>(r.x + r.w / 2 - 160) / 8 * 8;
    p2x = static_cast<int>(r.x + r.w / 2 + 160) / 8 * 8;
    switch (frame) {
      case 3:
        app.pending_place = "pc";
        app.place_locked = true;
        input.move(p1x, py);
        break;
      case 5:
        input.press(true);
        break;
      case 7:
        input.press(false);
        break;
      case 9:
        input.move(p2x, py);
        break;
      case 11:
        input.press(true);
        break;
      case 13:
        input.press(false);
        break;
      case 15:
        app.pending_place.reset();
        app.place_locked = false;
        app.cable_tool = CableTool{};
        input.move(p1x, py);
        break;
      case 17:
        input.press(true);
        break;
      case 19:
        input.press(false);
        break;
      case 21:
        input.move(p2x, py);
        break;
      case 23:
        input.press(true);
        break;
      case 25:
        input.press(false);
        break;
      case 27:
        input.move(p2x, py + 200);
        break;
      case 35: {
        const int mx = (p1x + p2x) / 2;
        for (int dy = -3; dy <= 3; ++dy) {
          unsigned char px[4] = {};
          glReadPixels(mx, h - 1 - (py + dy), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
          column.push_back(px[0] + px[1] + px[2]);
        }
        break;
      }
      default:
        break;
    }
  };
  Status s = run_main_window(app, services, run);
  ASSERT_TRUE(s.ok()) << s.error();
  ASSERT_EQ(app.world.devices.size(), 2u);
  ASSERT_EQ(app.world.links.size(), 1u);
  EXPECT_FALSE(app.cable_tool);
  ASSERT_FALSE(column.empty());
  // The copper line is dark on the light canvas.
  const Rgb base = theme_colors(false).base;
  EXPECT_LT(*std::min_element(column.begin(), column.end()), (base.r + base.g + base.b) / 2);
}

}  // namespace
}  // namespace qmx
