// The appliance's stateful rules on a routed packet: interface names,
// security levels, access groups, the connection table and ICMP
// inspection, with the table's own upkeep.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "pdu/ipv4.h"
#include "sim/firewall/firewall_records.h"
#include "sim/kernel/keys.h"

namespace qmx {

struct World;
struct Acl;

// The flow a packet belongs to: TCP and UDP with their ports, an ICMP echo
// (request or reply) with its identifier as both ports; none for every
// other payload, which never makes or matches a connection.
struct FwFlow {
  FwProtocol protocol = FwProtocol::Icmp;
  uint16_t src_port = 0;
  uint16_t dst_port = 0;
};
std::optional<FwFlow> firewall_flow(const Ipv4Packet& packet);

// Whether the firewall `dev` lets a packet that arrived on interface
// `ingress` leave through `egress`; notes its decision in the trace and
// keeps the connection table.
bool firewall_admits(World& world, DeviceKey dev, std::size_t ingress, std::size_t egress,
                     const Ipv4Packet& packet);

// Removes every entry not seen for 60 s (the others keep their order).
void expire_firewall_connections(FirewallConfig& fw, uint64_t now);
// The entry at position i, or none.
std::optional<std::size_t> find_firewall_connection(FirewallConfig& fw, FwProtocol protocol, Ipv4Addr src,
                                                     uint16_t src_port, Ipv4Addr dst, uint16_t dst_port);
void add_firewall_connection(FirewallConfig& fw, FwConnection entry);
void clear_firewall_connections(FirewallConfig& fw);

enum class GroupVerdict : uint8_t { Permit, Deny, NoMatch };
// The first matching entry of the list decides, and its hit count rises; a
// missing list or no matching entry is the implicit deny.
GroupVerdict access_group_verdict(const Ipv4Packet& packet, Acl* acl);

}  // namespace qmx
