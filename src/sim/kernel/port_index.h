// What the frame path asks of a device's ports on every frame, kept per
// device: which ports have a cable (so that a switch's flood and the
// after-event neighbour walk visit those few rather than all of a 24-port
// switch's) and each port's short name (so that the notes every frame gets
// copy a name rather than format it). Runtime state that takes no part in
// comparing worlds.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "sim/devices/device.h"
#include "sim/kernel/keys.h"

namespace qmx {

class PortIndex {
  struct Entry;

 public:
  PortIndex() = default;
  // A copied world's port lists are other storage: the copy starts empty.
  PortIndex(const PortIndex&) {}
  PortIndex& operator=(const PortIndex&) {
    blocks_.clear();
    return *this;
  }
  // A moved world keeps its port lists, and with them what is known.
  PortIndex(PortIndex&&) noexcept = default;
  PortIndex& operator=(PortIndex&&) noexcept = default;
  ~PortIndex() = default;

  // Cabling changed somewhere, a link came up or went down, a device's
  // ports were rebuilt or its configuration changed: every device's entry
  // is made again when next asked for.
  void changed() {
    if (++revision_ == 0) wrapped();
  }

  // What is kept of one device's ports; valid until the next change.
  class View {
   public:
    // The positions of the ports that have a cable, in port order.
    std::span<const uint32_t> cabled() const { return {e_->cabled(), e_->cabled_count}; }
    // The port's short name ("Fa0/1").
    std::string_view short_name(std::size_t port) const {
      const uint32_t* ends = e_->name_ends();
      const uint32_t from = port == 0 ? 0 : ends[port - 1];
      return {e_->names() + from, ends[port] - from};
    }
    // The position of each cabled port (as `cabled` lists them) among the
    // device's ports of a network medium (copper, fibre, serial), -1 for a
    // cabled port of another medium; and how many ports of a network medium
    // the device has.
    std::span<const int32_t> cabled_network_positions() const { return {e_->network_positions(), e_->cabled_count}; }
    std::size_t network_port_count() const { return e_->network_count; }
    // Whether nothing that could change the state of the device's ports
    // without a cable (cabling, its ports, any configuration) changed since
    // `mark_logged` was last told of it; the after-event interface check
    // then needs to look only at the cabled ones.
    bool logged_and_unchanged() const { return e_->logged_revision == e_->revision; }
    // Whether nothing changed since `mark_duplex_checked` was last told of
    // the device: its duplex mismatches are then as last found.
    bool duplex_unchanged() const { return e_->duplex_revision == e_->revision; }
    // What a switch's flood has worked out of the cabled port at position
    // `i` (as `cabled` lists them) since the last change: 0 for nothing
    // yet, else 1 + whether the port is a trunk while its link is up. Trunk
    // negotiation reads the far end's port and VTP domain, cold lines in a
    // big lab, and depends only on cabling and configuration.
    uint32_t& trunk_memo(std::size_t i) const { return e_->memo()[i]; }

   private:
    friend class PortIndex;
    explicit View(Entry& e) : e_(&e) {}
    Entry* e_;
  };

  View view(DeviceKey key, const std::vector<Port>& ports) { return View(entry(key, ports)); }
  std::span<const uint32_t> cabled(DeviceKey key, const std::vector<Port>& ports) { return view(key, ports).cabled(); }
  std::string_view short_name(DeviceKey key, const std::vector<Port>& ports, std::size_t port) {
    return view(key, ports).short_name(port);
  }
  void mark_logged(DeviceKey key, const std::vector<Port>& ports) { entry(key, ports).logged_revision = revision_; }
  void mark_duplex_checked(DeviceKey key, const std::vector<Port>& ports) {
    entry(key, ports).duplex_revision = revision_;
  }

  friend bool operator==(const PortIndex&, const PortIndex&) { return true; }

 private:
  // An entry holds for the device it was made for: its key, the storage and
  // length of its port list (ports are rebuilt only as a new list) and the
  // revision of the moment. One cache line, with its lists in one block: in a
  // big lab a device's entry is cold at every frame, so a block as small as
  // a host's (one cabled port, a few ports in all) lies in the line itself,
  // and a larger one in storage of its own after it.
  struct alignas(64) Entry {
    Entry() = default;
    // An entry stays where it was made: its block never moves, and a
    // world's copy starts with none.
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    ~Entry() { release(); }

    const Port* ports = nullptr;
    // In 32-bit words: the network positions of the cabled ports, the end
    // of each port's name, the cabled ports, the flood's trunk memo of each,
    // then the names' text.
    union {
      uint32_t local[8] = {};
      uint32_t* heap;
    };
    uint32_t revision = 0;
    // The revisions at which the device's interfaces were last logged in
    // full and its duplex mismatches last looked for; 0 for none.
    uint32_t logged_revision = 0;
    uint32_t duplex_revision = 0;
    uint32_t version = 0;
    // Ports come from the catalogue's models, a few dozen at most.
    uint16_t count = 0;
    uint16_t network_count = 0;
    uint16_t cabled_count = 0;
    // Whether the block is `heap` rather than `local`.
    bool on_heap = false;

    // Makes the block room for `words` words, zeroed.
    uint32_t* make_block(std::size_t words);
    void release() {
      if (on_heap) delete[] heap;
      on_heap = false;
    }
    uint32_t* block() { return on_heap ? heap : local; }
    const uint32_t* block() const { return on_heap ? heap : local; }
    const int32_t* network_positions() const { return reinterpret_cast<const int32_t*>(block()); }
    const uint32_t* name_ends() const { return block() + cabled_count; }
    const uint32_t* cabled() const { return block() + cabled_count + count; }
    uint32_t* memo() { return block() + 2 * cabled_count + count; }
    const char* names() const { return reinterpret_cast<const char*>(block() + 3 * cabled_count + count); }
  };
  static_assert(sizeof(Entry) == 64);

  Entry& entry(DeviceKey key, const std::vector<Port>& ports) {
    if (key.idx < blocks_.size() * kBlockEntries) {
      Entry& e = blocks_[key.idx / kBlockEntries][key.idx % kBlockEntries];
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
  Entry& refresh(DeviceKey key, const std::vector<Port>& ports);
  static void fill(Entry& e, const std::vector<Port>& ports);
  // Stops the program when a kept entry differs from the ports: a change of
  // cabling or ports that did not say so.
  static void check(const Entry& e, const std::vector<Port>& ports);
  // After 2^32 changes: no entry may match a revision of the last round.
  void wrapped();

  // By device slot, in blocks of kBlockEntries, so that an entry stays where
  // it is while others are added, and a moved index (a moved world) holds
  // the same blocks without allocating: a move must not fail.
  static constexpr std::size_t kBlockEntries = 16;
  std::vector<std::unique_ptr<Entry[]>> blocks_;
  uint32_t revision_ = 1;
};

}  // namespace qmx
