// Everything of a device's configuration that the OSPF engine reads, so that
// a configuration change can tell whether the process must look again.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "pdu/addr.h"
#include "sim/devices/ifname.h"
#include "sim/ipv4/l3if.h"
#include "sim/routing/ospf/ospf_records.h"

namespace qmx {

struct Device;

struct OspfIfCapture {
  IfName name;
  Bind bind;
  std::optional<Ipv4Cidr> v4;
  bool admin_up = false;
  std::optional<uint32_t> bandwidth_kbps;
  OspfIf ospf;
  friend bool operator==(const OspfIfCapture&, const OspfIfCapture&) = default;
};

struct OspfCapture {
  uint16_t pid = 0;
  std::optional<Ipv4Addr> router_id;
  std::vector<OspfNetwork> networks;
  std::vector<IfName> passive;
  bool passive_default = false;
  bool default_originate = false;
  uint32_t ref_bw_mbps = 0;
  std::vector<OspfRange> ranges;
  std::vector<OspfIfCapture> ifaces;
  // A static default route, which default-information originate announces.
  bool static_default = false;
  // The process covers at least one interface: its own setting names the
  // process, or its address matches a network statement.
  bool covers = false;
  friend bool operator==(const OspfCapture&, const OspfCapture&) = default;
};

// None without an IP stack or an OSPF process.
std::optional<OspfCapture> ospf_capture(const Device& device);

}  // namespace qmx
