// The DHCP server and relay agent: what a device does with a DHCP message on
// UDP port 67, the choice of a free address in a pool and the server's
// answers. Leases live in the device's services and are saved with it.
// Before it offers an address a client does not hold already, the server
// probes it with an echo (a reload forgets the leases, not the hosts that
// hold them) and waits half a second; an address that answers is held as in
// use and the next one is probed.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "pdu/addr.h"
#include "pdu/udp_messages.h"
#include "sim/kernel/keys.h"
#include "sim/services/dhcp/dhcp_records.h"

namespace qmx {

struct World;
struct Device;
struct Services;

// The address to offer a client from `pool`: its existing lease in the pool,
// else the address it asks for when that is free in the range, else the
// lowest free address of the pool's range; none when the pool is full or
// has no range. `server` is the receiving interface's address.
std::optional<Ipv4Addr> choose_dhcp_address(const World& world, DeviceKey dev, const DhcpPool& pool,
                                            const MacAddr& mac, Ipv4Addr server,
                                            std::optional<Ipv4Addr> requested = std::nullopt);

// Builds and sends the server's Offer, Ack or Nak for `request`, received on
// interface `iface` whose address is `server`.
void dhcp_server_reply(World& world, DeviceKey dev, std::size_t iface, Ipv4Addr server,
                       const DhcpMessage& request, DhcpOp op, Ipv4Addr address, const DhcpPool& pool);

// The end of a probe's wait: nobody answered, so the server offers the
// address it probed, unless the offer it held has gone meanwhile.
void dhcp_probe_step(World& world, JobKey job);

// Removes the offers and bindings of pools that are gone, and those whose
// address their pool no longer hands out: outside its range or network, or
// excluded since. A lease of a pool that has neither network nor start yet
// stays.
void drop_stray_dhcp_leases(Services& services);

// The bound leases, in lease order: the rows of the binding table.
std::vector<Lease> dhcp_binding_rows(const std::vector<Lease>& leases);

// The addresses of the device's layer-3 interfaces that have one, in order.
std::vector<Ipv4Addr> interface_addresses(const Device& device);

}  // namespace qmx
