// Open and Save as the application does them: the archive plus the GUI's
// extras settled as opening requires (the defaults, with a warning, when
// they do not read).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "sim/kernel/world.h"
#include "workspace/archive.h"
#include "workspace/gui_records.h"

namespace qmx {

// The start of the warning for a "gui.json" that does not read; the
// reader's message follows.
inline constexpr std::string_view kGuiUnreadWarning =
    "the notes, drawings, scenario PDUs and activity could not be read and are not shown: ";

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
