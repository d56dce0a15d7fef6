// What a save does to the file the learner chose and to what stands beside
// it: links, modes, folders, read-only files and folders, a full disk, the
// longest names.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "workspace/archive.h"
#include "workspace/save_folder.h"

namespace qmx {
namespace {

namespace fs = std::filesystem;
using test::bytes_of;
using test::listing;
using test::mode_of;
using test::refusal;
using test::said;
using test::save_at;
using test::saved_bytes;
using test::SaveFolder;

// A link where the save puts its temporary file, whether it points to a
// file or to nothing yet, is passed over: the learner's other file keeps
// its bytes, nothing is created through the link, and the target is a
// plain file.
TEST(SaveTarget, ALinkAtTheTemporaryNameNeverReceivesAByte) {
  SaveFolder dir;
  const fs::path target = dir / "lab.qmx";
  ASSERT_TRUE(save_at(target, World::create()).ok());
  test::put_bytes(dir / "victim.txt", "the learner's notes\n");
  const World w = test::one_pc_world();
  for (const char* points_to : {"victim.txt", "planted.txt"}) {
    fs::create_symlink(points_to, dir / "lab.qmx.tmp");
    ASSERT_EQ(said(save_at(target, w)), "saved") << points_to;
    EXPECT_EQ(bytes_of(dir / "victim.txt"), "the learner's notes\n") << points_to;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target))) << points_to;
    EXPECT_TRUE(bytes_of(target) == saved_bytes(w)) << points_to;
    EXPECT_EQ(listing(dir.path), "lab.qmx " + std::to_string(saved_bytes(w).size()) + " bytes, mode " +
                                     test::octal(mode_of(target)) + "\nlab.qmx.tmp -> " + points_to +
                                     "\nvictim.txt 20 bytes, mode " + test::octal(mode_of(dir / "victim.txt")) + "\n")
        << points_to;
    fs::remove(dir / "lab.qmx.tmp");
  }
}

// A save through a link (relative, absolute, or a link to a link) replaces
// the file at the end of it and leaves every link as it was.
TEST(SaveTarget, ASaveThroughALinkReplacesTheFileItPointsTo) {
  SaveFolder dir;
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;  // name, text
  };
  const fs::path week3 = dir / "labs/week3.qmx";
  const Case cases[] = {
      {"relative", {{"lab.qmx", "labs/week3.qmx"}}},
      {"absolute", {{"lab.qmx", week3.string()}}},
      {"a link to a link", {{"lab.qmx", "current.qmx"}, {"current.qmx", "labs/week3.qmx"}}},
  };
  const World w = test::one_pc_world();
  for (const Case& c : cases) {
    fs::remove_all(dir.path);
    fs::create_directories(dir / "labs");
    ASSERT_TRUE(save_at(week3, World::create()).ok()) << c.name;
    fs::permissions(week3, fs::perms(0640));
    for (const auto& [name, text] : c.links) fs::create_symlink(text, dir / name);
    std::string expected = listing(dir.path);
    ASSERT_EQ(said(save_at(dir / "lab.qmx", w)), "saved") << c.name;
    EXPECT_TRUE(bytes_of(week3) == saved_bytes(w)) << c.name;
    for (const auto& [name, text] : c.links) EXPECT_EQ(fs::read_symlink(dir / name).string(), text) << c.name;
    std::string after = listing(dir.path);
    const std::string old_size = std::to_string(saved_bytes(World::create()).size()) + " bytes";
    const std::string new_size = std::to_string(saved_bytes(w).size()) + " bytes";
    expected.replace(expected.find(old_size), old_size.size(), new_size);
    EXPECT_EQ(after, expected) << c.name;
  }
}

