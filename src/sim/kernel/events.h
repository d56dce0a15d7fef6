// Events: everything that happens in the simulation is one entry of the
// world's queue, ordered by due time and then by the sequence number given
// when it was scheduled, so equal times run first-in first-out.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "pdu/frame.h"
#include "pdu/ipv4.h"
#include "pdu/ipv6.h"
#include "sim/kernel/keys.h"
#include "sim/kernel/links.h"
#include "sim/kernel/shared_frame.h"
#include "sim/kernel/timers.h"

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
// A value kept on the heap, so that a rare large event does not make every
// queued event as large; copies are deep.
template <typename T>
class Boxed {
 public:
  Boxed() : value_(std::make_unique<T>()) {}
  Boxed(T value) : value_(std::make_unique<T>(std::move(value))) {}  // NOLINT: stands for its value
  Boxed(const Boxed& other) : value_(std::make_unique<T>(*other)) {}
  Boxed(Boxed&&) noexcept = default;
  Boxed& operator=(const Boxed& other) {
    if (this != &other) value_ = std::make_unique<T>(*other);
    return *this;
  }
  Boxed& operator=(Boxed&&) noexcept = default;
  ~Boxed() = default;

  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  T* operator->() { return value_.get(); }
  const T* operator->() const { return value_.get(); }
  friend bool operator==(const Boxed& a, const Boxed& b) { return *a == *b; }

 private:
  std::unique_ptr<T> value_;
};

// A packet a device sent to itself, handed to its own local delivery.
struct Ipv4Local {
  DeviceKey device;
  Boxed<Ipv4Packet> packet;
  friend bool operator==(const Ipv4Local&, const Ipv4Local&) = default;
};
struct Ipv6Local {
  DeviceKey device;
  Boxed<Ipv6Packet> packet;
  friend bool operator==(const Ipv6Local&, const Ipv6Local&) = default;
};
// A port's link came up or went down, or its cable was removed while up.
struct PortChange {
  PortRef port;
  friend bool operator==(const PortChange&, const PortChange&) = default;
};
// A port as an arrival keeps it: a device has far fewer ports than a 32-bit
// number counts, and the four bytes so saved on each end hold the passing
// count, so that every queued event stays as small as before it was kept.
struct ArrivalPort {
  DeviceKey dev;
  uint32_t port = 0;
  ArrivalPort() = default;
  ArrivalPort(DeviceKey d, std::size_t p) : dev(d), port(static_cast<uint32_t>(p)) {}
  ArrivalPort(const PortRef& p) : ArrivalPort(p.dev, p.port) {}  // NOLINT: the same port, kept smaller
  operator PortRef() const { return PortRef{dev, port}; }  // NOLINT
};
// A frame reaches the far end of a cable.
struct FrameArrival {
  // Never null.
  SharedFrame frame;
  ArrivalPort to;
  ArrivalPort from;
  LinkKey link;
  uint64_t sent_at = 0;
  // Times this frame was passed on unchanged since a device made it.
  uint32_t hops = 0;
  // It, or a frame it was passed on from, went round more often than the
  // network could carry it without a loop.
  bool looping = false;
  friend bool operator==(const FrameArrival& a, const FrameArrival& b) {
    return (a.frame == b.frame || (a.frame && b.frame && *a.frame == *b.frame)) && PortRef(a.to) == PortRef(b.to) &&
           PortRef(a.from) == PortRef(b.from) && a.link == b.link && a.sent_at == b.sent_at && a.hops == b.hops &&
           a.looping == b.looping;
  }
};
// Every queued frame is one of these, and the slab and each pop move them
// whole: the passing count and the loop flag live in room the ports left.
static_assert(sizeof(FrameArrival) == 64);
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
static_assert(sizeof(EventKind) == 72);
static_assert(sizeof(Event) == 88);

