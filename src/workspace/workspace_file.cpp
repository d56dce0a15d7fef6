#include "workspace/workspace_file.h"

#include <cstddef>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "base/text.h"

namespace qmx {

namespace {

constexpr std::size_t kShownWarnings = 3;

WorkspaceResult<OpenedFile> settle(WorkspaceResult<DecodedWorkspace> decoded) {
  if (!decoded) return decoded.error();
  std::vector<std::string> warnings;
  Extras extras;
  // A workspace without "gui.json" simply has none of it. One that does not
  // read opens without it all the same, but says so: the next save would
  // replace what the file still holds. It comes first, so the status line
  // never counts it among the rest.
  if (!decoded->gui.is_null()) {
    Result<Extras> read = read_extras_strict(decoded->gui);
    if (read)
      extras = std::move(read.value());
    else
      warnings.push_back(std::string(kGuiUnreadWarning) + read.error());
  }
  OpenedFile out{std::move(decoded->world), std::move(decoded->meta), std::move(extras), {}};
  settle_opened_extras(out.extras, out.world);
  for (std::string& w : decoded->world_warnings) warnings.push_back(std::move(w));
  // The status line holds one text: the first few warnings joined, the rest
  // counted.
  if (!warnings.empty()) out.warning = join_first(warnings, "; ", kShownWarnings);
  return out;
}

}  // namespace

// Settling the extras allocates too; an open that runs out of memory at any
// step is refused as a whole.
WorkspaceResult<OpenedFile> open_workspace_file(const std::filesystem::path& path) {
  try {
    return settle(load_workspace(path));
  } catch (const std::bad_alloc&) {
    return WorkspaceError::out_of_memory();
  }
}

WorkspaceResult<OpenedFile> open_workspace_bytes(std::string_view bytes) {
  try {
    return settle(decode_workspace(bytes));
  } catch (const std::bad_alloc&) {
    return WorkspaceError::out_of_memory();
  }
}

WorkspaceStatus save_workspace_file(const std::filesystem::path& path, const World& world, const Extras& extras,
                                    std::optional<uint64_t> created, std::optional<uint64_t> now) {
  Result<nlohmann::json> gui = write_extras(extras);
  return save_workspace(path, world, gui ? std::move(gui.value()) : nlohmann::json(), created, now);
}

}  // namespace qmx
