// OSPFv3 configuration: the routing process of an IP stack (IpStack::ospf6)
// and the OSPFv3 settings of each layer-3 interface (L3If::ospf6). An
// interface joins a process and area through its own `area`; the process has
// no network statements.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "pdu/addr.h"
#include "sim/ifname.h"

namespace qmx {

// "ipv6 ospf <pid> area <area>": process number, area.
using Ospf6IfArea = std::pair<uint16_t, uint32_t>;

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
