// What the file commands need from the outside: the workspace archive and
// the native file dialogs. Both sit behind interfaces so the commands' flow
// is tested with fakes and the frame never touches a file itself.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "sim/kernel/world.h"
#include "workspace/gui_records.h"

namespace qmx {

// A workspace as read back from its file.
struct OpenedWorkspace {
  World world;
  std::optional<uint64_t> created;  // the meta record's "created" time, Unix seconds
  Extras extras;                    // already settled: rectangles are shapes, locations places
  // Set when some GUI data could not be read (it is kept for the next
  // save): the status text to show.
  std::optional<std::string> warning;
};

class WorkspaceIo {
 public:
  virtual ~WorkspaceIo() = default;
  // The error text is the one shown after "Could not open file: ".
  virtual Result<OpenedWorkspace> open(const std::filesystem::path& path) = 0;
  // `created` is none for a network that was not opened from a file; the
  // error text is the one shown after "Could not save: ".
  virtual Status save(const std::filesystem::path& path, const World& world, const Extras& extras,
                      std::optional<uint64_t> created) = 0;
};

// The native dialogs, each with the one filter "Network file" (*.qmx).
// None means the dialog was cancelled.
class FileDialog {
 public:
  virtual ~FileDialog() = default;
  virtual std::optional<std::filesystem::path> choose_open() = 0;
  virtual std::optional<std::filesystem::path> choose_save(std::string_view proposed_name) = 0;
  // The save dialog of File > Export image, with the one filter "PNG image"
  // (*.png). A dialog that cannot offer it answers as if cancelled.
  virtual std::optional<std::filesystem::path> choose_save_image(std::string_view) { return std::nullopt; }
};

}  // namespace qmx