// Device timers, the bulk of all events, in a radix heap: every timer is due
// at or after the last timer taken out (the clock never goes back and a timer
// is armed at clock + delay), so a timer sits in the bucket of the highest bit
// in which its due time differs from that last time, and moves only towards
// bucket 0 as time goes on. Bucket 0 holds the timers due exactly at the last
// time, in scheduling order. A timer that would break the ordering (due
// before the last one taken) is refused by `accepts`; the caller keeps it in
// the general heap instead.
class TimerQueue {
 public:
  struct Entry {
    uint64_t time = 0;
    uint64_t seq = 0;
    ev::DeviceTimer timer;
    friend bool operator==(const Entry&, const Entry&) = default;
  };

  bool accepts(uint64_t time) const { return time >= last_; }
  void push(uint64_t time, uint64_t seq, ev::DeviceTimer timer);
  // The same, the entry written where it is kept rather than built and
  // copied there.
  void push(uint64_t time, uint64_t seq, const TimerKind& timer, DeviceKey device, uint32_t epoch);
  // The earliest timer, by (time, seq); null when empty.
  const Entry* front() const;
  // Takes the earliest timer out; the queue must not be empty.
  Entry pop();
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  template <typename Fn>
  void for_each(Fn&& fn) const {
    for (std::size_t i = head_; i < buckets_[0].size(); ++i) fn(buckets_[0][i]);
    for (std::size_t b = 1; b < kBuckets; ++b)
      for (const Entry& e : buckets_[b]) fn(e);
  }

 private:
  static constexpr std::size_t kBuckets = 65;
  static std::size_t bucket_for(uint64_t time, uint64_t last);
  // Moves the first non-empty bucket down so that bucket 0 holds the earliest.
  // The look at bucket 0 is made here, as every step makes it several times
  // and it nearly always finds the earliest there.
  void refill() const {
    if (head_ < buckets_[0].size()) return;
    refill_from_later();
  }
  void refill_from_later() const;

  // Refilling on a look keeps front() cheap for the stepping loops; the queue's
  // order of popping is unchanged by it.
  mutable std::array<std::vector<Entry>, kBuckets> buckets_;
  mutable std::size_t head_ = 0;  // taken entries at the front of bucket 0
  mutable uint64_t last_ = 0;
  std::size_t size_ = 0;
};

// The world's queue: a min-heap on (time, seq) for the events that carry
// frames, packets and job steps, beside the timer queue; pop takes the
// earlier of the two heads. The heap holds only the two numbers and a slot
// index, the event bodies stay put in a slab, so sifting moves 24-byte
// entries instead of frames. The heap array's order is the storage order the
// canvas sees through the frames in flight.
class EventQueue {
 public:
  void push(Event&& event);
  // The same for a device timer, without making an Event of it.
  void push_timer(uint64_t time, uint64_t seq, const TimerKind& timer, DeviceKey device, uint32_t epoch);
  std::optional<Event> pop();
  // Takes the earliest event out when it is a device timer, the most common
  // case, without making an Event of it; false (nothing taken) otherwise.
  bool pop_timer(TimerQueue::Entry& out);
  // A copy of the earliest event, without taking it out.
  std::optional<Event> peek() const;
  // Only the due time of the earliest event: what the stepping loops ask.
  std::optional<uint64_t> peek_time() const {
    const TimerQueue::Entry* t = timers_.front();
    const Entry* e = earliest_entry();
    if (timer_first(t, e)) return t->time;
    if (!e) return std::nullopt;
    return e->time;
  }

  std::size_t size() const { return heap_.size() + in_lanes_ + timers_.size(); }
  bool empty() const { return size() == 0; }
  // How many of the queued events are frames in flight; kept as a count so
  // that every transmission can ask it.
  std::size_t frame_arrivals() const { return frame_arrivals_; }
  // How many of those are looping (see ev::FrameArrival).
  std::size_t looping_arrivals() const { return looping_arrivals_; }

