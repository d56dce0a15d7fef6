// What the canvas has selected: devices by key, notes and shapes by index.
// Stale members may stay in the sets; every reader skips them.
#pragma once

#include <cstddef>
#include <set>
#include <variant>

#include "sim/kernel/keys.h"

namespace qmx {

namespace sel {
struct Device {
  DeviceKey key;
  friend bool operator==(const Device&, const Device&) = default;
};
struct Note {
  std::size_t index = 0;
  friend bool operator==(const Note&, const Note&) = default;
};
struct Shape {
  std::size_t index = 0;
  friend bool operator==(const Shape&, const Shape&) = default;
};
}  // namespace sel

using SelectionItem = std::variant<sel::Device, sel::Note, sel::Shape>;

struct Selection {
  std::set<DeviceKey> devices;  // by slot index, then version
  std::set<std::size_t> notes;
  std::set<std::size_t> shapes;

  bool empty() const { return devices.empty() && notes.empty() && shapes.empty(); }
  void clear() {
    devices.clear();
    notes.clear();
    shapes.clear();
  }
  // Members counted as they stand, stale ones included.
  std::size_t size() const { return devices.size() + notes.size() + shapes.size(); }
  bool contains(const SelectionItem& item) const;
  void insert(const SelectionItem& item);
  // Removed when selected, added otherwise.
  void toggle(const SelectionItem& item);
  friend bool operator==(const Selection&, const Selection&) = default;
};

}  // namespace qmx
