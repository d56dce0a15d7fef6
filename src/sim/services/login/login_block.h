// Login blocking: failed remote logins counted in a watching window, the
// quiet period they start (telnet and SSH refused except for the quiet-mode
// access list), and the %SEC_LOGIN messages.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "pdu/addr.h"
#include "sim/kernel/keys.h"

namespace qmx {

struct World;

// Per device, not saved: an opened workspace starts every device unblocked.
struct LoginBlockState {
  std::optional<uint64_t> quiet_until;
  std::vector<uint64_t> failures;  // oldest first
  uint32_t failed_total = 0;
  // Run-time bookkeeping, not part of the device's value.
  friend bool operator==(const LoginBlockState&, const LoginBlockState&) { return true; }
};

void record_login_failure(World& world, DeviceKey dev, std::string_view user, std::optional<Ipv4Addr> client,
                          uint16_t local_port);
void record_login_success(World& world, DeviceKey dev, std::string_view user, std::optional<Ipv4Addr> client,
                          uint16_t local_port);
// Seconds of quiet mode left, rounded up; ends (and logs the end of) a quiet
// period that is over.
std::optional<uint64_t> quiet_seconds_remaining(World& world, DeviceKey dev);
// `no login block-for`: the counted failures are forgotten and a running
// quiet period ends.
void reset_login_block(World& world, DeviceKey dev);

}  // namespace qmx
