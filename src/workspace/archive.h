// The workspace file: a zip archive of "meta.json", "world.json" and
// "gui.json". Saving writes the archive into a temporary file beside the
// target as it is made (replace_file.h), each entry deflated piece by piece
// as its text is printed, and renames that over the target once it is
// whole, so a failed save never leaves a half-written workspace. Opening checks the
// format version before it reads the world, reads the world (which checks
// every saved index against its table) and repairs it with World::after_load.
// "gui.json" is only a JSON value here; its records are in gui_records.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "record/in.h"
#include "record/out.h"
#include "sim/kernel/world.h"
#include "workspace/meta.h"
#include "workspace/workspace_error.h"

namespace qmx {

// The bounds of a workspace file. Opening refuses what passes one, before it
// reads it, and saving refuses to write it, before it touches the target: so
// that every file a save writes opens again, and no open or save of a
// damaged or hostile file takes more than a gigabyte.
// - The file: a larger one is refused by its size, before it is read.
inline constexpr std::size_t kMaxFileBytes = std::size_t{256} << 20;
// - Each entry, unpacked.
inline constexpr std::size_t kMaxEntryBytes = std::size_t{256} << 20;
// - The three entries together, unpacked.
inline constexpr std::size_t kMaxUnpackedBytes = std::size_t{384} << 20;
// - The values of each entry (rec::kMaxValues), each text in it
//   (rec::kMaxStringBytes), and what "gui.json" keeps as a value tree, the
//   activity (rec::kMaxKeptValues).
// A "gui.json" past a bound does not cost the network: the open passes it
// over and says why.

struct DecodedWorkspace {
  World world;  // already repaired by World::after_load
  Meta meta;
  nlohmann::json gui;  // null when the archive has no "gui.json", or when a reader took it
  std::optional<std::string> gui_passed_over;  // why a "gui.json" past a bound was not read
  std::vector<std::string> world_warnings;  // what was read but ignored, one status text each
};

// The system clock in whole Unix seconds; 0 before 1970.
uint64_t unix_now();

// The complete archive. `created` is the "created" of the workspace as it was
// opened (none: a new workspace, created now); `now` overrides the clock.
WorkspaceResult<std::string> encode_workspace(const World& world, const nlohmann::json& gui,
                                              std::optional<uint64_t> created,
                                              std::optional<uint64_t> now = std::nullopt);
// The same with "gui.json" printed by `print` into a file-form writer, which
// hands its text on to be deflated as it grows: no entry's whole text is
// ever held, nor a value tree of it.
struct GuiPrinter {
  std::function<Status(rec::Out& out)> print;
};
WorkspaceResult<std::string> encode_workspace(const World& world, const GuiPrinter& gui,
                                              std::optional<uint64_t> created,
                                              std::optional<uint64_t> now = std::nullopt);

// Why a save of `world` with "gui.json" printed by `gui` would be refused,
// found as encode_workspace finds it but with each text counted and dropped
// as it is written: none when it would save. An open decides with it whether
// what it built can be saved again.
struct SaveRefusal {
  bool world_fits = false;  // the world alone would save: the GUI's data is what does not
  std::string why;          // as the save would say it, after "nothing was saved: "
};
std::optional<SaveRefusal> save_refusal(const World& world, const GuiPrinter& gui);

// Writes the archive through the temporary file. On failure the target is
// untouched; a refused or failed write takes the temporary file away, and
// one that fails only to be renamed over the target leaves it whole.
WorkspaceStatus save_workspace(const std::filesystem::path& target, const World& world, const nlohmann::json& gui,
                               std::optional<uint64_t> created, std::optional<uint64_t> now = std::nullopt);
WorkspaceStatus save_workspace(const std::filesystem::path& target, const World& world, const GuiPrinter& gui,
                               std::optional<uint64_t> created, std::optional<uint64_t> now = std::nullopt);

// Reads "gui.json" straight from its document (by the value tree's rules)
// in place of building DecodedWorkspace::gui, while the open goes on.
using GuiReader = std::function<void(rec::In& gui)>;

WorkspaceResult<DecodedWorkspace> decode_workspace(std::string_view bytes, const GuiReader& read_gui = {});

// The whole file into memory (Io on failure), then decode_workspace.
WorkspaceResult<std::string> read_workspace_bytes(const std::filesystem::path& path);
WorkspaceResult<DecodedWorkspace> load_workspace(const std::filesystem::path& path);

}  // namespace qmx
