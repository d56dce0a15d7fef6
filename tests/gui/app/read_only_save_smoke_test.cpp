// A hand-out the learner made read-only, opened in the real window and
// saved by File > Save and Save As as a learner does: the status line says
// the file is read-only, and the file stays as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "gui/app/archive_io.h"
#include "gui/driven_window.h"
#include "workspace/archive.h"

namespace qmx {
namespace {

using test::widget_at;

std::string bytes_of(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

TEST(WindowSmoke, SavingAReadOnlyLabSaysSoAndKeepsIt) {
  QMX_REQUIRE_X();
  // The process id in the name keeps test processes running at the same time from sharing one
  // file.
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("quillmesh-handout-" + std::to_string(getpid()) + ".qmx");
  World w = World::create(kWorldSeed);
  (void)w.add_device("pc", 10, 20);
  // The archive has to be written before chmod, since mode 0444 takes away the owner's write
  // permission too. The bytes are read back once both are done, as the reference that the script's
  // last step compares with.
  ASSERT_TRUE(save_workspace(file, w, nullptr, 5, 6).ok());
  ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
  const std::string before = bytes_of(file);
  const std::string refused = "Could not save: could not read or write the file: " + file.string() +
                              ": the file is read-only";

  App app;
  ArchiveIo io;
  test::FakeDialog dialog;
  dialog.answer = file;
  FrameServices services{io, dialog};
  test::XScript script;
  // Clearing the status before each save makes the wait that follows depend on a new message.
  // Without the second reset, the refusal left by File > Save would satisfy both the wait and the
  // check after Save As, even if Save As reported nothing.
  script.wait_for_window()
      .frames(4)
      .click("the toolbar's Open", widget_at("bar:open"))
      .until("the hand-out opened", [&] { return app.file_path == file && app.world.devices.size() == 1; })
      .run([&] { app.status.reset(); })
      .click("the File menu", widget_at("menu:File"))
      .click("Save", widget_at("menu-entry:Save"))
      .until("a message after File > Save", [&] { return app.status.has_value(); })
      .expect("File > Save refused as read-only", [&] { return *app.status == refused; })
      .run([&] { app.status.reset(); })
      .click("the File menu again", widget_at("menu:File"))
      .click("Save As", widget_at("menu-entry:Save As\u2026"))
      .until("a message after Save As", [&] { return app.status.has_value(); })
      .expect("Save As refused as read-only", [&] { return *app.status == refused; })
      .expect("the file still the hand-out's", [&] { return app.file_path == file && bytes_of(file) == before; });
  Status st = test::run_scripted(app, services, script);
  // The mode is read before the file is removed and checked only afterwards, because a failed
  // ASSERT returns from the test at once and would leave the file behind.
  struct stat after {};
  const int stat_rc = ::stat(file.c_str(), &after);
  std::filesystem::remove(file);
  ASSERT_TRUE(st.ok()) << st.error();
  EXPECT_EQ(script.failure(), "") << (app.status ? *app.status : std::string());
  ASSERT_EQ(stat_rc, 0);
  // The mask drops the file type bits and keeps the permission bits: a regular file's 0100444
  // becomes 0444. A save that replaced the file with a writable one of equal content would fail
  // here.
  EXPECT_EQ(after.st_mode & 07777, 0444u);
}

}  // namespace
}  // namespace qmx
