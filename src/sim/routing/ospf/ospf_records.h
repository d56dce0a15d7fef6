// OSPF (version 2) configuration: the routing process of an IP stack
// (IpStack::ospf) and the OSPF settings of each layer-3 interface
// (L3If::ospf).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "pdu/addr.h"
#include "pdu/addr_record.h"
#include "pdu/ospf.h"
#include "record/schema.h"
#include "sim/devices/ifname.h"

namespace qmx {

// "network <ip> <wild> area <area>": address as typed, wildcard, area.
using OspfNetwork = std::tuple<Ipv4Addr, Ipv4Addr, uint32_t>;
// "area <area> range <ip> <mask>": area, network address (masked), mask.
using OspfRange = std::tuple<uint32_t, Ipv4Addr, Ipv4Addr>;
// "ip ospf <pid> area <area>": process number, area.
using OspfIfArea = std::pair<uint16_t, uint32_t>;

// Where a neighbour stands: Init (its Hello does not list this router's ID),
// TwoWay (it does), Full (adjacent, databases exchanged). Shared by OSPFv3.
enum class OspfNeighborState : uint8_t {
  Init,
  TwoWay,
  Full,
};
inline constexpr std::array<std::string_view, 3> kOspfNeighborStateNames{"Init", "TwoWay", "Full"};

// One neighbour router on one interface; a router heard on two interfaces
// has two records.
struct OspfNeighbor {
  // Position in IpStack::ifaces of the interface its Hellos arrive on.
  std::size_t iface = 0;
  // Simulated time (µs) of its last accepted Hello.
  uint64_t last_heard = 0;
  Ipv4Addr router_id;
  // Source address of its Hellos.
  Ipv4Addr addr;
  // DR and BDR fields of its last Hello.
  Ipv4Addr dr;
  Ipv4Addr bdr;
  // Seconds.
  uint16_t dead_interval = 0;
  uint8_t priority = 0;
  OspfNeighborState state = OspfNeighborState::Init;
  // Its database description of the current adjacency has arrived: one
  // more means it has started the adjacency again.
  bool dbd_seen = false;

  friend bool operator==(const OspfNeighbor&, const OspfNeighbor&) = default;
};

// The area under which AS-external LSAs are stored: all areas.
inline constexpr uint32_t kOspfExternalArea = 0xFFFF'FFFFu;

// Where an LSA sits in the database: its area, then its own key. Ordered by
// area, kind (Router .. External), link-state ID, advertising router.
struct LsdbKey {
  uint32_t area = 0;
  LsaKey key;

  auto operator<=>(const LsdbKey&) const = default;
  bool operator==(const LsdbKey&) const = default;
};

// IpStack::ospf; a device runs at most one process. Areas are plain numbers;
// whether one was typed dotted is kept in IpStack::ospf_dotted_areas.
struct Ospf {
  uint16_t pid = 0;
  std::optional<Ipv4Addr> router_id;
  std::vector<OspfNetwork> networks;
  // With `passive_default` off the passive interfaces, with it on the
  // interfaces exempted from it.
  std::vector<IfName> passive;
  bool passive_default = false;
  bool default_originate = false;
  uint32_t ref_bw_mbps = 100;
  std::vector<OspfRange> ranges;

  // runtime, not saved: empty when the process is created, read or rebuilt.
  // In the order the neighbours were first heard.
  std::vector<OspfNeighbor> neighbors;
  // Interface position -> (DR, BDR) of the last election there; 0.0.0.0 is none.
  std::map<std::size_t, std::pair<Ipv4Addr, Ipv4Addr>> dr_bdr;
  // Interface position -> simulated time (µs) of the first Hello sent there.
  std::map<std::size_t, uint64_t> hello_started;
  // Kept once chosen, so a new router-id takes effect only on a rebuild.
  std::optional<Ipv4Addr> chosen_router_id;
  // Own LSA instances originated so far; numbers the next instance.
  uint32_t seq_count = 0;
  // Completed SPF runs.
  uint32_t spf_runs = 0;
  // Every LSA of every area this router knows, withdrawn instances included.
  std::map<LsdbKey, Lsa> lsdb;
  // Simulated time (µs) each entry was last installed; the shown age.
  std::map<LsdbKey, uint64_t> lsa_installed;
  // Interface position -> simulated time (µs) its next timed Hello is due;
  // each interface keeps its own hello interval.
  std::map<std::size_t, uint64_t> hello_due;
  // Simulated time (µs) a held-back SPF run is due; none when no run waits.
  std::optional<uint64_t> spf_due;

  friend bool operator==(const Ospf&, const Ospf&) = default;
};

// L3If::ospf; every layer-3 interface has one.
struct OspfIf {
  std::optional<uint32_t> cost;
  uint8_t priority = 1;
  // Seconds.
  uint16_t hello = 10;
  uint16_t dead = 40;
  std::optional<OspfIfArea> area;

  friend bool operator==(const OspfIf&, const OspfIf&) = default;
};

}  // namespace qmx

namespace qmx::rec {

// Neighbours, elections and counters are not saved: a loaded process starts
// them empty.
template <>
struct Schema<Ospf> {
  using T = Ospf;
  static constexpr std::string_view name = "Ospf";
  static constexpr auto fields = std::make_tuple(
      field("pid", &T::pid, Required), field("router_id", &T::router_id, Optional),
      field("networks", &T::networks, Required), field("passive", &T::passive, Required),
      field("passive_default", &T::passive_default, Required),
      field("default_originate", &T::default_originate, Required),
      field("ref_bw_mbps", &T::ref_bw_mbps, Required), field("ranges", &T::ranges, Defaulted));
};

template <>
struct Schema<OspfIf> {
  using T = OspfIf;
  static constexpr std::string_view name = "OspfIf";
  static constexpr auto fields =
      std::make_tuple(field("cost", &T::cost, Optional), field("priority", &T::priority, Required),
                      field("hello", &T::hello, Required), field("dead", &T::dead, Required),
                      field("area", &T::area, Optional));
};

}  // namespace qmx::rec

// Compiled once, in this family's own unit.
QMX_RECORD_EXTERN(qmx::Ospf);
