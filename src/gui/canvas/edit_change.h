// One undoable edit of the topology or the drawings. Applying a change
// undoes (or redoes) it and yields the change that reverses that again.
#pragma once

#include <map>
#include <utility>
#include <variant>
#include <vector>

#include "gui/drawing/drawings.h"
#include "sim/kernel/canvas_pos.h"
#include "sim/devices/device.h"
#include "sim/kernel/links.h"

namespace qmx {

// A link as the history keeps it: its ends and cable; whether it is up is
// worked out again when it is connected.
struct RecordedLink {
  PortRef a;
  PortRef b;
  CableKind cable;
  friend bool operator==(const RecordedLink&, const RecordedLink&) = default;
};

struct DeviceMove {
  DeviceKey key;
  CanvasPos from;
  CanvasPos to;
  friend bool operator==(const DeviceMove&, const DeviceMove&) = default;
};

struct EditChange;

namespace change {
struct AddedDevices {
  std::vector<DeviceKey> keys;
  friend bool operator==(const AddedDevices&, const AddedDevices&) = default;
};
struct RemovedDevices {
  std::vector<std::pair<DeviceKey, Device>> devices;
  std::vector<RecordedLink> links;
  friend bool operator==(const RemovedDevices&, const RemovedDevices&) = default;
};
struct AddedLink {
  std::vector<RecordedLink> links;
  friend bool operator==(const AddedLink&, const AddedLink&) = default;
};
struct RemovedLink {
  std::vector<RecordedLink> links;
  friend bool operator==(const RemovedLink&, const RemovedLink&) = default;
};
struct MovedDevices {
  std::vector<DeviceMove> moves;
  friend bool operator==(const MovedDevices&, const MovedDevices&) = default;
};
struct Drawings {
  qmx::Drawings before;
  qmx::Drawings after;
  friend bool operator==(const Drawings&, const Drawings&) = default;
};
struct Batch {
  std::vector<EditChange> members;  // in recorded order
};
bool operator==(const Batch& a, const Batch& b);
}  // namespace change

struct EditChange {
  std::variant<change::AddedDevices, change::RemovedDevices, change::AddedLink, change::RemovedLink,
               change::MovedDevices, change::Drawings, change::Batch>
      v;
  friend bool operator==(const EditChange&, const EditChange&) = default;
};

inline bool change::operator==(const Batch& a, const Batch& b) { return a.members == b.members; }

// Old key of a device brought back -> its new key.
using KeyMap = std::map<DeviceKey, DeviceKey>;

DeviceKey remap_key(DeviceKey key, const KeyMap& map);
// Rewrites every device key the change names, nested batches included.
void remap_keys(EditChange& change, const KeyMap& map);

}  // namespace qmx
