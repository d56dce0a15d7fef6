// A terminal busy with a command keeps the keyboard but never the pointer:
// after any tool's click inside its window, the rest of the main window
// answers the mouse, driven through the X server as a learner does. Runs
// under xvfb-run; without a display it is skipped.
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <optional>
#include <string>

#include "gui/canvas/placing.h"
#include "gui/desktop/command_prompt.h"
#include "gui/device_window/device_window.h"
#include "gui/app_frame.h"
#include "gui/driven_window.h"

namespace qmx {
namespace {

using test::widget_at;
using test::XPoint;

ImGuiWindow* device_window_of(DeviceKey dev) {
  const std::string id = "###" + device_widget_id("dlg", dev);
  for (ImGuiWindow* w : GImGui->Windows) {
    const std::string_view name(w->Name);
    if (w->WasActive && name.size() >= id.size() && name.substr(name.size() - id.size()) == id) return w;
  }
  return nullptr;
}

// The window's close button, at the right end of its title bar.
test::XScript::Where close_button_of(DeviceKey dev) {
  return [dev]() -> std::optional<XPoint> {
    const ImGuiWindow* w = device_window_of(dev);
    if (w == nullptr) return std::nullopt;
    const float size = GImGui->FontSize;
    const float x = w->Pos.x + w->Size.x - ImGui::GetStyle().FramePadding.x - size * 0.5f;
    return XPoint{x, w->Pos.y + w->TitleBarHeight() * 0.5f};
  };
}

std::string prompt_mark(DeviceKey dev) { return "terminal:" + device_widget_id("prompt", dev); }

// The middle of the prompt's screen.
test::XScript::Where prompt_screen(DeviceKey dev) {
  return [dev]() -> std::optional<XPoint> {
    const std::optional<ProbeRect> r = widget_rect(prompt_mark(dev));
    if (!r) return std::nullopt;
    return XPoint{r->cx(), r->cy()};
  };
}

std::optional<DeviceTab> shown_tab(const App& app) {
  if (app.device_windows.empty()) return std::nullopt;
  return app.device_windows[0].tab;
}

struct BusyPrompt {
  test::DrivenWindow d;
  DeviceKey pc;
  BusyPrompt() {
    pc = *place_device(d.app, "pc", Point{0, 0});
    test::set_address(d.app, pc, "10.0.0.1/24");
    open_command_prompt(d.app, pc);
  }
  const TerminalView* prompt() const {
    if (d.app.device_windows.empty() || !d.app.device_windows[0].prompt_terminal) return nullptr;
    return &*d.app.device_windows[0].prompt_terminal;
  }
  bool busy() const {
    const TerminalView* t = prompt();
    return t && t->session->is_busy();
  }
  // The prompt started on a ping that runs until it is interrupted.
  test::XScript& pinging() {
    return d.script.wait_for_window()
        .until("the prompt", [this] { return prompt() != nullptr && widget_rect(prompt_mark(pc)); })
        .frames(3)
        .type("ping -t 10.0.0.9")
        .key("Return")
        .until("the ping running", [this] { return busy(); })
        .frames(5);
  }
};

// The Delete tool's click inside the window of a prompt that is busy, then
// the tool strip, the window's tabs and its close button, each by a click,
// while the ping goes on.
TEST(WindowSmoke, BusyPromptLeavesTheMouseToTheWindow) {
  QMX_REQUIRE_X();
  BusyPrompt b;
  App& app = b.d.app;
  b.pinging()
      .click("the Delete tool", widget_at("tool:delete"))

      .until("the Delete tool chosen", [&] { return app.tool == Tool::Delete; })
      .click("the busy prompt's screen", prompt_screen(b.pc))
      .frames(5)
      .expect("the ping still running", [&] { return b.busy(); })
      .click("the Select tool", widget_at("tool:select"))
      .until("the Select tool chosen", [&] { return app.tool == Tool::Select; }, 60)
      .click("the Config tab", widget_at("tab:Config"))
      .until("the Config tab shown", [&] { return shown_tab(app) == DeviceTab::Config; }, 60)
      .run([] { clear_widget_probe(); })
      .click("the Desktop tab", widget_at("tab:Desktop"))
      .until("the busy prompt shown again", [&] { return widget_rect(prompt_mark(b.pc)).has_value(); }, 60)
      .click("the Delete tool again", widget_at("tool:delete"))
      .until("the Delete tool chosen again", [&] { return app.tool == Tool::Delete; }, 60)
      .click("the busy prompt's screen again", prompt_screen(b.pc))
      .frames(5)
      .click("the window's close button", close_button_of(b.pc))
      .until("the window closed", [&] { return app.device_windows.empty(); }, 60)
      .expect("the PC kept", [&] { return app.world.devices.contains(b.pc); });
  Status s = b.d.run(2000);
  ASSERT_TRUE(s.ok()) << s.error();
  EXPECT_EQ(b.d.script.failure(), "");
}

// The same from a window that had lost the focus to the canvas, with the
// Select tool: the click on the busy screen gives it the keyboard (Ctrl+C
// reaches the ping) and leaves the pointer to the rest.
TEST(WindowSmoke, BusyPromptTakesTheKeyboardButNotThePointer) {
  QMX_REQUIRE_X();
  BusyPrompt b;
  App& app = b.d.app;
  b.pinging()
      .click("the empty canvas", test::empty_canvas(app))
      .click("the busy prompt's screen", prompt_screen(b.pc))
      .frames(3)
      .click("the Inspect tool", widget_at("tool:inspect"))
      .until("the Inspect tool chosen", [&] { return app.tool == Tool::Inspect; }, 60)
      .click("the busy prompt's screen again", prompt_screen(b.pc))
      .frames(3)
      .key("ctrl+c")
      .until("the ping interrupted", [&] { return !b.busy(); }, 60);
  Status s = b.d.run(2000);
  ASSERT_TRUE(s.ok()) << s.error();
  EXPECT_EQ(b.d.script.failure(), "");
}

// The frame's own guard, for any holder that does not make way: a press
// with no button down before it frees the pointer; a holder dragged by a
// button held since the last frame, or one that lets the pointer pass,
// keeps it.
class PointerHold : public test::AppFrameTest {
 protected:
  static constexpr ImGuiID kHolder = 0x5eed1234;
  void frame(bool button_down, bool take = false, bool let_pass = false) {
    // Off every window: nothing else could take the press.
    ImGui::GetIO().MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    ImGui::GetIO().MouseDown[0] = button_down;
    app_frame(0.02, 0.02, false, [&] {
      if (take) ImGui::SetActiveID(kHolder, ImGui::GetCurrentWindow());
      ImGui::KeepAliveID(kHolder);
      if (ImGui::GetActiveID() == kHolder) GImGui->ActiveIdAllowOverlap = let_pass;
    });
  }
};

TEST_F(PointerHold, APressFreesAHolderOfTheKeyboardOnly) {
  frame(false, true);
  frame(false);
  ASSERT_EQ(ImGui::GetActiveID(), kHolder);
  frame(true);
  EXPECT_NE(ImGui::GetActiveID(), kHolder);
}

TEST_F(PointerHold, AHeldButtonOrAHolderThatLetsThePointerPassKeepsIt) {
  frame(true, true);
  frame(true);
  EXPECT_EQ(ImGui::GetActiveID(), kHolder);
  frame(false, false, true);
  frame(true, false, true);
  EXPECT_EQ(ImGui::GetActiveID(), kHolder);
}

}  // namespace
}  // namespace qmx
