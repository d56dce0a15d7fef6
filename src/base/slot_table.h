// The generational table that holds devices, links and jobs. Keys are shown
// and saved, so the rules are fixed: slot 0 exists from the start and never
// holds a value; occupied slots carry odd versions, vacant ones even; the
// most recently freed slot is reused first; iteration is in index order.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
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
  // A slot holds its value apart, on the heap: a vacant slot costs its
  // version and its link in the vacant list alone, however large the value
  // type, so a table may list any number of them. The version and the
  // value's address lie side by side, so a look-up reads one small entry
  // before it reaches the value.
  struct Slot {
    uint32_t version = 0;
    uint32_t next_free = 0;    // meaningful while vacant; 0 ends the list
    std::unique_ptr<T> value;  // present exactly when version is odd

    Slot() = default;
    Slot(const Slot& o)
        : version(o.version), next_free(o.next_free), value(o.value ? new T(*o.value) : nullptr) {}
    // An occupied slot given another value keeps its room and assigns into
    // it, as a value held in place would.
    Slot& operator=(const Slot& o) {
      if (this == &o) return *this;
      if (!o.value)
        value.reset();
      else if (value)
        *value = *o.value;
      else
        value.reset(new T(*o.value));
      version = o.version;
      next_free = o.next_free;
      return *this;
    }
    Slot(Slot&&) noexcept = default;
    Slot& operator=(Slot&&) noexcept = default;
    ~Slot() = default;
  };

  // One slot as a file lists it: its version and, while occupied, its value.
  using Saved = std::pair<uint32_t, std::unique_ptr<T>>;

  // The most slots a table may have: one fewer than the null key's index,
  // so that no slot is ever handed out at that index.
  static constexpr std::size_t kMaxSlots = 0xFFFFFFFEu;

  SlotTable() { slots_.emplace_back(); }

  // Inserts a value and returns its key.
  K insert(T value) {
    if (free_head_ != 0) {
      uint32_t i = free_head_;
      Slot& s = slots_[i];
      s.value.reset(new T(std::move(value)));
      free_head_ = s.next_free;
      s.next_free = 0;
      s.version += 1;
      ++count_;
      return K{i, s.version};
    }
    uint32_t i = static_cast<uint32_t>(slots_.size());
    std::unique_ptr<T> held(new T(std::move(value)));
    Slot& s = slots_.emplace_back();
    s.version = 1;
    s.value = std::move(held);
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
    std::optional<T> out(std::move(*s.value));
    s.value.reset();
    s.version += 1;
    s.next_free = free_head_;
    free_head_ = key.idx;
    --count_;
    return out;
  }

  // Told by the version alone: a slot is occupied exactly when its version
  // is odd.
  bool contains(K key) const {
    if (key.idx >= slots_.size() || key.idx == 0) return false;
    const Slot& s = slots_[key.idx];
#ifndef NDEBUG
    if ((s.value != nullptr) != (s.version % 2 == 1)) {
      std::fprintf(stderr, "slot table: a slot's version and occupation disagree\n");
      std::abort();
    }
#endif
    return s.version == key.version && key.version % 2 == 1;
  }

  T* get(K key) { return contains(key) ? slots_[key.idx].value.get() : nullptr; }
  const T* get(K key) const { return contains(key) ? slots_[key.idx].value.get() : nullptr; }

  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  // Number of slots, the sentinel included.
  size_t slot_count() const { return slots_.size(); }
  const std::vector<Slot>& slots() const { return slots_; }

  // Rebuilds a table from its saved slots (version and value per slot, slot
  // 0 first). The vacant list is rebuilt so that the lowest vacant index is
  // reused last, matching a table whose slots were freed in ascending order.
  // Fails with the reader's texts on a malformed table.
  static std::optional<std::string> from_slots(std::vector<Saved> saved, SlotTable& out) {
    for (const auto& [version, value] : saved)
      if ((version % 2 == 1) != (value != nullptr)) return std::string("inconsistent occupation in Slot");
    if (saved.size() > kMaxSlots) return std::string("too many slots");
    if (saved.empty() || saved[0].second) return std::string("first slot not empty");
    SlotTable t;
    t.slots_.clear();
    t.slots_.reserve(saved.size());
    t.count_ = 0;
    t.free_head_ = 0;
    for (auto& [version, value] : saved) {
      Slot& s = t.slots_.emplace_back();
      s.version = version;
      s.value = std::move(value);
      if (s.value) ++t.count_;
    }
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
      if (slots_[i].value) fn(K{i, slots_[i].version}, std::as_const(*slots_[i].value));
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
    for (size_t i = 0; i < a.slots_.size(); ++i) {
      const Slot& x = a.slots_[i];
      const Slot& y = b.slots_[i];
      if (x.version != y.version || (x.value == nullptr) != (y.value == nullptr)) return false;
      if (x.value && !(*x.value == *y.value)) return false;
    }
    return true;
  }

 private:
  std::vector<Slot> slots_;
  uint32_t free_head_ = 0;
  size_t count_ = 0;
};

}  // namespace qmx
