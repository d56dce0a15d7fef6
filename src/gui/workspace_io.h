// What the file commands need from the outside: the workspace archive and
// the native file dialogs. Both sit behind interfaces so the commands' flow
// is tested with fakes and the frame never touches a file itself.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "base/result.h"
#include "gui/canvas/drawings.h"
#include "sim/world.h"

namespace qmx {

// A workspace as read back from its file.
struct OpenedWorkspace {
  World world;
  std::optional<uint64_t> created;  // the meta record's "created" time, Unix seconds
  // The GUI record: notes, shapes and the canvas view as the file holds them.
  Drawings drawings = {};
  Point pan = {};
  float zoom = 1.0f;
};

class WorkspaceIo {
 public:
  virtual ~WorkspaceIo() = default;
  // The error text is the one shown after "Could not open file: ".
  virtual Result<OpenedWorkspace> open(const std::filesystem::path& path) = 0;
  // `created` is none for a network that was not opened from a file; the
  // error text is the one shown after "Could not save: ".
  virtual Status save(const std::filesystem::path& path, const World& world,
                      std::optional<uint64_t> created) = 0;
};

// Until the archive code exists, opening and saving say so plainly.
class NoArchiveIo final : public WorkspaceIo {
 public:
  Result<OpenedWorkspace> open(const std::filesystem::path&) override {
    return make_error("workspace files cannot be read by this build yet");
  }
  Status save(const std::filesystem::path&, const World&, std::optional<uint64_t>) override {
    return make_error("workspace files cannot be written by this build yet");
  }
};

// The native dialogs, each with the one filter "Network file" (*.qmx).
// None means the dialog was cancelled.
class FileDialog {
 public:
  virtual ~FileDialog() = default;
  virtual std::optional<std::filesystem::path> choose_open() = 0;
  virtual std::optional<std::filesystem::path> choose_save(std::string_view proposed_name) = 0;
};

}  // namespace qmx
