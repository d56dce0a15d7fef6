// OSPFv3 configuration: the routing process of an IP stack (IpStack::ospf6)
// and the OSPFv3 settings of each layer-3 interface (L3If::ospf6). An
// interface joins a process and area through its own `area`; the process has
// no network statements.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "base/flat_map.h"
#include "pdu/addr.h"
#include "pdu/addr_record.h"
#include "pdu/ospf3.h"
#include "record/schema.h"
#include "sim/devices/ifname.h"
#include "sim/ipv6/route6.h"
#include "sim/routing/ospf/ospf_records.h"

namespace qmx {

// "ipv6 ospf <pid> area <area>": process number, area.
using Ospf6IfArea = std::pair<uint16_t, uint32_t>;

// One neighbour on one interface, identified by (router_id, iface).
struct Ospf6Neighbor {
  // Source of its last Hello (its link-local address): unicast packets to it
  // and routes through it use this address.
  Ipv6Addr addr;
  // Position in IpStack::ifaces of the interface it was heard on.
  std::size_t iface = 0;
  // Simulated time (µs) of its last Hello.
  uint64_t last_heard = 0;
  Ipv4Addr router_id;
  // The Interface ID announced in its Hello.
  uint32_t intf_id = 0;
  // Router IDs it announced as DR and BDR.
  Ipv4Addr dr;
  Ipv4Addr bdr;
  uint8_t priority = 0;
  OspfNeighborState state = OspfNeighborState::Init;
  // Its database description of the current adjacency has arrived: one
  // more means it has started the adjacency again.
  bool dbd_seen = false;

  friend bool operator==(const Ospf6Neighbor&, const Ospf6Neighbor&) = default;
};

// The area of AS-scope entries (External): after every real area.
inline constexpr uint32_t kOspf6AsScope = 0xFFFF'FFFFu;

// Database order: area (the AS scope last), kind (Router first,
// IntraAreaPrefix last), link-state ID, advertising router.
struct Ospf6LsdbKey {
  uint32_t area = 0;
  Ospf3LsaType kind = Ospf3LsaType::Router;
  uint32_t link_state_id = 0;
  Ipv4Addr adv_router;

  friend auto operator<=>(const Ospf6LsdbKey&, const Ospf6LsdbKey&) = default;
  friend bool operator==(const Ospf6LsdbKey&, const Ospf6LsdbKey&) = default;
};

// IpStack::ospf6; a device runs at most one process.
struct Ospf6 {
  uint16_t pid = 0;
  std::optional<Ipv4Addr> router_id;
  // With `passive_default` off the passive interfaces, with it on the
  // interfaces exempted from it.
  std::vector<IfName> passive;
  bool passive_default = false;
  bool default_originate = false;
  uint32_t ref_bw_mbps = 100;

  // runtime, not saved: empty, zero or false when the process is created or
  // read.
  // In the order the neighbours were first heard.
  std::vector<Ospf6Neighbor> neighbors;
  // Interface position -> (DR, BDR) router IDs of the last election; 0.0.0.0
  // is none.
  std::map<std::size_t, std::pair<Ipv4Addr, Ipv4Addr>> dr_bdr;
  // Interface position -> simulated time (µs) the interface was first seen
  // active; the DR election waits 40 s from it.
  std::map<std::size_t, uint64_t> wait_started;
  // Interface position -> simulated time (µs) the next Hello is due.
  std::map<std::size_t, uint64_t> hello_due;
  std::optional<Ipv4Addr> chosen_router_id;
  // The missing-router-ID message has been logged for this process.
  bool nortrid_logged = false;
  // Own LSA instances originated so far; numbers the next instance.
  uint32_t seq_count = 0;
  uint32_t spf_runs = 0;
  // Simulated time (µs) a held-back SPF run is due; none when no run waits.
  std::optional<uint64_t> spf_due;
  // Withdrawn entries stay, shown nowhere and counted in no computation.
  // Every update received is walked against it in key order.
  FlatMap<Ospf6LsdbKey, Ospf3Lsa> lsdb;
  // From the last route computation, in prefix order.
  std::vector<Route6> routes;

  friend bool operator==(const Ospf6&, const Ospf6&) = default;
};

// L3If::ospf6; a new interface has nothing configured.
struct Ospf6If {
  std::optional<Ospf6IfArea> area;
  std::optional<uint32_t> cost;
  // None counts as 1.
  std::optional<uint8_t> priority;

  friend bool operator==(const Ospf6If&, const Ospf6If&) = default;
};

}  // namespace qmx

namespace qmx::rec {

// Neighbours, elections and counters are not saved: a loaded process starts
// them empty.
template <>
struct Schema<Ospf6> {
  using T = Ospf6;
  static constexpr std::string_view name = "Ospf6";
  static constexpr auto fields = std::make_tuple(
      field("pid", &T::pid, Required), field("router_id", &T::router_id, Optional),
      field("passive", &T::passive, Required), field("passive_default", &T::passive_default, Required),
      field("default_originate", &T::default_originate, Required),
      field("ref_bw_mbps", &T::ref_bw_mbps, Required));
};

// Every field may be absent from the object form; the array form still
// needs all three places.
template <>
struct Schema<Ospf6If> {
  using T = Ospf6If;
  static constexpr std::string_view name = "Ospf6If";
  static constexpr auto fields =
      std::make_tuple(field("area", &T::area, Optional), field("cost", &T::cost, Optional),
                      field("priority", &T::priority, Optional));
};

}  // namespace qmx::rec

// Compiled once, in this family's own unit.
QMX_RECORD_EXTERN(qmx::Ospf6);
