// The Command Prompt in the real window, driven through the X server: the
// Desktop's tile opens it and typed lines run. Runs under xvfb-run; without
// a display it is skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include "gui/app/app.h"
#include "gui/app/frame.h"
#include "gui/app/widget_probe.h"
#include "gui/canvas/edit_ops.h"
#include "gui/canvas/placing.h"
#include "gui/device_window/device_window.h"
#include "gui/fakes.h"
#include "gui/platform/window.h"
#include "gui/x_script.h"

namespace qmx {
namespace {

bool have_display() {
  const char* d = std::getenv("DISPLAY");
  return d != nullptr && *d != '\0';
}

test::XScript::Where widget(std::string name) {
  return [name]() -> std::optional<test::XPoint> {
    auto r = widget_rect(name);
    if (!r) return std::nullopt;
    return test::XPoint{r->cx(), r->cy()};
  };
}

TEST(WindowSmoke, CommandPromptTileOpensAPromptThatRunsCommands) {
  if (!have_display()) GTEST_SKIP() << "no X display";
  ASSERT_TRUE(test::have_xdotool()) << "xdotool is missing: scripts/setup.sh";
  App app;
  test::FakeIo io;
  test::FakeDialog dialog;
  FrameServices services{io, dialog};
  test::XScript script;
  const auto pc = place_device(app, "pc", Point{0, 0});
  ASSERT_TRUE(pc);
  open_device_window(app, *pc);
  auto prompt = [&]() -> const TerminalView* {
    if (app.device_windows.empty() || !app.device_windows[0].prompt_terminal) return nullptr;
    return &*app.device_windows[0].prompt_terminal;
  };
  auto shown = [&](std::string_view line) {
    const TerminalView* t = prompt();
    return t && std::find(t->lines.begin(), t->lines.end(), line) != t->lines.end();
  };
  script.wait_for_window()
      .click("the Command Prompt", widget("app:Command Prompt"))
      .until("the greeting", [&] { return shown("Command line for simulated end devices. Type 'help' for commands."); })
      .frames(3)
      .type("HELP")
      .key("Return")
      .until("the help lines", [&] { return shown("  tracert <target>        Trace the route to a host"); })
      .type("foo")
      .key("Return")
      .until("the unknown command's answer", [&] { return shown("Invalid Command."); });
  enable_widget_probe(true);
  WindowRun r;
  r.max_frames = 1500;
  r.max_idle_seconds = 0.03;
  r.after_frame = [&](int, int) { script.after_frame(); };
  r.finished = [&] { return script.finished(); };
  Status s = run_main_window(app, services, r);
  enable_widget_probe(false);
  ASSERT_TRUE(s.ok()) << s.error();
  EXPECT_EQ(script.failure(), "");
  EXPECT_TRUE(shown("C:\\>HELP"));
}

}  // namespace
}  // namespace qmx
