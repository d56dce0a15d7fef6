// Events: everything that happens in the simulation is one entry of the
// world's queue, ordered by due time and then by the sequence number given
// when it was scheduled, so equal times run first-in first-out.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "pdu/frame.h"
#include "pdu/ipv4.h"
#include "pdu/ipv6.h"
#include "sim/keys.h"
#include "sim/links.h"
#include "sim/timers.h"

namespace qmx {

namespace ev {
// A protocol timer of one device, void once the device's epoch moved on.
struct DeviceTimer {
  TimerKind timer;
  DeviceKey device;
  uint32_t epoch = 0;
  friend bool operator==(const DeviceTimer&, const DeviceTimer&) = default;
};
// The next step or the time-out of a job, void once the job's epoch moved on.
struct JobStep {
  JobKey job;
  uint32_t epoch = 0;
  friend bool operator==(const JobStep&, const JobStep&) = default;
};
// A packet a device sent to itself, handed to its own local delivery.
struct Ipv4Local {
  DeviceKey device;
  Ipv4Packet packet;
  friend bool operator==(const Ipv4Local&, const Ipv4Local&) = default;
};
struct Ipv6Local {
  DeviceKey device;
  Ipv6Packet packet;
  friend bool operator==(const Ipv6Local&, const Ipv6Local&) = default;
};
// A port's link came up or went down, or its cable was removed while up.
struct PortChange {
  PortRef port;
  friend bool operator==(const PortChange&, const PortChange&) = default;
};
// A frame reaches the far end of a cable.
struct FrameArrival {
  Frame frame;
  PortRef to;
  PortRef from;
  LinkKey link;
  uint64_t sent_at = 0;
  friend bool operator==(const FrameArrival&, const FrameArrival&) = default;
};
}  // namespace ev

using EventKind = std::variant<ev::DeviceTimer, ev::JobStep, ev::Ipv4Local, ev::Ipv6Local, ev::PortChange,
                               ev::FrameArrival>;
inline constexpr std::array<std::string_view, 6> kEventKindNames{"DeviceTimer", "JobStep",    "Ipv4Local",
                                                                 "Ipv6Local",   "PortChange", "FrameArrival"};
constexpr const auto& variant_names(const EventKind&) { return kEventKindNames; }

struct Event {
  uint64_t time = 0;
  uint64_t seq = 0;
  EventKind kind;
  friend bool operator==(const Event&, const Event&) = default;
};

// A min-heap on (time, seq). The heap itself holds only the two numbers and
// a slot index; the event bodies stay put in slabs, so sifting moves 24-byte
// entries instead of frames. Device timers, the bulk of all events, live in a
// slab of their own whose entries are small enough to stay in cache. The heap
// array's order is the queue's storage order, which the canvas sees through
// the frames in flight.
class EventQueue {
 public:
  void push(Event event);
  std::optional<Event> pop();
  // A copy of the earliest event, without taking it out.
  std::optional<Event> peek() const;
  // Only the due time of the earliest event: what the stepping loops ask.
  std::optional<uint64_t> peek_time() const {
    if (heap_.empty()) return std::nullopt;
    return heap_[0].time;
  }

  std::size_t size() const { return heap_.size(); }
  bool empty() const { return heap_.empty(); }
  // How many of the queued events are frames in flight; kept as a count so
  // that every transmission can ask it.
  std::size_t frame_arrivals() const { return frame_arrivals_; }

  // Visits every queued event in storage order: fn(time, seq, kind).
  template <typename Fn>
  void for_each(Fn&& fn) const {
    for (const Entry& e : heap_) {
      if (e.slot & kTimerSlot) {
        fn(e.time, e.seq, kind_of(e));
      } else {
        fn(e.time, e.seq, *slab_[e.slot]);
      }
    }
  }

  friend bool operator==(const EventQueue& a, const EventQueue& b);

 private:
  static constexpr uint32_t kTimerSlot = 0x8000'0000u;
  struct Entry {
    uint64_t time = 0;
    uint64_t seq = 0;
    uint32_t slot = 0;  // kTimerSlot set: an index into timers_
  };
  // Written without branches: which child is smaller is a coin toss the
  // branch predictor cannot learn.
  static bool before(const Entry& a, const Entry& b) {
    return (a.time < b.time) | ((a.time == b.time) & (a.seq < b.seq));
  }
  void sift_up(std::size_t pos);
  void sift_down_to_bottom(std::size_t pos);
  EventKind kind_of(const Entry& e) const;
  uint32_t push_slab(EventKind kind);

  std::vector<Entry> heap_;
  std::vector<ev::DeviceTimer> timers_;
  std::vector<uint32_t> free_timers_;
  std::vector<std::optional<EventKind>> slab_;
  std::vector<uint32_t> free_slots_;
  std::size_t frame_arrivals_ = 0;
};

// A frame on its way, for the canvas animation.
struct FrameInFlight {
  PortRef from;
  PortRef to;
  uint64_t sent_at = 0;
  uint64_t arrives_at = 0;
  PduKind kind = PduKind::Arp;
  friend bool operator==(const FrameInFlight&, const FrameInFlight&) = default;
};

}  // namespace qmx