// The replaced file keeps its permission bits, its owner and its group; a
// new file gets what any new file of the user gets.
TEST(SaveTarget, TheReplacedFileKeepsItsModeAndOwner) {
  SaveFolder dir;
  const fs::path target = dir / "lab.qmx";
  const World w = test::one_pc_world();
  for (unsigned mode : {0600u, 0640u, 0664u, 0700u}) {
    ASSERT_TRUE(save_at(target, World::create()).ok());
    ASSERT_EQ(::chmod(target.c_str(), mode), 0);
    ASSERT_EQ(said(save_at(target, w)), "saved") << test::octal(mode);
    EXPECT_EQ(test::octal(mode_of(target)), test::octal(mode));
    EXPECT_TRUE(bytes_of(target) == saved_bytes(w));
  }
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(target.c_str(), 4321, 4322), 0);
    ASSERT_EQ(said(save_at(target, w)), "saved");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 4322u);
    EXPECT_EQ(test::octal(st.st_mode & 07777), "0700");
  }

  test::put_bytes(dir / "plain.txt", "");
  ASSERT_EQ(said(save_at(dir / "new.qmx", w)), "saved");
  EXPECT_EQ(test::octal(mode_of(dir / "new.qmx")), test::octal(mode_of(dir / "plain.txt")));
}

// A file whose owner took away the write bit (as a hand-out is protected)
// is refused, through a link too, and stays byte for byte as it was.
TEST(SaveTarget, AReadOnlyFileIsRefusedAndLeftAsItWas) {
  SaveFolder dir;
  const fs::path target = dir / "handout.qmx";
  ASSERT_TRUE(save_at(target, World::create()).ok());
  const std::string before = bytes_of(target);
  fs::create_symlink("handout.qmx", dir / "link.qmx");
  const World w = test::one_pc_world();
  for (unsigned mode : {0444u, 0400u, 0555u}) {
    ASSERT_EQ(::chmod(target.c_str(), mode), 0);
    const std::string files = listing(dir.path);
    for (const fs::path& chosen : {target, dir / "link.qmx"}) {
      EXPECT_EQ(said(save_at(chosen, w)), refusal(chosen, "the file is read-only")) << test::octal(mode);
      EXPECT_TRUE(bytes_of(target) == before);
      EXPECT_EQ(listing(dir.path), files);
    }
  }
}

// A folder, named plainly, with a trailing slash, as "." or "..", or
// through a link, is refused before anything is written: no temporary file
// beside it or inside it.
TEST(SaveTarget, AFolderIsRefusedBeforeAnythingIsWritten) {
  SaveFolder dir;
  fs::create_directories(dir / "empty.qmx");
  fs::create_directories(dir / "full");
  test::put_bytes(dir / "full/inside.txt", "x");
  fs::create_symlink("full", dir / "to_full.qmx");
  const std::string files = listing(dir.path);
  const World w = test::one_pc_world();
  const fs::path chosen[] = {
      dir / "empty.qmx", dir / "full", fs::path((dir / "full").string() + "/"), dir / "full/.", dir / "full/..",
      dir / "to_full.qmx",
  };
  for (const fs::path& c : chosen) {
    EXPECT_EQ(said(save_at(c, w)), refusal(c, "it is a folder"));
    EXPECT_EQ(listing(dir.path), files) << c;
  }
  // Nor is anything but a file replaced.
  ASSERT_EQ(::mkfifo((dir / "pipe.qmx").c_str(), 0644), 0);
  EXPECT_EQ(said(save_at(dir / "pipe.qmx", w)), refusal(dir / "pipe.qmx", "it is not a regular file"));
  EXPECT_TRUE(fs::is_fifo(dir / "pipe.qmx"));
}

// The longest names a file may have (255 bytes) save and open again: the
// temporary name is shortened to fit, never inside a letter.
TEST(SaveTarget, NamesUpToTheLongestAFileMayHaveSaveAndOpen) {
  SaveFolder dir;
  std::string accented;
  for (int i = 0; i < 125; ++i) accented += "\xC3\xA9";
  const std::string names[] = {
      std::string(251, 'a') + ".qmx", std::string(248, 'b') + ".qmx", accented + ".qmx", std::string(255, 'c'),
  };
  const World w = test::one_pc_world();
  for (const std::string& name : names) {
    const fs::path target = dir / name;
    for (int round = 0; round < 2; ++round) {
      ASSERT_EQ(said(save_at(target, w)), "saved") << name.size();
      WorkspaceResult<DecodedWorkspace> back = load_workspace(target);
      ASSERT_TRUE(back.ok()) << back.error().text();
      EXPECT_EQ(back->world.devices.size(), 1u);
    }
    EXPECT_EQ(listing(dir.path), name + " " + std::to_string(saved_bytes(w).size()) + " bytes, mode " +
                                     test::octal(mode_of(target)) + "\n");
    fs::remove(target);
  }
}

