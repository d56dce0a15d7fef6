#include "gui/app/archive_io.h"

#include <utility>

#include "workspace/workspace_file.h"

namespace qmx {

Result<OpenedWorkspace> ArchiveIo::open(const std::filesystem::path& path) {
  WorkspaceResult<OpenedFile> opened = open_workspace_file(path);
  if (!opened) return make_error(opened.error().text());
  return OpenedWorkspace{std::move(opened->world), opened->meta.created, std::move(opened->extras),
                         std::move(opened->warning)};
}

Status ArchiveIo::save(const std::filesystem::path& path, const World& world, const Extras& extras,
                       std::optional<uint64_t> created) {
  WorkspaceStatus saved = save_workspace_file(path, world, extras, created);
  if (!saved) return make_error(saved.error().text());
  return {};
}

}  // namespace qmx
