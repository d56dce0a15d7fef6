// The one way the UDP services send, the gate that says which ports take
// plain data, and the steps of the application jobs that run over UDP.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pdu/addr.h"
#include "pdu/ipv4.h"
#include "sim/kernel/keys.h"

namespace qmx {

struct World;

// A broadcast leaves one interface with no route lookup; a unicast goes
// through the routed send path.
enum class UdpCast : uint8_t { Unicast, Broadcast };

// Builds one datagram from the device and sends it. `iface` counts only for
// a broadcast; a unicast source of 0.0.0.0 becomes the outgoing interface's
// address. The device must have an IP stack.
void send_udp(World& world, DeviceKey dev, UdpCast cast, std::size_t iface, Ipv4Addr src, Ipv4Addr dst,
              uint16_t src_port, uint16_t dst_port, UdpPayload payload);

// The datagram as `send_udp` builds it, taking the stack's next packet
// identification.
Ipv4Packet make_udp_packet(World& world, DeviceKey dev, Ipv4Addr src, Ipv4Addr dst, uint16_t src_port,
                           uint16_t dst_port, UdpPayload payload);

// The step of a DHCP request or DNS lookup job; false for any other job,
// which the caller's other branches take.
bool udp_app_job_step(World& world, JobKey job);

}  // namespace qmx