// Runs `body` in a child process in which `dir` is a small file system of
// its own (tmpfs with `options`); what the body returns comes back. None
// where the machine does not allow it.
std::optional<std::string> on_own_file_system(const fs::path& dir, const char* options,
                                              const std::function<std::string()>& body) {
  int fds[2];
  if (::pipe(fds) != 0) return std::nullopt;
  const pid_t pid = ::fork();
  if (pid < 0) return std::nullopt;
  if (pid == 0) {
    ::close(fds[0]);
    if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", dir.c_str(), "tmpfs", 0, options) != 0)
      ::_exit(3);
    const std::string out = body();
    std::size_t at = 0;
    while (at < out.size()) {
      const ssize_t n = ::write(fds[1], out.data() + at, out.size() - at);
      if (n <= 0) ::_exit(4);
      at += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string out;
  char buf[4096];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return out;
}

// What a refused save said, and whether it left the folder as it found it.
std::string refused_save(const fs::path& dir, const fs::path& target, const World& w, const nlohmann::json& gui) {
  const std::string before = listing(dir);
  const std::string old = bytes_of(target);
  const std::string told = said(save_at(target, w, gui));
  std::string out = told;
  if (listing(dir) != before) out += " | the folder changed: " + listing(dir);
  if (bytes_of(target) != old) out += " | the old file changed";
  return out + "\n";
}

// A full disk and a read-only folder refuse the save with the chosen
// file's name and why, and leave no file that was not there before. Only
// the superuser may give the test a file system of its own; any user may
// take away a folder's write permission from themselves.
TEST(SaveTarget, AFullDiskOrAReadOnlyFolderLeavesNothingBehind) {
  SaveFolder dir;
  const fs::path lab = dir / "lab.qmx";
  const fs::path fresh = dir / "new.qmx";
  const World w = test::one_pc_world();
  if (::geteuid() != 0) {
    ASSERT_TRUE(save_at(lab, World::create()).ok());
    ASSERT_EQ(::chmod(dir.path.c_str(), 0555), 0);
    EXPECT_EQ(refused_save(dir.path, fresh, w, nullptr), refusal(fresh, "Permission denied") + "\n");
    GTEST_SKIP() << "a full disk needs a file system of its own";
  }
  std::mt19937 gen(7);
  std::string letters(600'000, 'a');
  for (char& c : letters) c = static_cast<char>('a' + gen() % 26);
  const nlohmann::json big = letters;

  std::optional<std::string> full = on_own_file_system(dir.path, "size=256k", [&] {
    if (!save_at(lab, World::create())) return std::string("the first save failed\n");
    return refused_save(dir.path, lab, w, big) + refused_save(dir.path, fresh, w, big);
  });
  if (!full) GTEST_SKIP() << "no file system of its own here";
  EXPECT_EQ(*full, refusal(lab, "No space left on device") + "\n" + refusal(fresh, "No space left on device") + "\n");

  std::optional<std::string> read_only = on_own_file_system(dir.path, "size=1m", [&] {
    if (!save_at(lab, World::create())) return std::string("the first save failed\n");
    if (::mount("tmpfs", dir.path.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=1m") != 0)
      return std::string("no remount\n");
    return refused_save(dir.path, lab, w, nullptr) + refused_save(dir.path, fresh, w, nullptr);
  });
  ASSERT_TRUE(read_only);
  EXPECT_EQ(*read_only, refusal(lab, "Read-only file system") + "\n" + refusal(fresh, "Read-only file system") + "\n");
}

}  // namespace
}  // namespace qmx
