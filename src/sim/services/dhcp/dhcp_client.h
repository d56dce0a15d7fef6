// The DHCP client of an IP stack: Discover, Offer, Request, Ack on the first
// interface set to DHCP, three retries, then a link-local address that no
// neighbour answers for, kept while the client asks again in the background
// every 30 s until a server answers; a client whose interface cannot pass
// traffic waits for it; and the DHCP request job that lets a prompt or a page
// wait for the outcome.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "sim/kernel/keys.h"
#include "sim/services/dhcp/dhcp_records.h"

namespace qmx {

struct World;

// Who collects a DHCP request job. A caller that keeps no key lets the job
// go the moment it finishes.
enum class DhcpJobOwner : uint8_t { KeepsKey, None };

// The first interface with `dhcp` set; none without an IP stack.
std::optional<std::size_t> first_dhcp_interface(const World& world, DeviceKey dev);

// Sends the client's Discover and arms its retry.
void dhcp_send_discover(World& world, DeviceKey dev);

// Sends a Release to the server that bound the address (when bound), then
// clears the address and, on hosts, the gateway and DNS server.
void dhcp_release(World& world, DeviceKey dev);

// The interface at `iface` leaves DHCP (its address removed or set by
// hand): when it is the client's, the client releases its lease as
// dhcp_release does, so the server drops the binding.
void dhcp_interface_leaving(World& world, DeviceKey dev, std::size_t iface);

// Restarts the client and starts a job that reports the outcome; none when
// the device has no IP stack or no interface set to DHCP.
std::optional<JobKey> start_dhcp_request(World& world, DeviceKey dev, DhcpJobOwner owner = DhcpJobOwner::KeepsKey);

// "ipconfig /renew": a client bound to an address asks the server that
// bound it to extend the lease, and keeps the address meanwhile, and after a
// renewal that no server answers; a Nak starts it over from a Discover, as
// does the request of a client without a lease. The job reports the
// outcome; none when the device has no IP stack or no interface set to DHCP.
std::optional<JobKey> renew_dhcp_lease(World& world, DeviceKey dev);

// Idle for a device without an IP stack.
DhcpState dhcp_client_state(const World& world, DeviceKey dev);

// One poll of a DHCP request job.
void dhcp_job_step(World& world, JobKey job);

}  // namespace qmx
