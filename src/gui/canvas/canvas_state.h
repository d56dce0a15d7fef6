// The canvas's state kept in the App between frames: the clipboard, the
// undo history, the port-menu request, the rubber band and the Workspace
// List's new-link form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gui/canvas/device_copy.h"
#include "gui/drawing/drawings.h"
#include "gui/canvas/edit_change.h"
#include "gui/chrome/palette_model.h"

namespace qmx {

// A link among copied devices: positions in the clipboard's device list.
struct ClipboardLink {
  std::size_t a = 0, a_port = 0;
  std::size_t b = 0, b_port = 0;
  CableKind cable;
  friend bool operator==(const ClipboardLink&, const ClipboardLink&) = default;
};

struct Clipboard {
  std::vector<DeviceSnapshot> devices;
  std::vector<ClipboardLink> links;
  std::vector<Note> notes;
  std::vector<Shape> shapes;
  uint32_t paste_count = 0;
  friend bool operator==(const Clipboard&, const Clipboard&) = default;
};

inline constexpr std::size_t kUndoLimit = 200;

struct EditHistory {
  std::vector<EditChange> undo_stack;  // newest last
  std::vector<EditChange> redo_stack;
  std::vector<EditChange> journal;  // recorded since the last commit
  std::optional<Drawings> last_drawings;
  std::optional<std::vector<std::pair<DeviceKey, CanvasPos>>> drag_origins;
};

struct PortMenuRequest {
  DeviceKey dev;
  Point at;  // screen position of the click
  friend bool operator==(const PortMenuRequest&, const PortMenuRequest&) = default;
};

struct Band {
  bool active = false;
  Point start;  // canvas units
};

struct NewLinkForm {
  CableChoice cable_choice = CableChoice::Automatic;
  std::optional<DeviceKey> from_device;
  std::optional<PortRef> from_port;
  std::optional<DeviceKey> to_device;
  std::optional<PortRef> to_port;
  std::optional<std::string> error_text;
  friend bool operator==(const NewLinkForm&, const NewLinkForm&) = default;
};

}  // namespace qmx
