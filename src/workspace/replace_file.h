// How a save puts its file on the disk, apart from what the file holds: the
// bytes go into a temporary file of the save's own, created beside the file
// the chosen path names (through any symbolic link), and that file is
// renamed over it once it is whole and flushed. The replaced file keeps its
// permissions and group; a target that is a folder or that its owner made
// read-only is refused before anything is written. Every message names the
// path the user chose.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "workspace/workspace_error.h"

namespace qmx {

// The first name a save tries for its temporary file: "network.qmx" ->
// "network.qmx.tmp", "lab" -> "lab.qmx.tmp", "a.b.c" -> "a.b.qmx.tmp",
// ".qmx" -> ".qmx.qmx.tmp"; in the target's folder. A name that would pass
// the 255 bytes a file name may have is shortened before ".qmx.tmp".
std::filesystem::path temp_path_for(const std::filesystem::path& target);

// The steps of a replacement, as a test sees them through ReplaceSeam: each
// name tried for the temporary file, the flush of the file, the rename, the
// flush of the folder.
enum class ReplaceStep : uint8_t { Create, SyncFile, Rename, SyncFolder };

// Called just before each step with the path it works on. Only tests set it.
struct ReplaceSeam {
  std::function<void(ReplaceStep, const std::filesystem::path&)> before;
};
// Installs `seam` for as long as the returned value lives.
class ScopedReplaceSeam {
 public:
  explicit ScopedReplaceSeam(ReplaceSeam seam);
  ~ScopedReplaceSeam();
  ScopedReplaceSeam(const ScopedReplaceSeam&) = delete;
  ScopedReplaceSeam& operator=(const ScopedReplaceSeam&) = delete;
};

class FileReplacement {
 public:
  // Checks the target and creates the temporary file. Nothing is created
  // when the target is refused.
  static WorkspaceResult<FileReplacement> begin(const std::filesystem::path& chosen);

  FileReplacement(FileReplacement&& other) noexcept;
  FileReplacement& operator=(FileReplacement&&) = delete;
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  // Takes away a temporary file that was never committed.
  ~FileReplacement();

  // Writes go on after the first failure without effect; commit tells it.
  void append(std::string_view bytes);
  // Writes over bytes already appended.
  void write_at(std::size_t at, std::string_view bytes);

  // Flushes the file, gives it the replaced file's mode, renames it over the
  // target and flushes the folder. On failure the temporary file is taken
  // away, unless only the rename failed: then it stays, whole, and the
  // message says where.
  WorkspaceStatus commit();

  const std::filesystem::path& temp_path() const { return temp_; }

 private:
  FileReplacement(std::filesystem::path chosen, std::filesystem::path target, std::filesystem::path temp,
                  std::FILE* f, mode_t mode, std::optional<uid_t> owner, std::optional<gid_t> group);
  WorkspaceError failed(int err) const;
  void note_failure();
  void abandon();

  std::filesystem::path chosen_;  // as the user named it, for the messages
  std::filesystem::path target_;  // the file replaced: `chosen_` with its links followed
  std::filesystem::path temp_;
  std::FILE* f_ = nullptr;
  mode_t mode_ = 0;
  std::optional<uid_t> owner_;  // of the replaced file; none for a new one
  std::optional<gid_t> group_;
  int errno_ = 0;
  bool committed_ = false;
};

}  // namespace qmx
