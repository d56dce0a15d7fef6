// A port-channel: the logical interface standing for one channel group.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "record/schema.h"
#include "sim/l2/channel_group.h"
#include "sim/l2/l2_port.h"

namespace qmx {

struct PortChannel {
  // The switch-port settings of the port-channel interface itself.
  L2Port l2;
  std::string description;
  // `rep` and `bundled` are kept up to date by the EtherChannel recompute but
  // are saved with the configuration. Both are positions in the device's port
  // list and may name no port after a damaged file: users must check.
  std::optional<std::size_t> rep;
  std::vector<std::size_t> bundled;

  friend bool operator==(const PortChannel&, const PortChannel&) = default;
};

}  // namespace qmx

// `rep` and `bundled` are recomputed state, so a file may leave them out.
template <>
struct qmx::rec::Schema<qmx::PortChannel> {
  using T = qmx::PortChannel;
  static constexpr std::string_view name = "PortChannel";
  static constexpr auto fields = std::make_tuple(
      rec::field("l2", &T::l2, rec::Required), rec::field("description", &T::description, rec::Defaulted),
      rec::as_index(rec::field("rep", &T::rep, rec::Defaulted)),
      rec::as_index(rec::field("bundled", &T::bundled, rec::Defaulted)));
};
