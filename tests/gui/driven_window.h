// The real window run by an X script (see x_script.h) for the window smoke
// tests: the App with fake file services, the run bounded in frames, the
// widget probe on while it runs, and where a marked widget was drawn.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "gui/app/app.h"
#include "gui/app/frame.h"
#include "gui/app/widget_probe.h"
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

struct DrivenWindow {
  App app;
  FakeIo io;
  FakeDialog dialog;
  FrameServices services{io, dialog};
  XScript script;

  Status run(int max_frames = 1500) {
    enable_widget_probe(true);
    WindowRun r;
    r.max_frames = max_frames;
    r.max_idle_seconds = 0.03;
    r.after_frame = [this](int, int) { script.after_frame(); };
    r.finished = [this] { return script.finished(); };
    Status s = run_main_window(app, services, r);
    enable_widget_probe(false);
    return s;
  }
};

// The centre of the widget last marked `name`, once it has been drawn.
inline XScript::Where widget_at(std::string name) {
  return [name]() -> std::optional<XPoint> {
    const std::optional<ProbeRect> r = widget_rect(name);
    if (!r) return std::nullopt;
    return XPoint{r->cx(), r->cy()};
  };
}

}  // namespace qmx::test
