// Open and Save as the application does them: the archive plus the GUI's
// extras (the defaults, silently, when they do not read) settled as opening
// requires.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "sim/kernel/world.h"
#include "workspace/archive.h"
#include "workspace/gui_records.h"

namespace qmx {

struct OpenedFile {
  World world;
  Meta meta;
  Extras extras;                       // rectangles already shapes, locations places, zoom above 0
  std::optional<std::string> warning;  // the status text for world data that was read but ignored
};

WorkspaceResult<OpenedFile> open_workspace_file(const std::filesystem::path& path);
WorkspaceResult<OpenedFile> open_workspace_bytes(std::string_view bytes);

// Extras that cannot be turned into JSON are saved as null rather than
// costing the user the network.
WorkspaceStatus save_workspace_file(const std::filesystem::path& path, const World& world, const Extras& extras,
                                    std::optional<uint64_t> created, std::optional<uint64_t> now = std::nullopt);

}  // namespace qmx
