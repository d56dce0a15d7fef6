// A map kept as one sorted array of (key, value) pairs: walked in key order
// at the speed of an array, for tables that are read and walked far more
// often than they gain keys. Keys are unique. Adding a key in the middle
// moves the entries after it; `insert_new` adds many at once in one pass.
// Iterators and references are valid until a key is added or the map cleared.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <stdexcept>
#include <utility>
#include <vector>

namespace qmx {

template <typename K, typename V>
class FlatMap {
 public:
  using value_type = std::pair<K, V>;
  using iterator = typename std::vector<value_type>::iterator;
  using const_iterator = typename std::vector<value_type>::const_iterator;

  iterator begin() { return items_.begin(); }
  iterator end() { return items_.end(); }
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }
  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  void clear() { items_.clear(); }
  const value_type& operator[](std::size_t i) const { return items_[i]; }
  value_type& operator[](std::size_t i) { return items_[i]; }

  iterator lower_bound(const K& key) {
    return std::lower_bound(items_.begin(), items_.end(), key, [](const value_type& e, const K& k) { return e.first < k; });
  }
  const_iterator lower_bound(const K& key) const {
    return std::lower_bound(items_.begin(), items_.end(), key, [](const value_type& e, const K& k) { return e.first < k; });
  }
  iterator find(const K& key) {
    const auto it = lower_bound(key);
    return it != items_.end() && it->first == key ? it : items_.end();
  }
  const_iterator find(const K& key) const {
    const auto it = lower_bound(key);
    return it != items_.end() && it->first == key ? it : items_.end();
  }
  bool contains(const K& key) const { return find(key) != items_.end(); }
  V& at(const K& key) {
    const auto it = find(key);
    if (it == items_.end()) throw std::out_of_range("FlatMap::at");
    return it->second;
  }
  const V& at(const K& key) const {
    const auto it = find(key);
    if (it == items_.end()) throw std::out_of_range("FlatMap::at");
    return it->second;
  }

  std::pair<iterator, bool> insert_or_assign(const K& key, V value) {
    const auto it = lower_bound(key);
    if (it != items_.end() && it->first == key) {
      it->second = std::move(value);
      return {it, false};
    }
    return {items_.insert(it, value_type(key, std::move(value))), true};
  }

  // Moves in entries whose keys are not in the map yet, given in key order
  // without repeats, in one pass over the map; `added` is left empty.
  void insert_new(std::vector<value_type>& added) {
    if (added.empty()) return;
    const auto middle = static_cast<std::ptrdiff_t>(items_.size());
    items_.insert(items_.end(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
    added.clear();
    std::inplace_merge(items_.begin(), items_.begin() + middle, items_.end(),
                       [](const value_type& a, const value_type& b) { return a.first < b.first; });
  }

  friend bool operator==(const FlatMap&, const FlatMap&) = default;

 private:
  std::vector<value_type> items_;
};

}  // namespace qmx
