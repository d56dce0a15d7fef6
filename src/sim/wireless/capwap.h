// Lightweight access points and their controller: discovery, join and echo
// over UDP 5246 between the two management addresses, the controller's WLAN
// list handed to the access points, and the per-second wireless tick that
// also drives station association. The tick and the receiver are the world's
// hooks (sim/hooks.h).
#pragma once

#include <optional>
#include <vector>

#include "pdu/addr.h"
#include "pdu/udp_messages.h"
#include "sim/kernel/keys.h"

namespace qmx {

struct World;
struct Device;

inline constexpr uint16_t kCapwapPort = 5246;
inline constexpr uint64_t kWirelessTick = 1'000'000;
inline constexpr uint64_t kDiscoveryInterval = 3'000'000;
inline constexpr uint64_t kEchoInterval = 5'000'000;
inline constexpr uint8_t kEchoesMissedBeforeLeaving = 3;
inline constexpr uint64_t kControllerForgets = 20'000'000;

// The first interface address outside 169.254.0.0/16; without one a device
// neither sends nor takes CAPWAP.
std::optional<Ipv4Addr> management_address(const Device& d);

// One CAPWAP message from `src` to `dst` (255.255.255.255 leaves the first
// addressed interface as a broadcast).
void capwap_send(World& world, DeviceKey dev, Ipv4Addr src, Ipv4Addr dst, CapwapMessage message);

// Replaces a controller's WLAN list; any other device keeps nothing. Joined
// access points take the new list from their next Echo Response.
void set_controller_wlans(World& world, DeviceKey dev, std::vector<Wlan> wlans);

}  // namespace qmx
