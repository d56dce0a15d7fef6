// What the frame path asks of a device's ports on every frame, kept per
// device: which ports have a cable (so that a switch's flood and the
// after-event neighbour walk visit those few rather than all of a 24-port
// switch's) and each port's short name (so that the notes every frame gets
// copy a name rather than format it). Runtime state that takes no part in
// comparing worlds.
#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sim/devices/device.h"
#include "sim/kernel/keys.h"

namespace qmx {

class PortIndex {
 public:
  PortIndex() = default;
  // A copied world's port lists are other storage: the copy starts empty.
  PortIndex(const PortIndex&) {}
  PortIndex& operator=(const PortIndex&) {
    entries_.clear();
    return *this;
  }
  // A moved world keeps its port lists, and with them what is known.
  PortIndex(PortIndex&&) noexcept = default;
  PortIndex& operator=(PortIndex&&) noexcept = default;
  ~PortIndex() = default;

  // Cabling changed somewhere, a device's ports were rebuilt or its
  // configuration changed: every device's entry is made again when next
  // asked for.
  void changed() { revision_ += 1; }

  // The positions of the device's ports that have a cable, in port order;
  // valid until the next change.
  std::span<const uint16_t> cabled(DeviceKey key, const std::vector<Port>& ports) { return entry(key, ports).cabled; }
  // The port's short name ("Fa0/1"); valid until the next change.
  std::string_view short_name(DeviceKey key, const std::vector<Port>& ports, std::size_t port) {
    const Entry& e = entry(key, ports);
    const uint32_t from = port == 0 ? 0 : e.name_ends[port - 1];
    return std::string_view(e.names).substr(from, e.name_ends[port] - from);
  }

  // The position of each cabled port (as `cabled` lists them) among the
  // device's ports of a network medium (copper, fibre, serial), -1 for a
  // cabled port of another medium; and how many ports of a network medium
  // the device has.
  std::span<const int32_t> cabled_network_positions(DeviceKey key, const std::vector<Port>& ports) {
    return entry(key, ports).network_positions;
  }
  std::size_t network_port_count(DeviceKey key, const std::vector<Port>& ports) {
    return entry(key, ports).network_count;
  }

  // Whether nothing that could change the state of the device's ports
  // without a cable (cabling, its ports, any configuration) changed since
  // `mark_logged` was last told of it; the after-event interface check then
  // needs to look only at the cabled ones.
  bool logged_and_unchanged(DeviceKey key, const std::vector<Port>& ports) {
    const Entry& e = entry(key, ports);
    return e.logged_revision == revision_;
  }
  void mark_logged(DeviceKey key, const std::vector<Port>& ports) {
    entry(key, ports);
    entries_[key.idx].logged_revision = revision_;
  }

  friend bool operator==(const PortIndex&, const PortIndex&) { return true; }

 private:
  // An entry holds for the device it was made for: its key, the storage and
  // length of its port list (ports are rebuilt only as a new list) and the
  // revision of the moment.
  struct Entry {
    uint32_t version = 0;
    const Port* ports = nullptr;
    std::size_t count = 0;
    uint64_t revision = 0;
    std::vector<uint16_t> cabled;
    std::string names;
    std::vector<uint32_t> name_ends;
    std::vector<int32_t> network_positions;
    std::size_t network_count = 0;
    // The revision at which the device's interfaces were last logged in
    // full; 0 for none.
    uint64_t logged_revision = 0;
  };
  const Entry& entry(DeviceKey key, const std::vector<Port>& ports) {
    if (key.idx < entries_.size()) {
      const Entry& e = entries_[key.idx];
      if (e.version == key.version && e.ports == ports.data() && e.count == ports.size() &&
          e.revision == revision_) {
#ifndef NDEBUG
        check(e, ports);
#endif
        return e;
      }
    }
    return refresh(key, ports);
  }
  const Entry& refresh(DeviceKey key, const std::vector<Port>& ports);
  static void fill(Entry& e, const std::vector<Port>& ports);
  // Stops the program when a kept entry differs from the ports: a change of
  // cabling or ports that did not say so.
  static void check(const Entry& e, const std::vector<Port>& ports);

  // By device slot; a deque, so that an entry stays where it is while others
  // are added.
  std::deque<Entry> entries_;
  uint64_t revision_ = 1;
};

}  // namespace qmx
