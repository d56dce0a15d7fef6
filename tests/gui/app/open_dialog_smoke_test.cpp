// The native Open dialog in the real window, answered through the X server
// as a learner answers it: a damaged file chosen there is read only once
// the dialog has left the screen, so its error shows on a window that no
// dead dialog covers; its filters find labs of any case and, beside them,
// every other file.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <imgui.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "gui/app/archive_io.h"
#include "gui/driven_window.h"
#include "gui/platform/gtk_file_dialog.h"
#include "gui/x_screen.h"

namespace qmx {
namespace {

using test::widget_at;

constexpr const char* kDialogName = "^Open$";

// The real archive, noting which dialogs were on screen when it was asked
// to read.
class WatchingIo final : public WorkspaceIo {
 public:
  int reads = 0;
  std::vector<std::string> dialogs_at_read;

  Result<OpenedWorkspace> open(const std::filesystem::path& path) override {
    ++reads;
    dialogs_at_read = test::shown_windows_named(kDialogName);
    return archive_.open(path);
  }
  Status save(const std::filesystem::path& path, const World& world, const Extras& extras,
              std::optional<uint64_t> created) override {
    return archive_.save(path, world, extras, created);
  }

 private:
  ArchiveIo archive_;
};

struct Box {
  int x = 0, y = 0, w = 0, h = 0;
};

// A window's place on the screen, from xdotool's "X=…" lines.
std::optional<Box> geometry_of(const std::string& id) {
  std::string out;
  if (!test::run_xdotool_once({"getwindowgeometry", "--shell", id}, &out)) return std::nullopt;
  auto value = [&](const char* key) {
    const std::size_t at = out.find(std::string(key) + "=");
    return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + std::strlen(key) + 1);
  };
  Box b{value("X"), value("Y"), value("WIDTH"), value("HEIGHT")};
  if (b.w <= 0 || b.h <= 0) return std::nullopt;
  return b;
}

// The pixel the window's frame has at a point of it.
std::array<uint8_t, 3> frame_pixel(int x, int y) {
  const int h = static_cast<int>(ImGui::GetIO().DisplaySize.y);
  unsigned char px[4] = {};
  glReadPixels(x, h - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  return {px[0], px[1], px[2]};
}

// The dialog runs its own loop inside the frame, so it is answered from
// here: once it shows, the file's path goes into its location field.
void answer_open_dialog(const std::string& path, std::atomic<bool>& stop, std::atomic<bool>& answered,
                        std::optional<Box>& dialog_box) {
  using namespace std::chrono_literals;
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!stop && std::chrono::steady_clock::now() < deadline) {
    const std::vector<std::string> shown = test::shown_windows_named(kDialogName);
    if (shown.empty()) {
      std::this_thread::sleep_for(50ms);
      continue;
    }
    std::this_thread::sleep_for(300ms);  // the chooser fills its lists first
    dialog_box = geometry_of(shown[0]);
    test::run_xdotool_once({"windowfocus", shown[0]});
    test::run_xdotool_once({"key", "ctrl+l"});
    std::this_thread::sleep_for(100ms);
    test::run_xdotool_once({"type", "--delay", "5", path});
    std::this_thread::sleep_for(200ms);
    test::run_xdotool_once({"key", "Return"});
    answered = true;
    return;
  }
}

TEST(WindowSmoke, DamagedFileFromTheOpenDialogIsReadWithTheDialogGone) {
  QMX_REQUIRE_X();
  setenv("NO_AT_BRIDGE", "1", 1);  // no accessibility bus under Xvfb
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("quillmesh-damaged-" + std::to_string(getpid()) + ".qmx");
  std::ofstream(file) << "not a workspace archive\n";
  App app;
  WatchingIo io;
  GtkFileDialog dialog;
  FrameServices services{io, dialog};
  test::XScript script;
  std::atomic<bool> stop{false}, answered{false};
  std::thread answer;
  std::optional<Box> dialog_box;
  int stale_points = 0;
  script.wait_for_window()
      .run([&] {
        answer = std::thread(answer_open_dialog, file.string(), std::ref(stop), std::ref(answered),
                             std::ref(dialog_box));
      })
      .click("the toolbar's Open", widget_at("bar:open"))
      .until("the file read", [&] { return io.reads == 1; })
      .expect("no dialog on screen while it was read", [&] { return io.dialogs_at_read.empty(); })
      .until("the error shown",
             [&] { return app.status && app.status->rfind("Could not open file: ", 0) == 0; })
      .frames(5)
      .expect("no dialog on screen after it", [] { return test::shown_windows_named(kDialogName).empty(); })
      // What the screen shows where the dialog was is the window's own
      // frame, not what the dialog left behind.
      .run([&] {
        const std::optional<Box> win = geometry_of(script.window_id());
        if (!dialog_box || !win) {
          stale_points = -1;
          return;
        }
        for (int i = 1; i <= 5; ++i)
          for (int j = 1; j <= 5; ++j) {
            const int sx = dialog_box->x + dialog_box->w * i / 6, sy = dialog_box->y + dialog_box->h * j / 6;
            const int fx = sx - win->x, fy = sy - win->y;
            if (fx < 0 || fy < 0 || fx >= win->w || fy >= win->h) continue;
            if (test::screen_pixel(sx, sy) != frame_pixel(fx, fy)) ++stale_points;
          }
      })
      .expect("the window drawn where the dialog was", [&] { return stale_points == 0; });
  Status s = test::run_scripted(app, services, script);
  stop = true;
  if (answer.joinable()) answer.join();
  std::filesystem::remove(file);
  ASSERT_TRUE(s.ok()) << s.error();
  EXPECT_TRUE(answered);
  EXPECT_EQ(script.failure(), "") << "dialogs shown at the read: " << io.dialogs_at_read.size()
                                  << "; points left from the dialog: " << stale_points;
  EXPECT_TRUE(app.world.devices.size() == 0);
}

// What the Open dialog's filters let through, read from the dialog itself
// while it is on the screen; then it is cancelled.
struct FilterCheck {
  std::vector<std::string> names;
  // For each filter in order: whether it lets each of `files` through.
  std::vector<std::vector<bool>> passes;
  std::vector<std::string> files;
  bool seen = false;
};

gboolean inspect_open_dialog(gpointer data) {
  auto* check = static_cast<FilterCheck*>(data);
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w != nullptr; w = w->next) {
    if (!GTK_IS_FILE_CHOOSER(w->data) || !gtk_widget_get_visible(GTK_WIDGET(w->data))) continue;
    GSList* filters = gtk_file_chooser_list_filters(GTK_FILE_CHOOSER(w->data));
    for (GSList* f = filters; f != nullptr; f = f->next) {
      GtkFileFilter* filter = GTK_FILE_FILTER(f->data);
      check->names.emplace_back(gtk_file_filter_get_name(filter));
      std::vector<bool>& row = check->passes.emplace_back();
      for (const std::string& file : check->files) {
        const std::string full = "/labs/" + file;
        GtkFileFilterInfo info{};
        info.contains = static_cast<GtkFileFilterFlags>(GTK_FILE_FILTER_FILENAME | GTK_FILE_FILTER_DISPLAY_NAME);
        info.filename = full.c_str();
        info.display_name = file.c_str();
        row.push_back(gtk_file_filter_filter(filter, &info) != FALSE);
      }
    }
    g_slist_free(filters);
    check->seen = true;
    gtk_dialog_response(GTK_DIALOG(w->data), GTK_RESPONSE_CANCEL);
    break;
  }
  g_list_free(windows);
  return check->seen ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
}

TEST(WindowSmoke, OpenDialogListsLabsOfAnyCaseAndOffersEveryFile) {
  QMX_REQUIRE_X();
  setenv("NO_AT_BRIDGE", "1", 1);
  FilterCheck check;
  check.files = {"lab.qmx", "lab.QMX", "week 1.2", "notes.txt"};
  const guint source = g_timeout_add(100, inspect_open_dialog, &check);
  GtkFileDialog dialog;
  const std::optional<std::filesystem::path> chosen = dialog.choose_open();
  if (!check.seen) g_source_remove(source);
  ASSERT_TRUE(check.seen);
  EXPECT_FALSE(chosen);
  ASSERT_EQ(check.names, (std::vector<std::string>{"Network file", "All files"}));
  EXPECT_EQ(check.passes[0], (std::vector<bool>{true, true, false, false}));
  EXPECT_EQ(check.passes[1], (std::vector<bool>{true, true, true, true}));
}

}  // namespace
}  // namespace qmx
