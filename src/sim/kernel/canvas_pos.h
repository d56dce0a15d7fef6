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

}  // namespace qmx

template <>
struct qmx::rec::Schema<qmx::CanvasPos> {
  using T = qmx::CanvasPos;
  static constexpr std::string_view name = "CanvasPos";
  static constexpr auto fields =
      std::make_tuple(rec::field("x", &T::x, rec::Required), rec::field("y", &T::y, rec::Required));
};
