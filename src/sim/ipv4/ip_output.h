// The way out of a device's IPv4 stack. send_ipv4 (hooks.h) takes what the
// device originates; output_ipv4 is shared with forwarding and resolves the
// next hop's MAC address; send_frame_on_interface puts a finished frame out
// according to what carries the interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "pdu/addr.h"
#include "pdu/frame.h"
#include "pdu/ipv4.h"
#include "sim/kernel/keys.h"

namespace qmx {

struct World;

// The interface a forwarded packet arrived on.
struct ArrivedOn {
  std::size_t iface = 0;
};

// Outbound access list (on an outside interface after NAT, so that it sees
// the translated source), the host's sent-traffic memory, then the frame
// to the next hop, or an ARP request with the packet queued (hosts, routing
// protocols) or dropped (other traffic of routers and switches). A router
// answers a forwarded packet it drops with host unreachable once an earlier
// request for the next hop went unanswered.
void output_ipv4(World& world, DeviceKey dev, std::size_t iface, Ipv4Addr next_hop, Ipv4Packet packet,
                 std::optional<ArrivedOn> arrived = std::nullopt);
void send_frame_on_interface(World& world, DeviceKey dev, std::size_t iface, Frame frame);

// Broadcasts an ARP request for `target`, at most one per second for one
// address, and arms the retry timer.
void send_arp_request(World& world, DeviceKey dev, std::size_t iface, Ipv4Addr target, uint8_t attempt);
// A request for `target` went out and no answer came within the retry delay,
// and that request is recent: the silence of a minute ago tells nothing.
bool arp_went_unanswered(const World& world, DeviceKey dev, Ipv4Addr target);
// An ARP packet that routed ingress accepted on interface `iface`.
void arp_received(World& world, DeviceKey dev, std::size_t iface, const ArpPacket& arp);

// The delay of a packet a device delivers to itself (µs).
inline constexpr uint64_t kLocalDeliveryDelay = 10;

}  // namespace qmx
