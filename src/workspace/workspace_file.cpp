#include "workspace/workspace_file.h"

#include <cstddef>
#include <new>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/text.h"

namespace qmx {

namespace {

constexpr std::size_t kShownWarnings = 3;

// "gui.json" read straight from its document into the extras, as the open
// goes: none for JSON null, which holds no extras and says nothing.
struct GuiRead {
  std::optional<Result<Extras>> extras;
  GuiReader reader() {
    return [this](rec::In& gui) {
      if (gui.kind() != rec::Kind::Null) extras = read_extras_strict(gui);
    };
  }
};

GuiPrinter extras_printer(const Extras& extras) {
  return GuiPrinter{[&extras](rec::Out& out) { return print_extras(extras, out); }};
}

std::string unsaveable(const std::string& why) { return "it could not be saved again: " + why; }

WorkspaceResult<OpenedFile> settle(WorkspaceResult<DecodedWorkspace> decoded, GuiRead& gui) {
  if (!decoded) return decoded.error();
  std::vector<std::string> warnings;
  Extras extras;
  // A workspace without "gui.json" simply has none of it. One that does not
  // read, or is past a bound, opens without it all the same, but says so:
  // the next save would replace what the file still holds. It comes first,
  // so the status line never counts it among the rest.
  if (decoded->gui_passed_over) {
    warnings.push_back(std::string(kGuiUnreadWarning) + *decoded->gui_passed_over);
  } else if (gui.extras) {
    if (*gui.extras)
      extras = std::move(gui.extras->value());
    else
      warnings.push_back(std::string(kGuiUnreadWarning) + gui.extras->error());
  }
  OpenedFile out{std::move(decoded->world), std::move(decoded->meta), std::move(extras), {}};
  // The places the old location names become are the GUI data's too: kept
  // aside, so that the network can open without them.
  std::optional<Places> places_read;
  if (!out.extras.locations.empty()) places_read = out.world.places;
  settle_opened_extras(out.extras, out.world);
  // No file opens that cannot be saved again, which would cost every change
  // made to it. What the save would refuse is the GUI's data (old rectangles
  // become shapes of more values, old locations places of the world): the
  // network opens without it and says so. A world that cannot be saved even
  // alone is refused.
  if (std::optional<SaveRefusal> refusal = save_refusal(out.world, extras_printer(out.extras))) {
    if (!refusal->world_fits && !places_read) return WorkspaceError::damaged(unsaveable(refusal->why));
    if (places_read) out.world.places = std::move(*places_read);
    out.extras = Extras{};
    settle_opened_extras(out.extras, out.world);
    if (std::optional<SaveRefusal> alone = save_refusal(out.world, extras_printer(out.extras)))
      return WorkspaceError::damaged(unsaveable(alone->why));
    std::string warning = std::string(kGuiUnreadWarning) + "with them the workspace could not be saved again: " +
                          refusal->why;
    if (!warnings.empty() && warnings.front().rfind(kGuiUnreadWarning, 0) == 0)
      warnings.front() = std::move(warning);
    else
      warnings.insert(warnings.begin(), std::move(warning));
  }
  for (std::string& w : decoded->world_warnings) warnings.push_back(std::move(w));
  // The status line holds one text: the first few warnings joined, the rest
  // counted.
  if (!warnings.empty()) out.warning = join_first(warnings, "; ", kShownWarnings);
  return out;
}

WorkspaceResult<OpenedFile> open_bytes(std::string_view bytes) {
  GuiRead gui;
  return settle(decode_workspace(bytes, gui.reader()), gui);
}

}  // namespace

// Settling the extras allocates too; an open that runs out of memory at any
// step is refused as a whole.
WorkspaceResult<OpenedFile> open_workspace_file(const std::filesystem::path& path) {
  try {
    WorkspaceResult<std::string> bytes = read_workspace_bytes(path);
    if (!bytes) return bytes.error();
    return open_bytes(bytes.value());
  } catch (const std::bad_alloc&) {
    return WorkspaceError::out_of_memory();
  }
}

WorkspaceResult<OpenedFile> open_workspace_bytes(std::string_view bytes) {
  try {
    return open_bytes(bytes);
  } catch (const std::bad_alloc&) {
    return WorkspaceError::out_of_memory();
  }
}

// "gui.json" is printed straight from the extras. An activity an open
// would not keep is refused here, before any file is touched.
WorkspaceStatus save_workspace_file(const std::filesystem::path& path, const World& world, const Extras& extras,
                                    std::optional<uint64_t> created, std::optional<uint64_t> now) {
  if (extras.activity && extras.activity->values() > rec::kMaxKeptValues)
    return WorkspaceError::io("nothing was saved: the activity would hold more than " +
                              std::to_string(rec::kMaxKeptValues) + " values");
  bool unprintable = false;
  const GuiPrinter gui{[&](rec::Out& out) {
    Status st = print_extras(extras, out);
    unprintable = !st;
    return st;
  }};
  WorkspaceStatus saved = save_workspace(path, world, gui, created, now);
  if (saved || !unprintable) return saved;
  return save_workspace(
      path, world, GuiPrinter{[](rec::Out& out) {
        out.null();
        return Status{};
      }},
      created, now);
}

}  // namespace qmx
