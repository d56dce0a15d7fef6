#include "sim/events.h"

#include <utility>

namespace qmx {

void EventQueue::push(Event event) {
  uint32_t slot;
  if (!free_slots_.empty()) {
    slot = free_slots_.back();
    free_slots_.pop_back();
    slab_[slot].emplace(std::move(event.kind));
  } else {
    slot = static_cast<uint32_t>(slab_.size());
    slab_.emplace_back(std::move(event.kind));
  }
  heap_.push_back(Entry{event.time, event.seq, slot});
  sift_up(heap_.size() - 1);
}

std::optional<Event> EventQueue::pop() {
  if (heap_.empty()) return std::nullopt;
  Entry top = heap_.back();
  heap_.pop_back();
  if (!heap_.empty()) {
    std::swap(top, heap_[0]);
    sift_down_to_bottom(0);
  }
  Event out{top.time, top.seq, std::move(*slab_[top.slot])};
  slab_[top.slot].reset();
  free_slots_.push_back(top.slot);
  return out;
}

std::optional<EventQueue::Head> EventQueue::peek() const {
  if (heap_.empty()) return std::nullopt;
  const Entry& e = heap_[0];
  return Head{e.time, e.seq, &*slab_[e.slot]};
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
    if (before(heap_[child + 1], heap_[child])) child += 1;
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
    if (x.time != y.time || x.seq != y.seq || *a.slab_[x.slot] != *b.slab_[y.slot]) return false;
  }
  return true;
}

}  // namespace qmx
