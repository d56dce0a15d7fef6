// Transit forwarding of IPv4 packets and the ICMP errors of the data plane,
// with the two small services local delivery and the output path lean on:
// multicast group membership and an end host's memory of what it sent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "pdu/addr.h"
#include "pdu/icmp.h"
#include "pdu/ipv4.h"
#include "sim/firewall/host_firewall_records.h"
#include "sim/kernel/keys.h"

namespace qmx {

struct World;

// A packet not addressed to the device, arrived on interface `ingress`:
// TTL, route lookup, ICMP errors, then the output path.
void forward_ipv4(World& world, DeviceKey dev, std::size_t ingress, Ipv4Packet packet);

// Builds and sends an ICMP error to `dst`, sourced from the interface that
// leads back there (or `iface` when nothing does).
void send_icmp_error(World& world, DeviceKey dev, std::size_t iface, Ipv4Addr dst, IcmpMessage message);
// Whether a packet that arrived on `iface` may be answered with an ICMP
// error at all: never about an ICMP error, nor about a packet from or to a
// broadcast, multicast or unspecified address, so that errors cannot breed
// errors or answer one datagram from every host of a subnet.
bool icmp_error_allowed(const World& world, DeviceKey dev, std::size_t iface, const Ipv4Packet& offending);
// What an ICMP error quotes of a packet.
OrigInfo orig_info(const Ipv4Packet& packet);

bool joined_multicast_group(const World& world, DeviceKey dev, std::size_t iface, Ipv4Addr group);

// The entry a host remembers for a packet it sends (TCP, UDP and echo
// requests); none for other packets.
std::optional<SentTraffic> sent_traffic_of(const Ipv4Packet& packet, uint64_t now);
// Ages out entries older than 60 s, refreshes a matching entry or appends
// (forgetting the oldest beyond 256).
void record_sent_traffic(std::vector<SentTraffic>& list, const SentTraffic& entry);

}  // namespace qmx
