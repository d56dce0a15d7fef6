// DHCP snooping and dynamic ARP inspection: the bindings a switch learned and
// the checks its ports apply to DHCP and ARP traffic.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "sim/l2/l2_port.h"
#include "sim/l2/switch_fabric.h"

namespace qmx {

// An ARP or DHCP rate limit of "ip arp inspection limit none".
inline constexpr uint32_t kDaiLimitNone = 4294967295u;
// The ARP rate an untrusted port without a limit of its own accepts.
inline constexpr uint32_t kDaiDefaultRate = 15;

// The bindings still current at `now`, in the order they were learned.
std::vector<SnoopBinding> snooping_bindings_current(const std::vector<SnoopBinding>& bindings, uint64_t now);

// The cause as the err-disable message and the err-disabled show name it.
std::string_view err_cause_text(ErrCause cause);

// Microseconds a binding lasts: the acknowledged lease, else one day. Worked
// in 64 bits, so the longest lease never wraps round to one that lapses at once.
uint64_t snoop_lease_us(const std::optional<uint32_t>& lease_secs);

}  // namespace qmx
