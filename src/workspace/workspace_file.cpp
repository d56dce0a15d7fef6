#include "workspace/workspace_file.h"

#include <cstddef>
#include <utility>

#include "base/text.h"

namespace qmx {

namespace {

constexpr std::size_t kShownWarnings = 3;

WorkspaceResult<OpenedFile> settle(WorkspaceResult<DecodedWorkspace> decoded) {
  if (!decoded) return decoded.error();
  OpenedFile out{std::move(decoded->world), std::move(decoded->meta), read_extras(decoded->gui), {}};
  settle_opened_extras(out.extras, out.world);
  // The status line holds one text: the first few warnings joined, the rest
  // counted.
  if (!decoded->world_warnings.empty()) out.warning = join_first(decoded->world_warnings, "; ", kShownWarnings);
  return out;
}

}  // namespace

WorkspaceResult<OpenedFile> open_workspace_file(const std::filesystem::path& path) {
  return settle(load_workspace(path));
}

WorkspaceResult<OpenedFile> open_workspace_bytes(std::string_view bytes) { return settle(decode_workspace(bytes)); }

WorkspaceStatus save_workspace_file(const std::filesystem::path& path, const World& world, const Extras& extras,
                                    std::optional<uint64_t> created, std::optional<uint64_t> now) {
  Result<nlohmann::json> gui = write_extras(extras);
  return save_workspace(path, world, gui ? std::move(gui.value()) : nlohmann::json(), created, now);
}

}  // namespace qmx
