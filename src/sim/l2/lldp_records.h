// LLDP settings: the device-wide switches of "lldp run" and its timers, and the
// two per-port switches of "lldp transmit" / "lldp receive".
#pragma once

#include <cstdint>
#include <string_view>
#include <tuple>

#include "record/schema.h"

namespace qmx {

// IosConfig::lldp. The timers are in seconds; the command line keeps them in its
// own ranges, the record holds whatever fits the width.
struct LldpGlobal {
  bool run = false;
  uint16_t timer = 30;
  uint16_t holdtime = 120;
  uint8_t reinit = 2;

  friend bool operator==(const LldpGlobal&, const LldpGlobal&) = default;
};

// Port::lldp. A new port both sends and takes in advertisements.
struct LldpPort {
  bool transmit = true;
  bool receive = true;

  friend bool operator==(const LldpPort&, const LldpPort&) = default;
};

}  // namespace qmx

// Both records start from their defaults: any key may be absent and an array
// may end early.
template <>
struct qmx::rec::Schema<qmx::LldpGlobal> {
  using T = qmx::LldpGlobal;
  static constexpr std::string_view name = "LldpGlobal";
  static constexpr bool record_default = true;
  static constexpr auto fields = std::make_tuple(
      rec::field("run", &T::run, rec::Defaulted), rec::field("timer", &T::timer, rec::Defaulted),
      rec::field("holdtime", &T::holdtime, rec::Defaulted), rec::field("reinit", &T::reinit, rec::Defaulted));
};

template <>
struct qmx::rec::Schema<qmx::LldpPort> {
  using T = qmx::LldpPort;
  static constexpr std::string_view name = "LldpPort";
  static constexpr bool record_default = true;
  static constexpr auto fields = std::make_tuple(rec::field("transmit", &T::transmit, rec::Defaulted),
                                                 rec::field("receive", &T::receive, rec::Defaulted));
};
