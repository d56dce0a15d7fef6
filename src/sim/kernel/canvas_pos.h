// A device's position on the logical canvas: the centre of its tile, in
// canvas units.
#pragma once

#include <string_view>
#include <tuple>

#include "record/schema.h"

namespace qmx {

struct CanvasPos {
  float x = 0;
  float y = 0;

  bool operator==(const CanvasPos&) const = default;
};

// Positions, on the canvas and in the physical view, lie within this many
// units of 0 either way: the range the Workspace List takes, and the one the
// load fix-up brings a saved position back into, so that no cable length or
// distance derived from positions grows without bound.
inline constexpr float kPositionLimit = 100000;

// The value brought into -kPositionLimit..kPositionLimit: beyond it (an
// infinity included) to the nearer end, NaN to 0.
constexpr float position_in_range(float v) {
  if (v != v) return 0;
  if (v < -kPositionLimit) return -kPositionLimit;
  if (v > kPositionLimit) return kPositionLimit;
  return v;
}

}  // namespace qmx

// A coordinate that was not finite is saved as null and reads back as NaN;
// the load fix-up brings every position into range again.
template <>
struct qmx::rec::Schema<qmx::CanvasPos> {
  using T = qmx::CanvasPos;
  static constexpr std::string_view name = "CanvasPos";
  static constexpr auto fields = std::make_tuple(rec::null_as_nan(rec::field("x", &T::x, rec::Required)),
                                                 rec::null_as_nan(rec::field("y", &T::y, rec::Required)));
};