  // Visits every queued event: the heap in storage order, then the timers.
  template <typename Fn>
  void for_each(Fn&& fn) const {
    for (const Entry& e : heap_) fn(e.time, e.seq, *slab_[e.slot]);
    for (const Lane& lane : lanes_)
      for (std::size_t i = 0; i < lane.size; ++i) {
        const Entry& e = lane.at(i);
        fn(e.time, e.seq, *slab_[e.slot]);
      }
// GCC 12 warns that the packet variants inside a timer-only EventKind may be
// read uninitialised when it is destroyed; only the timer alternative is ever
// active here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
    timers_.for_each([&](const TimerQueue::Entry& t) {
      const EventKind kind(std::in_place_type<ev::DeviceTimer>, t.timer);
      fn(t.time, t.seq, kind);
    });
#pragma GCC diagnostic pop
  }

  friend bool operator==(const EventQueue& a, const EventQueue& b);

 private:
  struct Entry {
    uint64_t time = 0;
    uint64_t seq = 0;
    uint32_t slot = 0;
  };
  // Written without branches: which child is smaller is a coin toss the
  // branch predictor cannot learn.
  static bool before(const Entry& a, const Entry& b) {
    return (a.time < b.time) | ((a.time == b.time) & (a.seq < b.seq));
  }
  void sift_up(std::size_t pos);
  void sift_down_to_bottom(std::size_t pos);

  // Frames in flight mostly fall due in the order they were sent, since the
  // cables of a lab have a few delays between them: a lane keeps arrivals
  // that come in due order in a queue of their own, and such an arrival
  // costs no heap work. An arrival that fits no lane goes to the heap.
  struct Lane {
    std::vector<Entry> ring;  // a power of two long, or empty
    std::size_t head = 0;
    std::size_t size = 0;
    const Entry& at(std::size_t i) const { return ring[(head + i) & (ring.size() - 1)]; }
    const Entry& front() const { return ring[head]; }
    const Entry& back() const { return at(size - 1); }
    void push(const Entry& e);
    Entry pop() {
      const Entry e = ring[head];
      head = (head + 1) & (ring.size() - 1);
      size -= 1;
      return e;
    }
  };
  static constexpr std::size_t kLanes = 4;
  // Where the earliest event outside the timers is: a lane, the heap
  // (kLanes) or nowhere (kLanes + 1).
  std::size_t earliest_source() const {
    std::size_t best = heap_.empty() ? kLanes + 1 : kLanes;
    const Entry* least = heap_.empty() ? nullptr : &heap_[0];
    for (std::size_t i = 0; i < kLanes; ++i) {
      if (lanes_[i].size == 0) continue;
      const Entry& f = lanes_[i].front();
      if (!least || before(f, *least)) {
        least = &f;
        best = i;
      }
    }
    return best;
  }
  // The entry at the head of a source earliest_source() named.
  const Entry* entry_at(std::size_t from) const {
    if (from < kLanes) return &lanes_[from].front();
    return from == kLanes ? &heap_[0] : nullptr;
  }
  const Entry* earliest_entry() const { return entry_at(earliest_source()); }
  // Whether the earliest timer runs before the earliest other event.
  static bool timer_first(const TimerQueue::Entry* t, const Entry* e) {
    return t && (!e || t->time < e->time || (t->time == e->time && t->seq < e->seq));
  }
  // Takes the entry of the earliest event out of its lane or the heap.
  Entry take_entry(std::size_t from);
  // Puts a frame arrival in the lane whose last entry is the latest one due
  // before it, or in an empty lane; false when none fits.
  bool push_to_lane(const Entry& e);

  std::array<Lane, kLanes> lanes_;
  std::size_t in_lanes_ = 0;
  std::vector<Entry> heap_;
  std::vector<std::optional<EventKind>> slab_;
  std::vector<uint32_t> free_slots_;
  TimerQueue timers_;
  std::size_t frame_arrivals_ = 0;
  std::size_t looping_arrivals_ = 0;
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
