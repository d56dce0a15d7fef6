// The Command Prompt of a PC's desktop through the App's real frame on a
// headless ImGui context: opened, typed into, and its job ended when the
// window closes.
#include "gui/desktop/command_prompt.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <string>

#include "gui/app/app.h"
#include "gui/app/frame.h"
#include "gui/canvas/edit_ops.h"
#include "gui/canvas/placing.h"
#include "gui/device_window/device_window.h"
#include "gui/app_frame.h"
#include "gui/fakes.h"
#include "shell/host/host_session.h"

namespace qmx {
namespace {

constexpr int kEnter = 257;

class PromptFrame : public test::AppFrameTest {
 protected:
  void SetUp() override {
    AppFrameTest::SetUp();
    ImGuiIO& gio = ImGui::GetIO();
    gio.KeyMap[ImGuiKey_Enter] = kEnter;
    app.paused = true;
  }
  void frame() { app_frame(0.02, 0.02); }
  void type(const char* text) {
    ImGui::GetIO().AddInputCharactersUTF8(text);
    frame();
    ImGuiIO& gio = ImGui::GetIO();
    gio.KeysDown[kEnter] = true;
    frame();
    gio.KeysDown[kEnter] = false;
    frame();
  }
  TerminalView& prompt() { return *app.device_windows.at(0).prompt_terminal; }
  bool shown(const std::string& line) {
    const auto& l = prompt().lines;
    return std::find(l.begin(), l.end(), line) != l.end();
  }
};

TEST_F(PromptFrame, OpensOnTheDesktopAndRunsTypedCommands) {
  const DeviceKey pc = *place_device(app, "pc", Point{0, 0});
  open_command_prompt(app, pc);
  ASSERT_EQ(app.device_windows.size(), 1u);
  EXPECT_EQ(app.device_windows[0].tab, DeviceTab::Desktop);
  EXPECT_EQ(app.device_windows[0].app, DesktopApp::CommandPrompt);
  ASSERT_TRUE(app.device_windows[0].prompt_terminal);
  EXPECT_TRUE(dynamic_cast<HostSession*>(prompt().session.get()));
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_TRUE(shown("Command line for simulated end devices. Type 'help' for commands."));
  type("help");
  EXPECT_TRUE(shown("C:\\>help"));
  EXPECT_TRUE(shown("  tracert <target>        Trace the route to a host"));
  // Opening again keeps the one window and its scrollback.
  open_command_prompt(app, pc);
  EXPECT_EQ(app.device_windows.size(), 1u);
  EXPECT_TRUE(shown("C:\\>help"));
}

TEST_F(PromptFrame, RoutersHaveNoCommandPrompt) {
  const DeviceKey r = *place_device(app, "router-2g", Point{0, 0});
  open_command_prompt(app, r);
  EXPECT_TRUE(app.device_windows.empty());
}

TEST_F(PromptFrame, ClosingTheWindowEndsARunningPing) {
  const DeviceKey pc = *place_device(app, "pc", Point{0, 0});
  open_command_prompt(app, pc);
  for (int i = 0; i < 3; ++i) frame();
  type("ping -t 10.0.0.1");
  ASSERT_TRUE(prompt().session->is_busy());
  EXPECT_FALSE(app.world.device_job_keys(pc).empty());
  close_device_window(app, pc);
  EXPECT_TRUE(app.world.device_job_keys(pc).empty());
}

// The generator draws on the Desktop, and its flow is polled every frame
// even while another tab is shown; closing the window ends the flow.
TEST_F(PromptFrame, TrafficGeneratorIsDrawnAndPolledEveryFrame) {
  const DeviceKey pc = *place_device(app, "pc", Point{0, 0});
  app.world.device(pc).l3->ifaces[0].v4 = Ipv4Cidr::parse("192.168.1.10/24");
  open_device_window(app, pc);
  DeviceWindow& win = app.device_windows.at(0);
  win.tab = DeviceTab::Desktop;
  win.app = DesktopApp::TrafficGenerator;
  for (int i = 0; i < 3; ++i) frame();
  TrafficGenerator& tg = app.device_windows.at(0).traffic;
  tg.destination = "192.168.1.10";  // the PC itself answers
  tg.periodic = true;
  tg.send(app.world, pc);
  ASSERT_TRUE(tg.job);
  frame();
  app.device_windows.at(0).tab = DeviceTab::Physical;
  const std::size_t before = app.device_windows.at(0).traffic.log.size();
  app.world.advance(3'000'000);
  frame();
  EXPECT_GT(app.device_windows.at(0).traffic.log.size(), before);
  close_device_window(app, pc);
  EXPECT_TRUE(app.world.device_job_keys(pc).empty());
}

}  // namespace
}  // namespace qmx
