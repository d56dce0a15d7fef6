// Long texts in the real window: a note of one long line, an activity's long
// title, instructions of one long paragraph and a long item draw at every
// zoom, in the author's view and with the results, and a lab of notes of
// many mebibytes opens and shows within a bounded memory.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "gui/app/archive_io.h"
#include "gui/app/view_commands.h"
#include "gui/driven_window.h"
#include "gui/screenshot.h"
#include "support/scratch_dir.h"

namespace qmx {
namespace {

using test::widget_at;

// Prose of `size` bytes in one paragraph: words and spaces, no line break.
std::string prose(std::size_t size) {
  static constexpr std::string_view kWords = "the quick brown fox jumps over the lazy dog again and ";
  std::string s;
  s.reserve(size);
  while (s.size() < size) s.append(kWords.substr(0, std::min(kWords.size(), size - s.size())));
  return s;
}

constexpr float kZooms[] = {kMinZoom, 0.5f, 0.7f, 1.0f, 1.5f, 2.0f, kMaxZoom};

TEST(WindowSmoke, LongTextsDrawAtEveryZoom) {
  QMX_REQUIRE_X();
  test::DrivenWindow d;
  App& app = d.app;
  app.drawings.notes.push_back(Note{prose(20'000), Point{40, 40}});
  app.drawings.notes.push_back(Note{std::string(20'000, 'x'), Point{400, 40}});
  app.activity.title = prose(17'000);
  app.activity.instructions = prose(30'000);
  app.activity.items.push_back(Item{check::Ping{"PC0", std::string(20'000, 'x')}, 1});
  app.show_activity = true;
  d.script.wait_for_window().frames(2).until("the title drawn",
                                             [] { return widget_rect("activity:title-text").has_value(); });
  for (const float z : kZooms)
    d.script.run([&app, z] { app.zoom = z; }).frames(3).run([z] {
      test::save_frame_png("long-texts-zoom-" + std::to_string(static_cast<int>(z * 100)));
    });
  // The long item, where the long texts above it leave it room to show.
  d.script.expect("the last zoom kept", [&app] { return app.zoom == kMaxZoom; })
      .run([&app] {
        app.activity.title = "Lab";
        app.activity.instructions = "Ping PC0.";
      })
      .frames(2)
      .click("Author mode", widget_at("activity:author"))
      .until("the author's items", [&app] { return app.author_mode; })
      .frames(3)
      .click("Check Results", widget_at("activity:check"))
      .until("the results", [&app] { return app.check_results.has_value(); })
      .frames(3);
  Status s = d.run();
  ASSERT_TRUE(s.ok()) << s.error();
  EXPECT_EQ(d.script.failure(), "");
}

// The highest resident size since the mark was reset, in bytes.
uint64_t peak_resident() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
  return 0;
}

// Opened by Ctrl+O from the window: fifteen notes of 16 MiB each.
TEST(WindowSmoke, LabOfFifteenNotesOfSixteenMebibytesOpensWithinItsMemory) {
  QMX_REQUIRE_X();
  const std::filesystem::path dir = ::test::scratch_dir("big-notes");
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / "notes.qmx";
  {
    Extras extras;
    for (int i = 0; i < 15; ++i)
      extras.notes.push_back(SavedNote{{40.0f + 60.0f * static_cast<float>(i), 40.0f}, prose(16u << 20)});
    ArchiveIo archive;
    const Status saved = archive.save(file, World::create(kWorldSeed), extras, std::nullopt);
    ASSERT_TRUE(saved.ok()) << saved.error();
  }
  malloc_trim(0);
  // From here the peak counts only what the window does.
  std::ofstream("/proc/self/clear_refs") << "5\n";
  const uint64_t before = peak_resident();
  App app;
  ArchiveIo io;
  test::FakeDialog dialog;
  dialog.answer = file;
  FrameServices services{io, dialog};
  test::XScript script;
  script.wait_for_window()
      .frames(2)
      .key("ctrl+o")
      .until("the lab open", [&app] { return app.drawings.notes.size() == 15; }, 600);
  for (const float z : {1.0f, kMinZoom, kMaxZoom}) script.run([&app, z] { app.zoom = z; }).frames(3);
  Status s = test::run_scripted(app, services, script);
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(s.ok()) << s.error();
  EXPECT_EQ(script.failure(), "");
  const uint64_t peak = peak_resident();
  EXPECT_LT(peak, uint64_t{1536} << 20) << "resident before the window: " << (before >> 20) << " MiB";
}

}  // namespace
}  // namespace qmx
