// The first hops of the equal-cost paths to one destination, as the OSPF
// and OSPFv3 shortest-path runs gather them.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "sim/routing/ospf/ospf.h"

namespace qmx {

// At most kOspfMaxPaths hops, ascending by the hop's own order (the
// neighbour's address first, the order the route table lists equal-cost
// successors in), without repeats; empty when the destination cannot be
// reached. Inline, so that a run copies them around without allocating.
template <typename Hop>
class OspfHops {
 public:
  OspfHops() = default;
  explicit OspfHops(const Hop& h) { add(h); }

  // Beyond the limit the hop that sorts last is left out.
  void add(const Hop& h) {
    const auto end = at_.begin() + n_;
    const auto it = std::lower_bound(at_.begin(), end, h);
    if (it != end && *it == h) return;
    if (n_ == at_.size()) {
      if (it == end) return;
      std::move_backward(it, end - 1, end);
    } else {
      std::move_backward(it, end, end + 1);
      ++n_;
    }
    *it = h;
  }
  void add(const OspfHops& other) {
    // Most equal-cost offers land on an empty set or bring nothing new.
    if (n_ == 0) {
      *this = other;
      return;
    }
    if (*this == other) return;
    for (const Hop& h : other) add(h);
  }
  // Drops the hops `keep` refuses; the rest stay in order.
  template <typename Pred>
  void keep_if(Pred keep) {
    n_ = static_cast<uint8_t>(std::remove_if(at_.begin(), at_.begin() + n_, [&](const Hop& h) { return !keep(h); }) -
                              at_.begin());
  }
  bool empty() const { return n_ == 0; }
  std::size_t size() const { return n_; }
  const Hop* begin() const { return at_.data(); }
  const Hop* end() const { return at_.data() + n_; }
  friend bool operator==(const OspfHops& a, const OspfHops& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  std::array<Hop, kOspfMaxPaths> at_{};
  uint8_t n_ = 0;
};

}  // namespace qmx
