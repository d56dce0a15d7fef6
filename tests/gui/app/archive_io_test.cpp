// File > Save and File > Open through the real archive: the network and the
// canvas notes come back, and a file that does not open leaves the current
// network as it was, with the reason in the status line.
#include "gui/app/archive_io.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "gui/app/app.h"
#include "gui/app/workspace_commands.h"

namespace qmx {
namespace {

class ArchiveFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("qmx_gui_io_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
  ArchiveIo io;
};

TEST_F(ArchiveFiles, SavedNetworkAndNotesOpenBack) {
  App app;
  (void)app.world.add_device("pc", 10, 20);
  app.extras.notes.push_back({{120, 80}, "Core"});
  const std::filesystem::path file = dir / "network.qmx";
  ASSERT_TRUE(io.save(file, app.world, app.extras, 77).ok());
  EXPECT_FALSE(std::filesystem::exists(dir / "network.qmx.tmp"));

  App other;
  ASSERT_TRUE(open_workspace_file(other, io, file).ok());
  EXPECT_EQ(other.world.devices.size(), 1u);
  EXPECT_EQ(other.extras.notes, app.extras.notes);
  EXPECT_EQ(other.workspace_created, 77u);
  EXPECT_EQ(other.file_path, file);
  EXPECT_FALSE(other.status);
}

TEST_F(ArchiveFiles, FailedOpenKeepsTheNetworkAndShowsWhy) {
  App app;
  (void)app.world.add_device("pc", 10, 20);
  app.extras.notes.push_back({{1, 2}, "mine"});
  const World before = app.world;
  const std::filesystem::path junk = dir / "junk.qmx";
  std::ofstream(junk) << "{\"not\": \"a zip\"}";
  EXPECT_FALSE(open_workspace_file(app, io, junk).ok());
  EXPECT_EQ(app.status, "Could not open file: the file is not a valid archive: Not a zip archive");
  EXPECT_TRUE(app.world == before);
  EXPECT_EQ(app.extras.notes.size(), 1u);
  EXPECT_FALSE(app.file_path);
}

}  // namespace
}  // namespace qmx
