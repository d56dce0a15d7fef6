// The steps of a save's file handling, watched (and, where a test needs
// it, disturbed) through its seam: the names tried for the temporary file,
// the flushes, the rename.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "workspace/archive.h"
#include "workspace/replace_file.h"
#include "workspace/save_folder.h"

namespace qmx {
namespace {

namespace fs = std::filesystem;
using test::bytes_of;
using test::listing;
using test::refusal;
using test::said;
using test::save_at;
using test::saved_bytes;
using test::SaveFolder;

// A link appears at each name the save tries, just before it tries it, as
// another program racing the save would plant it. No link ever receives a
// byte; the save takes the first name still free, or, with every name
// taken, is refused and leaves the old file.
TEST(SaveSteps, LinksAtEveryNameTriedAreLeftAlone) {
  SaveFolder dir;
  const fs::path target = dir / "lab.qmx";
  const World old_world = World::create();
  const World w = test::one_pc_world();
  for (int planted : {1, 5, 1000}) {
    fs::remove_all(dir.path);
    fs::create_directories(dir.path);
    ASSERT_TRUE(save_at(target, old_world).ok());
    test::put_bytes(dir / "victim.txt", "keep");
    std::vector<fs::path> tried;
    std::string expected;
    {
      ScopedReplaceSeam seam({[&](ReplaceStep step, const fs::path& p) {
        if (step != ReplaceStep::Create) return;
        tried.push_back(p);
        if (static_cast<int>(tried.size()) <= planted) fs::create_symlink("victim.txt", p);
      }});
      const std::string told = said(save_at(target, w));
      if (planted < 1000) {
        EXPECT_EQ(told, "saved") << planted;
        EXPECT_EQ(tried.size(), static_cast<std::size_t>(planted + 1));
        EXPECT_TRUE(bytes_of(target) == saved_bytes(w));
      } else {
        EXPECT_EQ(told, "could not read or write the file: " + target.string() +
                            ": every name tried for its temporary file is taken");
        EXPECT_TRUE(bytes_of(target) == saved_bytes(old_world));
      }
    }
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
    EXPECT_EQ(bytes_of(dir / "victim.txt"), "keep");
    ASSERT_FALSE(tried.empty());
    EXPECT_EQ(tried.front(), dir / "lab.qmx.tmp");
    std::vector<std::string> names;
    for (const fs::path& p : tried) {
      EXPECT_EQ(p.parent_path(), dir.path);
      names.push_back(p.filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::unique(names.begin(), names.end()), names.end()) << "a name was tried twice";
    // Nothing stands in the folder but the target, the victim and the links.
    std::size_t links = 0;
    for (const auto& e : fs::directory_iterator(dir.path)) {
      if (e.is_symlink())
        ++links;
      else
        EXPECT_TRUE(e.path() == target || e.path() == dir / "victim.txt") << e.path();
    }
    EXPECT_EQ(links, std::min<std::size_t>(tried.size(), static_cast<std::size_t>(planted)));
  }
}

// The file is on the disk before it is renamed over the target, and the
// rename once the folder is flushed after it: the folder that holds the
// file replaced, through a link too.
TEST(SaveSteps, TheFileIsFlushedBeforeTheRenameAndTheFolderAfter) {
  SaveFolder dir;
  fs::create_directories(dir / "labs");
  fs::create_symlink("labs/week3.qmx", dir / "lab.qmx");
  std::vector<std::pair<ReplaceStep, fs::path>> steps;
  {
    ScopedReplaceSeam seam({[&](ReplaceStep step, const fs::path& p) { steps.emplace_back(step, p); }});
    ASSERT_EQ(said(save_at(dir / "lab.qmx", test::one_pc_world())), "saved");
  }
  const fs::path temp = dir / "labs/week3.qmx.tmp";
  const std::vector<std::pair<ReplaceStep, fs::path>> expected = {
      {ReplaceStep::Create, temp},
      {ReplaceStep::SyncFile, temp},
      {ReplaceStep::Rename, temp},
      {ReplaceStep::SyncFolder, dir / "labs"},
  };
  EXPECT_EQ(steps, expected);
  EXPECT_TRUE(bytes_of(dir / "labs/week3.qmx") == saved_bytes(test::one_pc_world()));
}

// When only the rename fails, the complete archive is the learner's work:
// it stays, and the message says where it is.
TEST(SaveSteps, AFailedRenameKeepsTheWholeArchiveAndSaysWhere) {
  SaveFolder dir;
  const fs::path target = dir / "lab.qmx";
  const World w = test::one_pc_world();
  ASSERT_TRUE(save_at(target, World::create()).ok());
  std::string told;
  {
    // The target turns into a folder between the checks and the rename.
    ScopedReplaceSeam seam({[&](ReplaceStep step, const fs::path&) {
      if (step != ReplaceStep::Rename) return;
      fs::remove(target);
      fs::create_directories(target / "inside");
    }});
    told = said(save_at(target, w));
  }
  const fs::path temp = dir / "lab.qmx.tmp";
  EXPECT_EQ(told, "could not read or write the file: " + target.string() +
                      ": Is a directory; the saved workspace is kept in " + temp.string());
  EXPECT_TRUE(bytes_of(temp) == saved_bytes(w));
  EXPECT_TRUE(fs::is_directory(target / "inside"));
}

}  // namespace
}  // namespace qmx
