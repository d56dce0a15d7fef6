// The RIP engine's queries for the console: which interfaces run RIP and
// whether one of them is passive. The entry points are in sim/hooks.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pdu/udp_messages.h"
#include "sim/kernel/keys.h"
#include "sim/routing/rip/rip_records.h"

namespace qmx {

struct World;
struct IpStack;

inline constexpr uint64_t kRipUpdateInterval = 30'000'000;
inline constexpr uint64_t kRipInvalidAfter = 180'000'000;
inline constexpr uint64_t kRipFlushAfter = 60'000'000;
inline constexpr uint8_t kRipInfinity = 16;

bool rip_interface_is_passive(const IpStack& ip, const Rip& rip, std::size_t iface);
std::vector<std::size_t> rip_interface_positions(const World& world, DeviceKey dev);
// The update one interface would send now, in key order.
std::vector<RipEntry> rip_build_update(const World& world, DeviceKey dev, std::size_t iface);
void rip_send_update(World& world, DeviceKey dev);

}  // namespace qmx
