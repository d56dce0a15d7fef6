// Times and delays added without wrapping: the sum stops at the end of the
// 64-bit range, so a deadline past the end of simulated time stays in the
// future rather than falling due at once.
#pragma once

#include <cstdint>
#include <limits>

namespace qmx {

// The time `delay` after `time`, or the last one there is.
constexpr uint64_t later_by(uint64_t time, uint64_t delay) {
  return delay > std::numeric_limits<uint64_t>::max() - time ? std::numeric_limits<uint64_t>::max()
                                                             : time + delay;
}

}  // namespace qmx
