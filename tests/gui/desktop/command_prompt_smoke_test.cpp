// The Command Prompt in the real window, driven through the X server: the
// Desktop's tile opens it and typed lines run. Runs under xvfb-run; without
// a display it is skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "gui/canvas/edit_ops.h"
#include "gui/canvas/placing.h"
#include "gui/device_window/device_window.h"
#include "gui/driven_window.h"

namespace qmx {
namespace {

using test::widget_at;

TEST(WindowSmoke, CommandPromptTileOpensAPromptThatRunsCommands) {
  QMX_REQUIRE_X();
  test::DrivenWindow d;
  App& app = d.app;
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
  d.script.wait_for_window()
      .click("the Command Prompt", widget_at("app:Command Prompt"))
      .until("the greeting", [&] { return shown("Command line for simulated end devices. Type 'help' for commands."); })
      .frames(3)
      .type("HELP")
      .key("Return")
      .until("the help lines", [&] { return shown("  tracert <target>        Trace the route to a host"); })
      .type("foo")
      .key("Return")
      .until("the unknown command's answer", [&] { return shown("Invalid Command."); });
  Status s = d.run();
  ASSERT_TRUE(s.ok()) << s.error();
  EXPECT_EQ(d.script.failure(), "");
  EXPECT_TRUE(shown("C:\\>HELP"));
}

}  // namespace
}  // namespace qmx
