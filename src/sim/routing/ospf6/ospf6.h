// The OSPFv3 (OSPF for IPv6) engine of a router or multilayer switch. It is
// entered from three places only: an OSPFv3 packet handed on by IPv6 local
// delivery (ospf6_receive, hooks.h), the device timer of kind 9 (ospf6_tick)
// and the re-evaluation after a link or configuration change
// (ospf6_refresh). It answers by sending packets through output_ipv6, by
// changing the process's runtime state, by trace notes and by one log
// message, NORTRID; adjacency changes are never logged.
//
// Routers and neighbours are known by router ID only; packets leave from
// the interface's link-local address. Interfaces are named by their position
// in the stack's `ifaces` list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "pdu/addr.h"
#include "pdu/ospf3.h"
#include "sim/devices/ifname.h"
#include "sim/kernel/keys.h"
#include "sim/routing/ospf6/ospf6_records.h"

namespace qmx {

struct World;

// --- Interfaces, hellos and neighbours ---

// The chosen router ID, choosing one (configured, highest up loopback,
// highest up interface) when there is none yet; logs NORTRID once when
// nothing can be chosen.
std::optional<Ipv4Addr> ospf6_router_id(World& world, DeviceKey dev);
// The interfaces that are up, have a link-local address and an area of the
// running process, ascending.
std::vector<std::size_t> ospf6_interface_positions(const World& world, DeviceKey dev);
// The area of the interface when it belongs to the running process.
std::optional<uint32_t> ospf6_interface_area(const World& world, DeviceKey dev, std::size_t iface);
// The areas of the active interfaces, ascending, without repeats.
std::vector<uint32_t> ospf6_areas(const World& world, DeviceKey dev);
bool ospf6_is_abr(const World& world, DeviceKey dev);
// At least 1: the configured cost, else the reference bandwidth over the
// interface's bandwidth.
uint32_t ospf6_interface_cost(const World& world, DeviceKey dev, std::size_t iface);
bool ospf6_interface_passive(const World& world, DeviceKey dev, const IfName& name);

void ospf6_send_hellos(World& world, DeviceKey dev);
// Any OSPFv3 packet from the interface's link-local address, hop limit 1.
void ospf6_send_packet(World& world, DeviceKey dev, std::size_t iface, const Ipv6Addr& dst, Ospf3Body body);
void ospf6_elect_dr(World& world, DeviceKey dev, std::size_t iface);
// Whether any neighbour changed state (the LSAs and routes then followed).
bool ospf6_adjacency_step(World& world, DeviceKey dev, std::size_t iface);

// --- Link-state database and flooding ---

struct Own6Lsa {
  Ospf6LsdbKey key;
  Ospf3LsaBody body;
};

// The router's Router, Network, Intra-Area-Prefix and default External
// LSAs, installed.
void ospf6_build_lsas(World& world, DeviceKey dev);
// Makes the database's own LSAs of the given kinds equal to `lsas`: changed
// ones get new instances, vanished ones withdrawn instances, and what was
// created goes out to the neighbours with the database.
void ospf6_install_own_lsas(World& world, DeviceKey dev, const std::vector<Own6Lsa>& lsas,
                            const std::vector<Ospf3LsaType>& kinds);
// LS Updates to the Full neighbours, except `exclude` {interface, router ID}.
void ospf6_flood(World& world, DeviceKey dev, const std::vector<std::pair<uint32_t, Ospf3Lsa>>& lsas,
                 std::optional<std::pair<std::size_t, Ipv4Addr>> exclude);
// The whole database, each entry with its area, to every Full neighbour.
void ospf6_flood_database(World& world, DeviceKey dev);
// Towards a neighbour that has just become Full: a database description and
// an LS Update with every entry of the interface's area and of the AS scope.
void ospf6_exchange_database(World& world, DeviceKey dev, std::size_t iface, const Ipv6Addr& neighbor);
// The LS Update half of that exchange alone.
void ospf6_send_database(World& world, DeviceKey dev, std::size_t iface, const Ipv6Addr& neighbor);
void ospf6_receive_update(World& world, DeviceKey dev, std::size_t iface, Ipv4Addr sender,
                          const std::vector<Ospf3Lsa>& lsas);
// The prefixes the router advertises, per area: a loopback's addresses as
// /128 with metric 0, any other interface's networks at its cost.
std::map<uint32_t, std::vector<Ospf3Prefix>> ospf6_own_prefixes(const World& world, DeviceKey dev);
// The live entries of one area and kind, in database order.
std::vector<const Ospf3Lsa*> ospf6_lsa_list(const Ospf6& ospf, uint32_t area, Ospf3LsaType kind);

// --- Shortest paths and routes ---

// Joins the held-back run instead when one is waiting.
void ospf6_run_spf(World& world, DeviceKey dev);
// How long the news that follows the start of a burst (a received LS Update
// that changed the database, or a new own instance) is held back, so that
// the rest of the burst joins one flood and one SPF run.
inline constexpr uint64_t kOspf6SpfHold = 50'000;  // µs
// Asks for the held-back flood and run kOspf6SpfHold from now, unless one is
// already waiting.
void ospf6_schedule_spf(World& world, DeviceKey dev);
// Device timer of the held-back work: floods the whole database to the Full
// neighbours, then runs the SPF.
void ospf6_spf_timer(World& world, DeviceKey dev);
// The link-state ID of an Inter-Area-Prefix LSA: FNV-1a over the 16 address
// bytes and the length byte.
uint32_t ospf6_prefix_hash(const Ipv6Addr& prefix, uint8_t len);

}  // namespace qmx
