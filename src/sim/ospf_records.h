// OSPF (version 2) configuration: the routing process of an IP stack
// (IpStack::ospf) and the OSPF settings of each layer-3 interface
// (L3If::ospf).
#pragma once

#include <cstdint>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "pdu/addr.h"
#include "sim/ifname.h"

namespace qmx {

// "network <ip> <wild> area <area>": address as typed, wildcard, area.
using OspfNetwork = std::tuple<Ipv4Addr, Ipv4Addr, uint32_t>;
// "area <area> range <ip> <mask>": area, network address (masked), mask.
using OspfRange = std::tuple<uint32_t, Ipv4Addr, Ipv4Addr>;
// "ip ospf <pid> area <area>": process number, area.
using OspfIfArea = std::pair<uint16_t, uint32_t>;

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
