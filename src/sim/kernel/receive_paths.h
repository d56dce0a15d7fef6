// The ways a frame is taken in at a port, one per class of device; the
// dispatcher receive_frame (hooks.h) chooses among them by device kind.
#pragma once

#include <cstddef>

#include "pdu/frame.h"
#include "sim/kernel/keys.h"

namespace qmx {

struct World;

void hub_receive(World& world, DeviceKey dev, std::size_t port, const Frame& frame);
void modem_receive(World& world, DeviceKey dev, std::size_t port, const Frame& frame);
void cloud_receive(World& world, DeviceKey dev, std::size_t port, const Frame& frame);
// Host kinds, routers, firewalls, controllers and routed switch ports.
void routed_receive(World& world, DeviceKey dev, std::size_t port, Frame frame);
// A switch port that switches (not routed).
void switch_port_receive(World& world, DeviceKey dev, std::size_t port, Frame frame);

// The open trace record's outcome becomes Forwarded.
void mark_forwarded(World& world);

// The lowest bit of the first byte: broadcast and multicast addresses.
inline bool mac_is_group(const MacAddr& mac) { return (mac.bytes[0] & 1) != 0; }

}  // namespace qmx
