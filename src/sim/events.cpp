#include "sim/events.h"

#include <utility>

namespace qmx {

void EventQueue::push(Event event) {
  uint32_t slot;
  if (auto* t = std::get_if<ev::DeviceTimer>(&event.kind)) {
    if (!free_timers_.empty()) {
      slot = free_timers_.back();
      free_timers_.pop_back();
      timers_[slot] = std::move(*t);
    } else {
      slot = static_cast<uint32_t>(timers_.size());
      timers_.push_back(std::move(*t));
    }
    slot |= kTimerSlot;
  } else {
    if (std::holds_alternative<ev::FrameArrival>(event.kind)) frame_arrivals_ += 1;
    slot = push_slab(std::move(event.kind));
  }
  heap_.push_back(Entry{event.time, event.seq, slot});
  sift_up(heap_.size() - 1);
}

uint32_t EventQueue::push_slab(EventKind kind) {
  uint32_t slot;
  if (!free_slots_.empty()) {
    slot = free_slots_.back();
    free_slots_.pop_back();
    slab_[slot].emplace(std::move(kind));
  } else {
    slot = static_cast<uint32_t>(slab_.size());
    slab_.emplace_back(std::move(kind));
  }
  return slot;
}

std::optional<Event> EventQueue::pop() {
  if (heap_.empty()) return std::nullopt;
  Entry top = heap_.back();
  heap_.pop_back();
  if (!heap_.empty()) {
    std::swap(top, heap_[0]);
    sift_down_to_bottom(0);
  }
  if (top.slot & kTimerSlot) {
    const uint32_t i = top.slot & ~kTimerSlot;
    free_timers_.push_back(i);
    return Event{top.time, top.seq, EventKind{std::move(timers_[i])}};
  }
  Event out{top.time, top.seq, std::move(*slab_[top.slot])};
  if (std::holds_alternative<ev::FrameArrival>(out.kind)) frame_arrivals_ -= 1;
  slab_[top.slot].reset();
  free_slots_.push_back(top.slot);
  return out;
}

EventKind EventQueue::kind_of(const Entry& e) const {
  if (e.slot & kTimerSlot) return EventKind{timers_[e.slot & ~kTimerSlot]};
  return *slab_[e.slot];
}

std::optional<Event> EventQueue::peek() const {
  if (heap_.empty()) return std::nullopt;
  return Event{heap_[0].time, heap_[0].seq, kind_of(heap_[0])};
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
  if (child == end - 1) {
    heap_[pos] = heap_[child];
    pos = child;
  }
  heap_[pos] = moving;
  sift_up(pos);
}

bool operator==(const EventQueue& a, const EventQueue& b) {
  if (a.heap_.size() != b.heap_.size()) return false;
  for (std::size_t i = 0; i < a.heap_.size(); ++i) {
    const auto& x = a.heap_[i];
    const auto& y = b.heap_[i];
    if (x.time != y.time || x.seq != y.seq || a.kind_of(x) != b.kind_of(y)) return false;
  }
  return true;
}

}  // namespace qmx
