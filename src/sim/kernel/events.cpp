/*
 * Keeps the pending events in three kinds of store: accepted device timers in a radix heap, frame
 * arrivals in sorted lanes where they fit, and the rest in a binary heap. Lanes and heap hold
 * small entries that point to bodies in a slab, whose slots are reused. Taking an event compares
 * the heads of all stores by time and then sequence number, so each store must keep its own
 * earliest entry in front. Sequence numbers must rise from push to push for equal times to run in
 * order.
 */
#include "sim/kernel/events.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace qmx {

// With last 12 (1100) and time 14 (1110) the difference is 2, which has 62 leading zeros, so the
// bucket is 2. A difference in the top bit gives 64, hence 65 buckets.
std::size_t TimerQueue::bucket_for(uint64_t time, uint64_t last) {
  const uint64_t diff = time ^ last;
  return diff == 0 ? 0 : static_cast<std::size_t>(64 - std::countl_zero(diff));
}

void TimerQueue::push(uint64_t time, uint64_t seq, ev::DeviceTimer timer) {
  // Bucket 0 stays in scheduling order: a new timer has the highest sequence
  // number yet, so appending keeps it sorted.
  buckets_[bucket_for(time, last_)].push_back(Entry{time, seq, std::move(timer)});
  ++size_;
}

// The caller must have asked accepts(time) first; a time before last_ would be filed by its
// differing bit and come out too late.
void TimerQueue::push(uint64_t time, uint64_t seq, const TimerKind& timer, DeviceKey device, uint32_t epoch) {
  Entry& e = buckets_[bucket_for(time, last_)].emplace_back();
  e.time = time;
  e.seq = seq;
  e.timer.timer = timer;
  e.timer.device = device;
  e.timer.epoch = epoch;
  ++size_;
}

void TimerQueue::refill_from_later() const {
  // Runs only once every entry in bucket 0 has been taken, so nothing pending is lost here.
  buckets_[0].clear();
  head_ = 0;
  std::size_t b = 1;
  while (b < kBuckets && buckets_[b].empty()) ++b;
  if (b == kBuckets) return;
  // The first non-empty bucket holds the earliest timers. With last_ at 12, timers due at 17 and
  // 20 both sit in bucket 5; last_ becomes 17, the first goes to bucket 0 and the second to bucket
  // 3.
  std::vector<Entry>& from = buckets_[b];
  uint64_t least = from[0].time;
  for (const Entry& e : from) least = std::min(least, e.time);
  // Even a look through front() raises this bound. If the next timer is due at 50, one armed
  // afterwards for 40 is refused by accepts() and goes to the general heap.
  last_ = least;
  // Every entry moves to a lower bucket: they all share the bits above b.
  for (Entry& e : from) buckets_[bucket_for(e.time, last_)].push_back(std::move(e));
  from.clear();
  std::vector<Entry>& due = buckets_[0];
  // Bucket 0 now holds a single due time, so the sequence number alone decides.
  std::sort(due.begin(), due.end(), [](const Entry& x, const Entry& y) { return x.seq < y.seq; });
}

const TimerQueue::Entry* TimerQueue::front() const {
  if (size_ == 0) return nullptr;
  refill();
  // Points into the bucket, so it holds only until the next push or pop.
  return &buckets_[0][head_];
}

TimerQueue::Entry TimerQueue::pop() {
  refill();
  Entry out = std::move(buckets_[0][head_]);
  // The taken entry stays in the vector as a husk before head_ until the next refill clears the
  // bucket.
  ++head_;
  --size_;
  return out;
}

void EventQueue::push(Event&& event) {
  if (auto* t = std::get_if<ev::DeviceTimer>(&event.kind); t && timers_.accepts(event.time)) {
    timers_.push(event.time, event.seq, std::move(*t));
    return;
  }
  const bool is_arrival = std::holds_alternative<ev::FrameArrival>(event.kind);
  if (is_arrival) {
    // Counted while the body is still in the event, as it is moved into the slab below.
    frame_arrivals_ += 1;
    if (std::get<ev::FrameArrival>(event.kind).looping) looping_arrivals_ += 1;
  }
  uint32_t slot;
  if (!free_slots_.empty()) {
    slot = free_slots_.back();
    free_slots_.pop_back();
    slab_[slot].emplace(std::move(event.kind));
  } else {
    slot = static_cast<uint32_t>(slab_.size());
    slab_.emplace_back(std::move(event.kind));
  }
  const Entry entry{event.time, event.seq, slot};
  if (is_arrival && push_to_lane(entry)) return;
  heap_.push_back(entry);
  sift_up(heap_.size() - 1);
}

