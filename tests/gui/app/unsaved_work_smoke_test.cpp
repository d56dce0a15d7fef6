// Unsaved work in the real window, driven through the X server: a line typed
// at any terminal marks the network unsaved, a save clears the mark with the
// terminal still on screen, File > Quit asks exactly while the mark shows,
// and Save As through the native dialog reports where it saved however long
// the dialog stayed open. Runs under xvfb-run; without a display it is
// skipped.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include "gui/app/workspace_commands.h"
#include "gui/canvas/edit_ops.h"
#include "gui/canvas/placing.h"
#include "gui/desktop/command_prompt.h"
#include "gui/device_window/device_window.h"
#include "gui/driven_window.h"
#include "gui/platform/gtk_file_dialog.h"

namespace qmx {
namespace {

using test::widget_at;

// The window's name as the window manager sees it.
std::string x_title(const test::XScript& script) {
  std::string out;
  if (script.window_id().empty() || !test::run_xdotool_once({"getwindowname", script.window_id()}, &out))
    return {};
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

bool title_marked(const test::XScript& script) {
  return x_title(script).find(" \u2022") != std::string::npos;
}

bool title_clean(const test::XScript& script) {
  const std::string t = x_title(script);
  return !t.empty() && t.find(" \u2022") == std::string::npos;
}

bool quit_asked(const App& app) {
  return app.unsaved_question == UnsavedGoal::Quit && widget_rect("unsaved:Cancel");
}

bool has_line(const TerminalView* t, std::string_view line) {
  return t && std::find(t->lines.begin(), t->lines.end(), line) != t->lines.end();
}

std::size_t port_of(const App& app, DeviceKey k, Medium m) {
  const auto& ports = app.world.device(k).ports;
  for (std::size_t i = 0; i < ports.size(); ++i)
    if (ports[i].medium == m) return i;
  return ports.size();
}

// A line typed at the terminal, then Return, waiting for `reply` in it.
void enter(test::XScript& s, std::function<const TerminalView*()> term, const std::string& line,
           std::string reply) {
  s.type(line).key("Return").until("\"" + reply + "\" after " + line,
                                   [term, reply] { return has_line(term(), reply); });
}

// The learner's lab, saved once as it stands.
void saved_lab(test::DrivenWindow& d) {
  d.app.file_path = std::filesystem::path("/tmp/lab.qmx");
  save_workspace_ui(d.app, d.io, d.dialog, 0.0, false);
  ASSERT_EQ(d.io.saved.size(), 1u);
}

// Work typed over a console cable: a PC's Terminal app on a router's
// console, a new host name typed there, and Quit asks before it is lost.
TEST(WindowSmoke, HostnameTypedInTheTerminalAppMarksTheNetworkUnsaved) {
  QMX_REQUIRE_X();
  test::DrivenWindow d;
  App& app = d.app;
  const auto router = place_device(app, "router-2g", Point{0, 0});
  const auto pc = place_device(app, "pc", Point{200, 0});
  ASSERT_TRUE(router && pc);
  ASSERT_TRUE(std::holds_alternative<LinkKey>(
      connect_ports(app, PortRef{*router, port_of(app, *router, Medium::Console)},
                    PortRef{*pc, port_of(app, *pc, Medium::Rs232)}, cable::Console{})));
  saved_lab(d);
  open_device_window(app, *pc);
  auto console = [&]() -> const TerminalView* {
    if (app.device_windows.empty() || !app.device_windows[0].console_terminal) return nullptr;
    return &*app.device_windows[0].console_terminal;
  };
  d.script.wait_for_window()
      .click("the Terminal app", widget_at("app:Terminal"))
      .until("the console", [&] { return console() != nullptr; })
      .frames(3)
      .until("the clean title", [&] { return title_clean(d.script); })
      .key("Return");
  d.script.until("the user prompt",
                 [&] { return console() && console()->session->prompt(app.world) == "Router>"; });
  enter(d.script, console, "enable", "Router>enable");
  enter(d.script, console, "conf t", "Router#conf t");
  enter(d.script, console, "hostname X2", "Router(config)#hostname X2");
  enter(d.script, console, "end", "X2(config)#end");
  d.script.until("the mark in the title", [&] { return title_marked(d.script); })
      .click("the File menu", widget_at("menu:File"))
      .click("Quit", widget_at("menu-entry:Quit"))
      .until("the question", [&] { return quit_asked(app); })
      .click("Cancel", widget_at("unsaved:Cancel"))
      .until("the question gone", [&] { return !app.unsaved_question; });
  Status s = d.run();
  ASSERT_TRUE(s.ok()) << s.error();
  EXPECT_EQ(d.script.failure(), "");
  EXPECT_FALSE(app.quit_requested);
  EXPECT_TRUE(app.dirty);
}

// With a terminal on screen a save leaves the title clean and Quit asks
// nothing; a command typed there marks the network and Quit asks. The
// router's CLI tab and a PC's Command Prompt.
TEST(WindowSmoke, SaveClearsTheMarkWithATerminalOnScreenAndATypedCommandSetsIt) {
  QMX_REQUIRE_X();
  struct Case {
    const char* what;
    const char* model;
    std::vector<std::pair<std::string, std::string>> before;  // lines typed before the save, and their echo
    std::string command, echo;
  };
  const Case cases[] = {
      {"the router's CLI tab",
       "router-2g",
       {{"enable", "Router>enable"}, {"configure terminal", "Router#configure terminal"}},
       "hostname R9",
       "Router(config)#hostname R9"},
      {"the PC's Command Prompt", "pc", {}, "ipconfig /release", "C:\\>ipconfig /release"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::DrivenWindow d;
    App& app = d.app;
    const auto dev = place_device(app, c.model, Point{0, 0});
    ASSERT_TRUE(dev);
    saved_lab(d);
    const bool cli = std::string_view(c.model) != "pc";
    if (cli)
      open_device_window(app, *dev);
    else
      open_command_prompt(app, *dev);
    auto term = [&app, cli]() -> const TerminalView* {
      if (app.device_windows.empty()) return nullptr;
      const auto& slot = cli ? app.device_windows[0].cli_terminal : app.device_windows[0].prompt_terminal;
      return slot ? &*slot : nullptr;
    };
    d.script.wait_for_window().until("the terminal",
                                     [&] { return term() && widget_rect("terminal:" + term()->id); });
    if (cli)
      d.script.frames(3).key("Return").until("the user prompt",
                                             [&] { return term()->session->prompt(app.world) == "Router>"; });
    else
      d.script.until("the greeting", [&] {
        return has_line(term(), "Command line for simulated end devices. Type 'help' for commands.");
      });
    for (const auto& [line, echo] : c.before) enter(d.script, term, line, echo);
    d.script.key("ctrl+s")
        .until("the save", [&] { return d.io.saved.size() == 2; })
        .until("the clean title", [&] { return title_clean(d.script); })
        .frames(10)
        .expect("the title still clean", [&] { return title_clean(d.script); });
    enter(d.script, term, c.command, c.echo);
    d.script.until("the mark in the title", [&] { return title_marked(d.script); })
        .click("the File menu", widget_at("menu:File"))
        .click("Quit", widget_at("menu-entry:Quit"))
        .until("the question", [&] { return quit_asked(app); })
        .click("Cancel", widget_at("unsaved:Cancel"))
        .until("the question gone", [&] { return !app.unsaved_question; })
        .key("ctrl+s")
        .until("the second save", [&] { return d.io.saved.size() == 3; })
        .until("the clean title again", [&] { return title_clean(d.script); })
        .frames(10)
        .expect("the terminal still on screen",
                [&] { return widget_rect("terminal:" + term()->id).has_value(); })
        .click("the File menu", widget_at("menu:File"))
        .click("Quit", widget_at("menu-entry:Quit"))
        .until(
            "the window to close", [] { return false; }, 100);
    Status s = d.run();
    ASSERT_TRUE(s.ok()) << s.error();
    EXPECT_EQ(d.script.failure(), "");
    EXPECT_TRUE(app.quit_requested) << "the clean network asked nothing and closed";
    EXPECT_FALSE(app.unsaved_question);
    EXPECT_FALSE(d.script.finished());
    EXPECT_TRUE(has_line(term(), c.echo));
  }
}

constexpr const char* kSaveDialogName = "^Save As$";

// The native dialog answered from beside the frame it blocks: left open
// `held` long, then the path typed over the proposed name.
void answer_save_dialog(const std::string& path, std::chrono::milliseconds held, std::atomic<bool>& stop,
                        std::atomic<bool>& answered) {
  using namespace std::chrono_literals;
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (!stop && std::chrono::steady_clock::now() < deadline) {
    const std::vector<std::string> shown = test::shown_windows_named(kSaveDialogName);
    if (shown.empty()) {
      std::this_thread::sleep_for(50ms);
      continue;
    }
    std::this_thread::sleep_for(held);
    test::run_xdotool_once({"windowfocus", shown[0]});
    std::this_thread::sleep_for(100ms);
    test::run_xdotool_once({"key", "ctrl+a"});
    test::run_xdotool_once({"type", "--delay", "5", path});
    std::this_thread::sleep_for(200ms);
    test::run_xdotool_once({"key", "Return"});
    answered = true;
    return;
  }
}

// The "Saved …" message counts its seconds from the dialog's closing, not
// from the frame that opened it.
TEST(WindowSmoke, SaveAsThroughTheDialogShowsWhereItSavedAfterALongDialog) {
  QMX_REQUIRE_X();
  setenv("NO_AT_BRIDGE", "1", 1);  // no accessibility bus under Xvfb
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("quillmesh-save-as-" + std::to_string(getpid()) + ".qmx");
  std::filesystem::remove(file);
  App app;
  ASSERT_TRUE(place_device(app, "pc", Point{0, 0}));
  test::FakeIo io;
  GtkFileDialog dialog;
  FrameServices services{io, dialog};
  test::XScript script;
  std::atomic<bool> stop{false}, answered{false};
  std::thread answer;
  const std::string saved_text = "Saved " + file.string();
  double shown_since = 0.0;
  script.wait_for_window()
      .run([&] {
        answer = std::thread(answer_save_dialog, file.string(), std::chrono::milliseconds(4500),
                             std::ref(stop), std::ref(answered));
      })
      .click("the File menu", widget_at("menu:File"))
      .click("Save As", widget_at("menu-entry:Save As\u2026"))
      .until("the save", [&] { return io.saved.size() == 1; })
      .run([&] { shown_since = app.gui_now; })
      .until(
          "a second of the GUI clock after the dialog", [&] { return app.gui_now > shown_since + 1.0; }, 400)
      .expect("the message still showing", [&] { return app.status == saved_text; })
      .expect("the mark gone", [&] { return !app.dirty; });
  Status s = test::run_scripted(app, services, script);
  stop = true;
  if (answer.joinable()) answer.join();
  ASSERT_TRUE(s.ok()) << s.error();
  EXPECT_TRUE(answered);
  EXPECT_EQ(script.failure(), "") << "status: " << app.status.value_or("(none)");
  ASSERT_EQ(io.saved.size(), 1u);
  EXPECT_EQ(io.saved[0], file);
}

// A name with a dot in it, typed over the proposed one, is saved as a lab
// that the Open dialog's filter lists.
TEST(WindowSmoke, SaveAsGivesANameWithADotTheLabExtension) {
  QMX_REQUIRE_X();
  setenv("NO_AT_BRIDGE", "1", 1);
  const std::filesystem::path typed =
      std::filesystem::temp_directory_path() / ("quillmesh week " + std::to_string(getpid()) + ".2");
  App app;
  test::FakeIo io;
  GtkFileDialog dialog;
  FrameServices services{io, dialog};
  test::XScript script;
  std::atomic<bool> stop{false}, answered{false};
  std::thread answer;
  script.wait_for_window()
      .run([&] {
        answer = std::thread(answer_save_dialog, typed.string(), std::chrono::milliseconds(300), std::ref(stop),
                             std::ref(answered));
      })
      .click("the File menu", widget_at("menu:File"))
      .click("Save As", widget_at("menu-entry:Save As\u2026"))
      .until("the save", [&] { return io.saved.size() == 1; });
  Status s = test::run_scripted(app, services, script);
  stop = true;
  if (answer.joinable()) answer.join();
  ASSERT_TRUE(s.ok()) << s.error();
  EXPECT_TRUE(answered);
  EXPECT_EQ(script.failure(), "");
  ASSERT_EQ(io.saved.size(), 1u);
  EXPECT_EQ(io.saved[0].string(), typed.string() + ".qmx");
  EXPECT_EQ(app.file_path, io.saved[0]);
}

// File > New on unsaved work offers Save, as Quit does: the network is
// saved where the learner says, then the new one starts.
TEST(WindowSmoke, NewOnUnsavedWorkOffersSaveAndStartsOnceSaved) {
  QMX_REQUIRE_X();
  test::DrivenWindow d;
  App& app = d.app;
  ASSERT_TRUE(place_device(app, "pc", Point{0, 0}));
  app.dirty.note_edit();
  d.dialog.answer = std::filesystem::path("/tmp/before-new.qmx");
  d.script.wait_for_window()
      .frames(3)
      .click("the File menu", widget_at("menu:File"))
      .click("New", widget_at("menu-entry:New"))
      .until("the question with its Save", [&] { return app.confirm_new && widget_rect("new:Save"); })
      .expect("Discard and Cancel beside it",
              [] { return widget_rect("new:Discard and start new") && widget_rect("new:Cancel"); })
      .click("Save", widget_at("new:Save"))
      .until("saved and started anew", [&] {
        return d.io.saved.size() == 1 && app.world.devices.size() == 0 && !app.confirm_new && !app.dirty;
      });
  Status s = d.run();
  ASSERT_TRUE(s.ok()) << s.error();
  EXPECT_EQ(d.script.failure(), "");
  ASSERT_EQ(d.io.saved.size(), 1u);
  EXPECT_EQ(d.io.saved[0], std::filesystem::path("/tmp/before-new.qmx"));
}

}  // namespace
}  // namespace qmx
