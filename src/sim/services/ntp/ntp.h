// Simulated time synchronisation: routers and switches ask their configured
// servers once a second until one answers, then every 64 s, and take a
// synchronised server's time as their own; servers with the service on,
// NTP masters and synchronised devices answer. ntp_tick, ntp_message_received
// and ntp_synchronised (hooks.h) are the entries the simulation calls.
#pragma once

#include <cstdint>

#include "pdu/addr.h"
#include "sim/kernel/keys.h"

namespace qmx {

struct World;

// The reference a master (or a server's own clock) reports.
inline constexpr Ipv4Addr kNtpLocalReference = Ipv4Addr::from_octets(127, 127, 1, 1);

// The stratum a device's clock has for show commands: its master stratum, or
// the synchronised client's, else none.
struct NtpStatus {
  bool synchronised = false;
  uint8_t stratum = 16;
  Ipv4Addr reference;
  bool master = false;
};
NtpStatus ntp_status(const World& world, DeviceKey dev);

}  // namespace qmx