void EventQueue::Lane::push(const Entry& e) {
  if (size == ring.size()) {
    std::vector<Entry> grown(ring.empty() ? 64 : 2 * ring.size());
    // Copying through at() unrolls the ring, so the oldest entry lands at index 0 and head can
    // restart there. Doubling from 64 keeps the length a power of two, which the index mask needs.
    for (std::size_t i = 0; i < size; ++i) grown[i] = at(i);
    ring = std::move(grown);
    head = 0;
  }
  ring[(head + size) & (ring.size() - 1)] = e;
  size += 1;
}

bool EventQueue::push_to_lane(const Entry& e) {
  Lane* fit = nullptr;
  Lane* empty = nullptr;
  for (Lane& lane : lanes_) {
    if (lane.size == 0) {
      if (!empty) empty = &lane;
      continue;
    }
    const Entry& last = lane.back();
    // Appending behind a later entry would break the lane's order, and with it the rule that its
    // front is its earliest.
    if (before(e, last)) continue;
    // Of the lanes that fit, the one ending latest wins. With lanes ending at 10 and 30, an
    // arrival due at 40 joins the second, leaving the first open for one due at 20.
    if (!fit || before(fit->back(), last)) fit = &lane;
  }
  if (!fit) fit = empty;
  if (!fit) return false;
  fit->push(e);
  in_lanes_ += 1;
  return true;
}

EventQueue::Entry EventQueue::take_entry(std::size_t from) {
  if (from < kLanes) {
    in_lanes_ -= 1;
    return lanes_[from].pop();
  }
  // The last entry is lifted off and traded for the root, then sinks to its place; if it was the
  // only one, it is itself the root. The source must not be the "nowhere" one.
  Entry top = heap_.back();
  heap_.pop_back();
  if (!heap_.empty()) {
    std::swap(top, heap_[0]);
    sift_down_to_bottom(0);
  }
  return top;
}

void EventQueue::push_timer(uint64_t time, uint64_t seq, const TimerKind& timer, DeviceKey device,
                            uint32_t epoch) {
  if (timers_.accepts(time)) {
    timers_.push(time, seq, timer, device, epoch);
    return;
  }
  push(Event{time, seq, ev::DeviceTimer{timer, device, epoch}});
}

std::optional<Event> EventQueue::pop() {
  const TimerQueue::Entry* t = timers_.front();
  const std::size_t from = earliest_source();
  const Entry* e = entry_at(from);
  if (timer_first(t, e)) {
    TimerQueue::Entry te = timers_.pop();
    return Event{te.time, te.seq, EventKind(std::in_place_type<ev::DeviceTimer>, std::move(te.timer))};
  }
  if (!e) return std::nullopt;
  // The body moves out of the slab straight into the result: an event
  // carries a whole frame, and every copy of it costs.
  const Entry top = take_entry(from);
  std::optional<Event> out(std::in_place, top.time, top.seq, std::move(*slab_[top.slot]));
  // Read from the result, since the slab's copy has been moved from.
  if (const auto* fa = std::get_if<ev::FrameArrival>(&out->kind)) {
    frame_arrivals_ -= 1;
    if (fa->looping) looping_arrivals_ -= 1;
  }
  slab_[top.slot].reset();
  free_slots_.push_back(top.slot);
  // The next event's body, fetched while this one runs: the slab is large
  // and read in due-time order, which no hardware prefetcher foresees.
  if (const Entry* next_entry = earliest_entry()) {
    const char* next = reinterpret_cast<const char*>(&slab_[next_entry->slot]);
    __builtin_prefetch(next);
    // A body can span more than one cache line, so its last byte is fetched as well.
    __builtin_prefetch(next + sizeof(slab_[0]) - 1);
  }
  return out;
}

