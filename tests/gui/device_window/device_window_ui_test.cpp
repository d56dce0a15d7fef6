// Device windows through the App's real frame on a headless ImGui context:
// a router's CLI takes typed lines, and keys typed into a terminal never
// reach the canvas shortcuts.
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <string>

#include "gui/app_frame.h"
#include "gui/fakes.h"
#include "gui/app/app.h"
#include "gui/canvas/edit_ops.h"
#include "gui/canvas/placing.h"
#include "gui/app/frame.h"

namespace qmx {
namespace {

// GLFW's key codes, as the back end reports them.
constexpr int kEnter = 257, kBackspace = 259, kDelete = 261;

class DeviceWindowFrame : public test::AppFrameTest {
 protected:
  void SetUp() override {
    AppFrameTest::SetUp();
    ImGuiIO& gio = ImGui::GetIO();
    gio.KeyMap[ImGuiKey_Enter] = kEnter;
    gio.KeyMap[ImGuiKey_Backspace] = kBackspace;
    gio.KeyMap[ImGuiKey_Delete] = kDelete;
    app.paused = true;
  }
  void frame() { app_frame(0.02, 0.02); }
  // The key held for one frame, then released.
  void press(int key, bool ctrl = false) {
    ImGuiIO& gio = ImGui::GetIO();
    gio.KeyCtrl = ctrl;
    gio.KeysDown[key] = true;
    frame();
    gio.KeysDown[key] = false;
    gio.KeyCtrl = false;
    frame();
  }
  void type(const char* text) {
    ImGui::GetIO().AddInputCharactersUTF8(text);
    frame();
    press(kEnter);
  }
  DeviceKey open_router() {
    const DeviceKey r = *place_device(app, "router-2g", Point{0, 0});
    open_device_window(app, r);
    for (int i = 0; i < 3; ++i) frame();
    return r;
  }
  TerminalView& cli() { return *app.device_windows.at(0).cli_terminal; }
  bool shown(const std::string& line) {
    const auto& l = cli().lines;
    return std::find(l.begin(), l.end(), line) != l.end();
  }
};

TEST_F(DeviceWindowFrame, RouterOpensOnItsCliWhichTakesTypedLines) {
  open_router();
  ASSERT_EQ(app.device_windows.size(), 1u);
  ASSERT_TRUE(app.device_windows[0].cli_terminal);
  EXPECT_TRUE(shown("Press RETURN to get started!"));
  app.dirty.note_saved();  // as a save leaves it
  frame();
  EXPECT_FALSE(app.dirty) << "showing the CLI changes nothing";
  type("");
  EXPECT_TRUE(app.dirty) << "a submitted line may change the configuration";
  EXPECT_EQ(cli().session->prompt(app.world), "Router>");
  type("enable");
  EXPECT_TRUE(shown("Router>enable"));
  EXPECT_EQ(cli().session->prompt(app.world), "Router#");
  EXPECT_EQ(cli().input, "");
  frame();
  ASSERT_EQ(app.command_log.size(), 1u);  // the frame moved the record into the log
  EXPECT_EQ(app.command_log[0].command, "enable");
  EXPECT_TRUE(cli().log_entries.empty());
}

TEST_F(DeviceWindowFrame, KeysTypedInTheTerminalNeverEditTheCanvas) {
  const DeviceKey r = open_router();
  type("");
  app.selection.devices.insert(r);
  for (int key : {kBackspace, kDelete}) press(key);
  press('Z', true);
  press('C', true);
  EXPECT_TRUE(app.world.devices.contains(r));
  // Also while a ping runs, when the terminal shows no input line.
  type("ping 10.0.0.9");
  ASSERT_TRUE(cli().session->is_busy());
  press(kDelete);
  EXPECT_TRUE(app.world.devices.contains(r));
  press('C', true);  // the break key reaches the terminal
  EXPECT_FALSE(cli().session->is_busy());
  EXPECT_TRUE(app.world.jobs.empty());

  // Away from the terminal the same key deletes: the keys above did arrive.
  app.device_windows[0].open = false;
  frame();
  frame();
  app.selection.devices.insert(r);
  press(kDelete);
  EXPECT_FALSE(app.world.devices.contains(r));
}

TEST_F(DeviceWindowFrame, QuestionMarkAndCtrlZActAsTheyAreTyped) {
  open_router();
  type("");
  type("enable");
  ImGui::GetIO().AddInputCharactersUTF8("show ip ?");
  frame();
  EXPECT_TRUE(shown("Router#show ip ?"));
  EXPECT_EQ(cli().input, "show ip ");
  frame();  // the field takes the words back and keeps them
  EXPECT_EQ(cli().input, "show ip ");
  ImGui::GetIO().AddInputCharactersUTF8("x");
  frame();
  EXPECT_EQ(cli().input, "show ip x");

  type("");
  type("configure terminal");
  press('Z', true);
  EXPECT_TRUE(shown("Router(config)#^Z"));
  EXPECT_EQ(cli().session->prompt(app.world), "Router#");
}

TEST_F(DeviceWindowFrame, AWindowWhoseDeviceVanishedIsDroppedWithoutDrawing) {
  const DeviceKey r = open_router();
  app.world.remove_device(r);
  frame();
  EXPECT_TRUE(app.device_windows.empty());
}

}  // namespace
}  // namespace qmx
