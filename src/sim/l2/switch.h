// Layer-2 forwarding inside a switch: where an accepted frame goes (its own
// VLAN interface, the one port its destination was learned on, or every port
// of the VLAN), the egress side of one port, and the two port predicates the
// whole switching part relies on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "pdu/frame.h"
#include "sim/kernel/keys.h"

namespace qmx {

struct World;

// Whether the port works as an 802.1Q trunk now: by its mode, and for the
// dynamic modes by negotiation with the switch port at the far end.
bool port_is_trunk(const World& world, DeviceKey dev, std::size_t port);
// Whether frames of the VLAN may enter or leave through the port.
bool port_carries_vlan(const World& world, DeviceKey dev, std::size_t port, uint16_t vlan);

// Switches an untagged frame of `vlan`. `ingress` is the representative port
// it arrived on, or none for a frame of the device's own VLAN interface.
void switch_frame(World& world, DeviceKey dev, std::optional<std::size_t> ingress, uint16_t vlan, Frame frame);
// Sends the frame of `vlan` out of the port: tags it on a trunk and picks the
// EtherChannel member.
void switch_send_on_port(World& world, DeviceKey dev, std::size_t port, uint16_t vlan, Frame frame);

}  // namespace qmx