bool EventQueue::pop_timer(TimerQueue::Entry& out) {
  const TimerQueue::Entry* t = timers_.front();
  // Also false when the queue is empty or when the earliest event is a timer that was refused and
  // sits in the heap; that one comes out through pop().
  if (!timer_first(t, earliest_entry())) return false;
  out = timers_.pop();
  return true;
}

std::optional<Event> EventQueue::peek() const {
  const TimerQueue::Entry* t = timers_.front();
  const Entry* e = earliest_entry();
  if (timer_first(t, e))
    return Event{t->time, t->seq, EventKind(std::in_place_type<ev::DeviceTimer>, t->timer)};
  if (!e) return std::nullopt;
  return Event{e->time, e->seq, *slab_[e->slot]};
}

void EventQueue::sift_up(std::size_t pos) {
  Entry moving = heap_[pos];
  while (pos > 0) {
    std::size_t parent = (pos - 1) / 2;
    if (!before(moving, heap_[parent])) break;
    heap_[pos] = heap_[parent];
    pos = parent;
  }
  heap_[pos] = moving;
}

// The element at `pos` goes all the way down along the smaller children and
// then back up: fewer comparisons than a plain sift-down, because the moved
// last element usually belongs near the bottom anyway.
void EventQueue::sift_down_to_bottom(std::size_t pos) {
  const std::size_t end = heap_.size();
  Entry moving = heap_[pos];
  std::size_t child = 2 * pos + 1;
  // The check on end comes first because end - 2 would wrap for a smaller heap; the bound itself
  // ensures that child + 1 exists.
  while (end >= 2 && child <= end - 2) {
    // The grandchildren are four neighbouring entries: fetch them while this
    // level is compared, since the bottom levels of a large heap miss cache.
    if (2 * child + 1 < end) {
      __builtin_prefetch(&heap_[2 * child + 1]);
      __builtin_prefetch(&heap_[2 * child + 1] + 3);
    }
    child += static_cast<std::size_t>(before(heap_[child + 1], heap_[child]));
    heap_[pos] = heap_[child];
    pos = child;
    child = 2 * pos + 1;
  }
  // An even-sized heap has one parent with only a left child: with 6 entries, position 2 has just
  // child 5.
  if (child == end - 1) {
    heap_[pos] = heap_[child];
    pos = child;
  }
  heap_[pos] = moving;
  sift_up(pos);
}

// Heap and lanes are compared place by place, so the same events stored in another arrangement
// count as different. Slot numbers are ignored and the bodies they lead to are compared.
bool operator==(const EventQueue& a, const EventQueue& b) {
  if (a.heap_.size() != b.heap_.size() || a.timers_.size() != b.timers_.size()) return false;
  const auto same = [&](const EventQueue::Entry& x, const EventQueue::Entry& y) {
    return x.time == y.time && x.seq == y.seq && *a.slab_[x.slot] == *b.slab_[y.slot];
  };
  for (std::size_t i = 0; i < a.heap_.size(); ++i)
    if (!same(a.heap_[i], b.heap_[i])) return false;
  for (std::size_t l = 0; l < EventQueue::kLanes; ++l) {
    if (a.lanes_[l].size != b.lanes_[l].size) return false;
    for (std::size_t i = 0; i < a.lanes_[l].size; ++i)
      if (!same(a.lanes_[l].at(i), b.lanes_[l].at(i))) return false;
  }
  // A timer's bucket depends on last_, which a mere look can move, so the timers are compared in
  // sorted order instead.
  std::vector<TimerQueue::Entry> ta, tb;
  a.timers_.for_each([&](const TimerQueue::Entry& e) { ta.push_back(e); });
  b.timers_.for_each([&](const TimerQueue::Entry& e) { tb.push_back(e); });
  auto by_order = [](const TimerQueue::Entry& x, const TimerQueue::Entry& y) {
    return x.time != y.time ? x.time < y.time : x.seq < y.seq;
  };
  std::sort(ta.begin(), ta.end(), by_order);
  std::sort(tb.begin(), tb.end(), by_order);
  return ta == tb;
}

}  // namespace qmx
