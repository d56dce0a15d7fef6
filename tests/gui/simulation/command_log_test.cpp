// The IOS command log end to end: lines typed at a router's terminal, moved
// into the App's log by the frame's merge, filtered, copied and cleared.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

#include "gui/app/app.h"
#include "gui/app/view_commands.h"
#include "gui/app_frame.h"
#include "gui/device_window/device_window.h"
#include "gui/device_window/terminal_view.h"
#include "gui/simulation/command_log.h"
#include "gui/theme/theme.h"
#include "shell/ios/ios_session.h"

namespace qmx {
namespace {

TEST(CommandLog, SecretsAreMaskedAndNeverLoggedAtThePasswordPrompt) {
  World world = World::create();
  const DeviceKey dev = *world.add_device("router-2g", 0, 0);
  TerminalView view = TerminalView::create(IosSession::create(dev, AccessKind::CliTab), "cli");
  poll_terminal(view, world);
  for (const char* line : {"", "enable", "conf t", "enable secret class9", "end", "disable", "enable", "class9"})
    submit_line(view, world, line);
  EXPECT_EQ(view.session->prompt(world), "Router#");  // the secret still works
  std::vector<CommandLogEntry> log;
  for (CommandLogEntry& e : view.log_entries) append_command_log(log, std::move(e));
  std::vector<std::string> commands;
  for (const CommandLogEntry& e : log) commands.push_back(e.command);
  EXPECT_EQ(commands, (std::vector<std::string>{"enable", "conf t", "enable secret *****", "end", "disable",
                                                "enable"}));
  const std::string copied = command_log_copy_text(collect_visible_log_rows(log, std::nullopt));
  EXPECT_EQ(copied.find("class9"), std::string::npos);
  EXPECT_EQ(copied.rfind("Time\tDevice\tPrompt\tCommand\n", 0), 0u);
}

TEST(CommandLog, CapFilterCopyAndClear) {
  App app;
  for (int i = 0; i < 5001; ++i)
    append_command_log(app.command_log, CommandLogEntry{i % 2 ? "R2" : "R10", "R#", "show " + std::to_string(i), 0});
  ASSERT_EQ(app.command_log.size(), 5000u);
  EXPECT_EQ(app.command_log.front().command, "show 1");
  append_command_log(app.command_log, CommandLogEntry{"r1", "r1(config)#", "hostname r1", 3'723'456'789});
  EXPECT_EQ(command_log_devices(app.command_log), (std::vector<std::string>{"R10", "R2", "r1"}));
  const auto rows = collect_visible_log_rows(app.command_log, std::string("r1"));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(command_log_copy_text(rows), "Time\tDevice\tPrompt\tCommand\n01:02:03\tr1\tr1(config)#\thostname r1\n");
  EXPECT_TRUE(collect_visible_log_rows(app.command_log, std::string("R")).empty());
  EXPECT_EQ(format_sim_time(360'000'000'000), "100:00:00");
  app.command_log_filter = "r1";
  clear_command_log(app);
  EXPECT_TRUE(app.command_log.empty());
  EXPECT_FALSE(app.command_log_filter.has_value());
}

// The window opens 664 left of the canvas's right edge (never left of the
// canvas) and 24 below its top; with no canvas drawn yet, at (600, 120).
class CommandLogWindow : public test::AppFrameTest {};

TEST_F(CommandLogWindow, OpensByTheCanvasOrAtItsFixedPlace) {
  app.physical_mode = true;  // the physical view leaves the canvas undrawn
  app.show_command_log = true;
  app_frame(0.0, 0.1);
  ImGuiWindow* w = ImGui::FindWindowByName("IOS Command Log###ios-command-log");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Pos.x, 600.0f);
  EXPECT_EQ(w->Pos.y, 120.0f);
  EXPECT_EQ(w->Size.x, 640.0f);
  EXPECT_EQ(w->Size.y, 380.0f);

  // In a fresh run the canvas is known by the time the window first shows.
  ImGui::DestroyContext(ctx);
  ctx = ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;
  ImGui::GetIO().DisplaySize = ImVec2(1280, 800);
  ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
  app.first_frame_done = false;
  app.physical_mode = false;
  app_frame(0.0, 0.1);  // the canvas is drawn before the floating windows
  ASSERT_TRUE(app.canvas_rect.has_value());
  const Rect c = *app.canvas_rect;
  w = ImGui::FindWindowByName("IOS Command Log###ios-command-log");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Pos.x, std::max(c.x + c.w - 664.0f, c.x));
  EXPECT_EQ(w->Pos.y, c.y + 24.0f);
}

// Every row is one line of monospace text plus 6 points high.
TEST_F(CommandLogWindow, RowsAreAMonospaceLinePlusSixHigh) {
  for (int i = 0; i < 3; ++i)
    append_command_log(app.command_log, CommandLogEntry{"R1", "R1#", "show " + std::to_string(i), 0});
  app.show_command_log = true;
  enable_widget_probe(true);
  app_frame(0.0, 0.1);
  app_frame(0.0, 0.1);
  const auto first = widget_rect("log-row:0"), second = widget_rect("log-row:1"),
             third = widget_rect("log-row:2");
  ASSERT_TRUE(first && second && third);
  ASSERT_NE(text_styles().mono, nullptr);
  const float row_h = text_styles().mono->FontSize + 6.0f;
  EXPECT_FLOAT_EQ(second->y0 - first->y0, row_h);
  EXPECT_FLOAT_EQ(third->y0 - second->y0, row_h);
}

}  // namespace
}  // namespace qmx
