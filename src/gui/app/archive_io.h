// The file commands' access to real workspace files.
#pragma once

#include "gui/app/workspace_io.h"

namespace qmx {

class ArchiveIo final : public WorkspaceIo {
 public:
  Result<OpenedWorkspace> open(const std::filesystem::path& path) override;
  Status save(const std::filesystem::path& path, const World& world, const Extras& extras,
              std::optional<uint64_t> created) override;
};

}  // namespace qmx
