// LLDP settings: the device-wide switches of "lldp run" and its timers, and the
// two per-port switches of "lldp transmit" / "lldp receive".
#pragma once

#include <cstdint>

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
