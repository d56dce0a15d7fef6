// The real window run by an X script (see x_script.h) for the window smoke
// tests: the App with fake file services, the run bounded in frames, the
// widget probe on while it runs, and where a marked widget was drawn.
#pragma once

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "gui/app/app.h"
#include "gui/app/frame.h"
#include "gui/app/widget_probe.h"
#include "gui/canvas/view.h"
#include "gui/fakes.h"
#include "gui/platform/window.h"
#include "gui/x_script.h"

namespace qmx::test {

inline bool have_display() {
  const char* d = std::getenv("DISPLAY");
  return d != nullptr && *d != '\0';
}

// Skips the test without a display; fails it without xdotool.
#define QMX_REQUIRE_X()                                                                  \
  do {                                                                                   \
    if (!::qmx::test::have_display()) GTEST_SKIP() << "no X display";                    \
    ASSERT_TRUE(::qmx::test::have_xdotool()) << "xdotool is missing: scripts/setup.sh"; \
  } while (false)

// Runs the window until `script` is done or fails. `slow_frame_ms` makes
// every frame take at least that much longer, as on a busy machine.
inline Status run_scripted(App& app, FrameServices& services, XScript& script, int max_frames = 1500,
                           int slow_frame_ms = 0) {
  enable_widget_probe(true);
  WindowRun r;
  r.max_frames = max_frames;
  r.max_idle_seconds = 0.03;
  r.after_frame = [&script, slow_frame_ms](int, int) {
    script.after_frame();
    if (slow_frame_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(slow_frame_ms));
  };
  r.finished = [&script] { return script.finished(); };
  Status s = run_main_window(app, services, r);
  enable_widget_probe(false);
  return s;
}

struct DrivenWindow {
  App app;
  FakeIo io;
  FakeDialog dialog;
  FrameServices services{io, dialog};
  XScript script;
  int slow_frame_ms = 0;

  Status run(int max_frames = 1500) { return run_scripted(app, services, script, max_frames, slow_frame_ms); }
};

// The centre of the widget last marked `name`, once it has been drawn.
inline XScript::Where widget_at(std::string name) {
  return [name]() -> std::optional<XPoint> {
    const std::optional<ProbeRect> r = widget_rect(name);
    if (!r) return std::nullopt;
    return XPoint{r->cx(), r->cy()};
  };
}

// A device's tile on the canvas, once the canvas has been drawn.
inline XScript::Where tile(const App& app, DeviceKey key) {
  return [&app, key]() -> std::optional<XPoint> {
    if (!app.canvas_rect || !app.world.devices.contains(key)) return std::nullopt;
    const CanvasPos& c = app.world.device(key).canvas;
    const Point p = canvas_view(app).to_screen(Point{c.x, c.y});
    return XPoint{p.x, p.y};
  };
}

// An empty spot of the canvas, near its lower right corner.
inline XScript::Where empty_canvas(const App& app) {
  return [&app]() -> std::optional<XPoint> {
    if (!app.canvas_rect) return std::nullopt;
    const Rect& r = *app.canvas_rect;
    return XPoint{r.x + r.w - 60.0f, r.y + r.h - 40.0f};
  };
}

// The screen point of canvas point (x, y), once the canvas has been drawn.
inline XScript::Where canvas_at(const App& app, float x, float y) {
  return [&app, x, y]() -> std::optional<XPoint> {
    if (!app.canvas_rect) return std::nullopt;
    const Point p = canvas_view(app).to_screen(Point{x, y});
    return XPoint{p.x, p.y};
  };
}

// A child window drawn in this frame whose id text starts with `id_start`,
// under any parent (ImGui names a child "parent/id_XXXXXXXX").
inline ImGuiWindow* child_starting(std::string_view id_start) {
  std::string part(1, '/');
  part.append(id_start);
  for (ImGuiWindow* w : GImGui->Windows)
    if (w->WasActive && (w->Flags & ImGuiWindowFlags_ChildWindow) &&
        std::string_view(w->Name).find(part) != std::string_view::npos)
      return w;
  return nullptr;
}

// The same for a child whose id text is `str_id` itself ("screen", "ports").
inline ImGuiWindow* child_named(std::string_view str_id) {
  std::string whole(str_id);
  whole.push_back('_');
  return child_starting(whole);
}

// Gives the first L3 interface of `dev` the address `cidr` and brings it up.
inline void set_address(App& app, DeviceKey dev, const char* cidr) {
  L3If& i = app.world.device(dev).l3->ifaces.at(0);
  i.v4 = Ipv4Cidr::parse(cidr);
  i.admin_up = true;
  app.world.update_links();
}

}  // namespace qmx::test
