#include "workspace/workspace_file.h"

#include <utility>

namespace qmx {

namespace {

WorkspaceResult<OpenedFile> settle(WorkspaceResult<DecodedWorkspace> decoded) {
  if (!decoded) return decoded.error();
  OpenedFile out{std::move(decoded->world), std::move(decoded->meta), read_extras(decoded->gui), {}};
  settle_opened_extras(out.extras, out.world);
  // The status line holds one text: the warnings joined.
  for (const std::string& w : decoded->world_warnings)
    out.warning = out.warning ? *out.warning + "; " + w : w;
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
