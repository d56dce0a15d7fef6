// The OSPF (version 2) engine of a router or multilayer switch. It is
// entered from three places only: an OSPF packet handed on by IPv4 local
// delivery (ospf_packet_received, hooks.h), the device timers of kinds 5 and
// 6 (ospf_hello_timer, ospf_tick) and the re-evaluation after a link or
// configuration change (ospf_refresh). It answers by sending packets through
// the IPv4 output path, by changing the process's runtime state and by
// leaving trace notes; the adjacency log lines come afterwards from the
// state-change logger, which reads the neighbour table kept here.
//
// Interfaces are named by their position in the stack's `ifaces` list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pdu/addr.h"
#include "pdu/ospf.h"
#include "sim/devices/ifname.h"
#include "sim/kernel/keys.h"
#include "sim/routing/ospf/ospf_records.h"

namespace qmx {

struct World;
struct IpStack;

// --- Interfaces, hellos and neighbours ---

// The chosen router ID, choosing one (configured, highest up loopback,
// highest up interface) when there is none yet. None without a process.
std::optional<Ipv4Addr> ospf_router_id(World& world, DeviceKey dev);
// The area the interface runs in, whether or not it is up.
std::optional<uint32_t> ospf_interface_area(const World& world, DeviceKey dev, std::size_t iface);
// The interfaces that are up and have an area, ascending.
std::vector<std::size_t> ospf_interface_positions(const World& world, DeviceKey dev);
// The areas of those interfaces, ascending, without repeats.
std::vector<uint32_t> ospf_areas(const World& world, DeviceKey dev);
bool ospf_is_abr(const World& world, DeviceKey dev);
// At least 1; the configured cost, else the reference bandwidth over the
// interface's bandwidth.
uint32_t ospf_interface_cost(const World& world, DeviceKey dev, std::size_t iface);
bool ospf_interface_passive(const World& world, DeviceKey dev, const IfName& name);
std::vector<OspfNeighbor> ospf_neighbors(const World& world, DeviceKey dev);

// Device timer kind 5: due Hellos on every OSPF interface, each at its own
// interval, then the timer again one second later.
void ospf_hello_timer(World& world, DeviceKey dev);
void ospf_send_packet(World& world, DeviceKey dev, std::size_t iface, Ipv4Addr dst, OspfBody body);
void ospf_elect_dr(World& world, DeviceKey dev, std::size_t iface);
// Whether any neighbour changed state (the LSAs and routes then followed).
bool ospf_adjacency_step(World& world, DeviceKey dev, std::size_t iface);

// Empties the runtime state of the process; the settings stay.
void ospf_reset_runtime(Ospf& ospf);

// The area as shown: dotted when it was typed dotted, else decimal.
std::string ospf_area_text(const IpStack& stack, uint32_t area);
// "BACKBONE(<text>)" for the backbone, else the text.
std::string ospf_area_label(std::string_view text, bool backbone);

// The dead interval that goes with a hello interval: four times it, at most
// the largest 16-bit value.
uint16_t ospf_default_dead(uint16_t hello);

// --- Link-state database and flooding ---

struct OwnLsa {
  uint32_t area = 0;
  LsaKey key;
  LsaBody body;
};

// The router's Router, Network and default External LSAs, installed.
void ospf_build_lsas(World& world, DeviceKey dev);
// Makes the database's own LSAs of the given kinds equal to `lsas`:
// changed ones get new instances, vanished ones withdrawn instances, and
// what was created is flooded.
void ospf_install_own_lsas(World& world, DeviceKey dev, const std::vector<OwnLsa>& lsas,
                           const std::vector<LsaType>& kinds);
// LS Updates to the Full neighbours, except `exclude` {interface, router ID}.
void ospf_flood(World& world, DeviceKey dev, const std::vector<std::pair<uint32_t, Lsa>>& lsas,
                std::optional<std::pair<std::size_t, Ipv4Addr>> exclude);
// The database exchange towards a neighbour that has just become Full: a
// database description and an LS Update with every entry of the
// interface's area and every external entry.
void ospf_exchange_database(World& world, DeviceKey dev, std::size_t iface, Ipv4Addr neighbor);
// The LS Update half of that exchange alone.
void ospf_send_database(World& world, DeviceKey dev, std::size_t iface, Ipv4Addr neighbor);
// A received LS Update, after the receive checks.
void ospf_ls_update_received(World& world, DeviceKey dev, std::size_t iface, Ipv4Addr sender,
                             const OspfLsUpdate& update);
// The live LSAs of one area and kind, in database order (ascending link-state
// ID, then advertising router).
std::vector<const Lsa*> ospf_lsa_list(const Ospf& ospf, uint32_t area, LsaType kind);

// --- Shortest paths and routes ---

void ospf_run_spf(World& world, DeviceKey dev);
// How many equal-cost paths to one destination OSPF and OSPFv3 install.
inline constexpr std::size_t kOspfMaxPaths = 4;
// How long a run asked for by a received LS Update is held back, so that the
// rest of a flooding burst joins it.
inline constexpr uint64_t kOspfSpfHold = 50'000;  // µs
// Asks for a run kOspfSpfHold from now, unless one is already waiting.
void ospf_schedule_spf(World& world, DeviceKey dev);
// Device timer of the held-back run: runs it when it is still wanted (a run
// in the meantime did its work).
void ospf_spf_timer(World& world, DeviceKey dev);

// Adds two path costs, holding at the largest 32-bit value.
inline uint32_t ospf_cost_add(uint32_t a, uint32_t b) {
  const uint64_t sum = uint64_t{a} + b;
  return sum > 0xFFFF'FFFFu ? 0xFFFF'FFFFu : static_cast<uint32_t>(sum);
}

}  // namespace qmx
