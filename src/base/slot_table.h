// The generational table that holds devices, links and jobs. Keys are shown
// and saved, so the rules are fixed: slot 0 exists from the start and never
// holds a value; occupied slots carry odd versions, vacant ones even; the
// most recently freed slot is reused first; iteration is in index order.
#pragma once

#include <compare>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qmx {

// A generational key. The tag keeps device, link and job keys apart.
// A key that names nothing is the null key, index 4294967295 and version 1:
// that is how it is saved and read back, and no table grows to that index.
// A default-constructed key is the null key.
template <typename Tag>
struct Key {
  uint32_t idx = 0xFFFFFFFFu;
  uint32_t version = 1;
  friend bool operator==(const Key&, const Key&) = default;
  friend auto operator<=>(const Key&, const Key&) = default;
  static constexpr Key null() { return Key{}; }
  bool is_null() const { return *this == null(); }
};

template <typename K, typename T>
class SlotTable {
 public:
  struct Slot {
    uint32_t version = 0;
    std::optional<T> value;    // present exactly when version is odd
    uint32_t next_free = 0;    // meaningful while vacant; 0 ends the list
  };

  SlotTable() { slots_.emplace_back(); }

  // Inserts a value and returns its key.
  K insert(T value) {
    if (free_head_ != 0) {
      uint32_t i = free_head_;
      Slot& s = slots_[i];
      free_head_ = s.next_free;
      s.next_free = 0;
      s.version += 1;
      s.value.emplace(std::move(value));
      ++count_;
      return K{i, s.version};
    }
    uint32_t i = static_cast<uint32_t>(slots_.size());
    Slot& s = slots_.emplace_back();
    s.version = 1;
    s.value.emplace(std::move(value));
    ++count_;
    return K{i, 1};
  }

  // The key the next insert will return.
  K next_key() const {
    if (free_head_ != 0) return K{free_head_, slots_[free_head_].version + 1};
    return K{static_cast<uint32_t>(slots_.size()), 1};
  }

  // Removes the value of a live key and hands it back.
  std::optional<T> remove(K key) {
    if (!contains(key)) return std::nullopt;
    Slot& s = slots_[key.idx];
    std::optional<T> out = std::move(s.value);
    s.value.reset();
    s.version += 1;
    s.next_free = free_head_;
    free_head_ = key.idx;
    --count_;
    return out;
  }

  // Told by the version alone: a slot is occupied exactly when its version
  // is odd, and the value's own flag lies past the end of a large value, a
  // line of memory of its own that a look-up need not read.
  bool contains(K key) const {
    if (key.idx >= slots_.size() || key.idx == 0) return false;
    const Slot& s = slots_[key.idx];
#ifndef NDEBUG
    if (s.value.has_value() != (s.version % 2 == 1)) {
      std::fprintf(stderr, "slot table: a slot's version and occupation disagree\n");
      std::abort();
    }
#endif
    return s.version == key.version && key.version % 2 == 1;
  }

  T* get(K key) { return contains(key) ? &*slots_[key.idx].value : nullptr; }
  const T* get(K key) const { return contains(key) ? &*slots_[key.idx].value : nullptr; }

  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  // Number of slots, the sentinel included.
  size_t slot_count() const { return slots_.size(); }
  const std::vector<Slot>& slots() const { return slots_; }

  // Rebuilds a table from its saved slots (version and optional value per
  // slot, slot 0 first). The vacant list is rebuilt so that the lowest
  // vacant index is reused last, matching a table whose slots were freed in
  // ascending order. Fails with the reader's texts on a malformed table.
  static std::optional<std::string> from_slots(std::vector<std::pair<uint32_t, std::optional<T>>> saved,
                                               SlotTable& out) {
    if (saved.size() > 0xFFFFFFFFull) return std::string("too many slots");
    if (saved.empty() || saved[0].second.has_value()) return std::string("first slot not empty");
    SlotTable t;
    t.slots_.clear();
    t.count_ = 0;
    t.free_head_ = 0;
    for (auto& [version, value] : saved) {
      if ((version % 2 == 1) != value.has_value()) return std::string("inconsistent occupation in Slot");
      Slot s;
      s.version = version;
      s.value = std::move(value);
      if (s.value) ++t.count_;
      t.slots_.push_back(std::move(s));
    }
    if (t.slots_[0].version != 0 && t.slots_[0].version % 2 == 1)
      return std::string("inconsistent occupation in Slot");
    for (uint32_t i = 1; i < t.slots_.size(); ++i) {
      if (!t.slots_[i].value) {
        t.slots_[i].next_free = t.free_head_;
        t.free_head_ = i;
      }
    }
    out = std::move(t);
    return std::nullopt;
  }

  // Iteration over occupied slots in ascending index order.
  template <typename Fn>
  void for_each(Fn&& fn) {
    for (uint32_t i = 1; i < slots_.size(); ++i)
      if (slots_[i].value) fn(K{i, slots_[i].version}, *slots_[i].value);
  }
  template <typename Fn>
  void for_each(Fn&& fn) const {
    for (uint32_t i = 1; i < slots_.size(); ++i)
      if (slots_[i].value) fn(K{i, slots_[i].version}, *slots_[i].value);
  }
  // The live keys in index order (a copy, safe to use while changing the table).
  std::vector<K> keys() const {
    std::vector<K> out;
    out.reserve(count_);
    for (uint32_t i = 1; i < slots_.size(); ++i)
      if (slots_[i].value) out.push_back(K{i, slots_[i].version});
    return out;
  }

  friend bool operator==(const SlotTable& a, const SlotTable& b) {
    if (a.slots_.size() != b.slots_.size()) return false;
    for (size_t i = 0; i < a.slots_.size(); ++i)
      if (a.slots_[i].version != b.slots_[i].version || a.slots_[i].value != b.slots_[i].value) return false;
    return true;
  }

 private:
  std::vector<Slot> slots_;
  uint32_t free_head_ = 0;
  size_t count_ = 0;
};

}  // namespace qmx
