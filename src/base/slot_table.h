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
  // The values live in a list of cells of their own, apart from the slots,
  // so that a slot is its version and its link in the vacant list alone.
  // In a table built by inserts, slot i's value is in cell i, and a look-up
  // goes from the key's index straight to the value; such a table has no
  // more cells than the most values it held at once. A table read from a
  // file that lists more vacant slots than values (beyond a few megabytes of
  // cells) gives cells to its values alone and keeps for each slot the
  // number of its cell, so each vacant slot costs twelve bytes however large
  // the value type. Either way a slot keeps its cell when freed and fills it
  // again when reused, so removing a value moves no other.
  // One slot as a file lists it: its version and, while occupied, its value.
  using Saved = std::pair<uint32_t, std::unique_ptr<T>>;

  // The most slots a table may have: one fewer than the null key's index,
  // so that no slot is ever handed out at that index.
  static constexpr std::size_t kMaxSlots = 0xFFFFFFFEu;

  SlotTable() {
    slots_.emplace_back();
    cells_.emplace_back();
  }

  // Inserts a value and returns its key.
  K insert(T value) {
    if (free_head_ != 0) {
      const uint32_t i = free_head_;
      fill(i, std::move(value));
      Slot& s = slots_[i];
      free_head_ = s.next_free;
      s.next_free = 0;
      s.version += 1;
      ++count_;
      return K{i, s.version};
    }
    const uint32_t i = static_cast<uint32_t>(slots_.size());
    // The slot is added last, so that a failure to make room leaves the
    // table as it was.
    if (by_index_) {
      cells_.emplace_back(std::move(value));
    } else {
      cell_of_.reserve(cell_of_.size() + 1);
      cells_.emplace_back(std::move(value));
      cell_of_.push_back(static_cast<uint32_t>(cells_.size() - 1));
    }
    try {
      slots_.push_back(Slot{1, 0});
    } catch (...) {
      cells_.pop_back();
      if (!by_index_) cell_of_.pop_back();
      throw;
    }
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
    std::optional<T>& held = cells_[cell(key.idx)];
    std::optional<T> out(std::move(held));
    held.reset();
    Slot& s = slots_[key.idx];
    s.version += 1;
    s.next_free = free_head_;
    free_head_ = key.idx;
    --count_;
    return out;
  }

  // Told by the version alone: a slot is occupied exactly when its version
  // is odd. Slot 0 keeps an even version, so no key finds it.
  bool contains(K key) const {
    if (key.idx >= slots_.size()) return false;
    const Slot& s = slots_[key.idx];
#ifndef NDEBUG
    const uint32_t c = cell(key.idx);
    if ((c != kNoCell && cells_[c].has_value()) != (s.version % 2 == 1)) {
      std::fprintf(stderr, "slot table: a slot's version and occupation disagree\n");
      std::abort();
    }
#endif
    return s.version == key.version && key.version % 2 == 1;
  }

  T* get(K key) { return contains(key) ? value_at(key.idx) : nullptr; }
  const T* get(K key) const { return contains(key) ? value_at(key.idx) : nullptr; }

  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  // Number of slots, the sentinel included.
  size_t slot_count() const { return slots_.size(); }

  // Every slot in index order, the sentinel and vacant slots included, as
  // its version and its value (null while vacant): the saved form.
  template <typename Fn>
  void for_each_slot(Fn&& fn) const {
    for (uint32_t i = 0; i < slots_.size(); ++i)
      fn(slots_[i].version, slots_[i].version % 2 == 1 ? value_at(i) : nullptr);
  }

  // Rebuilds a table from its saved slots (version and value per slot, slot
  // 0 first). The vacant list is rebuilt so that the lowest vacant index is
  // reused last, matching a table whose slots were freed in ascending order.
  // Fails with the reader's texts on a malformed table.
  static std::optional<std::string> from_slots(std::vector<Saved> saved, SlotTable& out) {
    std::size_t values = 0;
    for (const auto& [version, value] : saved) {
      if ((version % 2 == 1) != (value != nullptr)) return std::string("inconsistent occupation in Slot");
      if (value) ++values;
    }
    if (saved.size() > kMaxSlots) return std::string("too many slots");
    if (saved.empty() || saved[0].second) return std::string("first slot not empty");
    SlotTable t;
    t.slots_.clear();
    t.cells_.clear();
    t.slots_.reserve(saved.size());
    // Vacant slots get cells of their own while these cost no more than the
    // values do, or a few megabytes.
    const std::size_t vacant = saved.size() - values;
    const bool own_cells = vacant <= values || vacant <= kVacantCellBudget / sizeof(std::optional<T>);
    t.by_index_ = own_cells;
    t.cells_.reserve(own_cells ? saved.size() : values);
    if (!own_cells) t.cell_of_.reserve(saved.size());
    for (auto& [version, value] : saved) {
      t.slots_.push_back(Slot{version, 0});
      if (value) {
        if (!own_cells) t.cell_of_.push_back(static_cast<uint32_t>(t.cells_.size()));
        t.cells_.emplace_back(std::move(*value));
        value.reset();
      } else if (own_cells) {
        t.cells_.emplace_back();
      } else {
        t.cell_of_.push_back(kNoCell);
      }
    }
    t.count_ = values;
    for (uint32_t i = 1; i < t.slots_.size(); ++i) {
      if (t.slots_[i].version % 2 == 0) {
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
      if (slots_[i].version % 2 == 1) fn(K{i, slots_[i].version}, *value_at(i));
  }
  template <typename Fn>
  void for_each(Fn&& fn) const {
    for (uint32_t i = 1; i < slots_.size(); ++i)
      if (slots_[i].version % 2 == 1) fn(K{i, slots_[i].version}, *value_at(i));
  }
  // The live keys in index order (a copy, safe to use while changing the table).
  std::vector<K> keys() const {
    std::vector<K> out;
    out.reserve(count_);
    for (uint32_t i = 1; i < slots_.size(); ++i)
      if (slots_[i].version % 2 == 1) out.push_back(K{i, slots_[i].version});
    return out;
  }

  // Slot by slot: the same versions and, in each occupied slot, equal
  // values, wherever their cells lie.
  friend bool operator==(const SlotTable& a, const SlotTable& b) {
    if (a.slots_.size() != b.slots_.size()) return false;
    for (uint32_t i = 0; i < a.slots_.size(); ++i) {
      const uint32_t version = a.slots_[i].version;
      if (version != b.slots_[i].version) return false;
      if (version % 2 == 1 && !(*a.cells_[a.cell(i)] == *b.cells_[b.cell(i)])) return false;
    }
    return true;
  }

 private:
  struct Slot {
    uint32_t version = 0;
    uint32_t next_free = 0;  // meaningful while vacant; 0 ends the list
  };

  static constexpr uint32_t kNoCell = 0xFFFFFFFFu;
  // What the cells of a read table's vacant slots may cost beyond the room
  // of its values before they are left without cells.
  static constexpr std::size_t kVacantCellBudget = std::size_t{4} << 20;

  // The cell of slot i: i itself, unless the table keeps the slots' cells.
  uint32_t cell(uint32_t i) const {
    if (!by_index_) [[unlikely]]
      return cell_of_[i];
    return i;
  }

  // The value of an occupied slot, never null: said so that a caller's own
  // test of what a look-up found is left out.
  T* value_at(uint32_t i) {
    T* v = &*cells_[cell(i)];
    if (!v) __builtin_unreachable();
    return v;
  }
  const T* value_at(uint32_t i) const {
    const T* v = &*cells_[cell(i)];
    if (!v) __builtin_unreachable();
    return v;
  }

  // Puts a value into slot i's cell, or into a new cell when the slot has
  // none (a vacant slot read from a file, left without a cell).
  void fill(uint32_t i, T&& value) {
    const uint32_t c = cell(i);
    if (c != kNoCell) {
      cells_[c].emplace(std::move(value));
      return;
    }
    cells_.emplace_back(std::move(value));
    cell_of_[i] = static_cast<uint32_t>(cells_.size() - 1);
  }

  std::vector<Slot> slots_;
  std::vector<std::optional<T>> cells_;
  // Empty while slot i's cell is cell i for every slot; otherwise the cell
  // of each slot, kNoCell for a vacant slot that has none.
  std::vector<uint32_t> cell_of_;
  bool by_index_ = true;  // slot i's cell is cell i, and cell_of_ is empty
  uint32_t free_head_ = 0;
  size_t count_ = 0;
};

}  // namespace qmx
