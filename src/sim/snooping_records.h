// The switch-wide DHCP snooping and dynamic ARP inspection settings of a
// switch (`SwitchFabric.snooping`, `SwitchFabric.dai`). Per-port trust and
// rate limits live with the switch port; learned bindings are run-time state.
#pragma once

#include "sim/vlan_ranges.h"

namespace qmx {

// A switch starts with snooping off but with option 82 insertion and the
// MAC check on, as the running configuration only shows them when turned off.
struct SnoopingConfig {
  bool enabled = false;
  VlanRanges vlans;
  bool option82 = true;
  bool verify_mac = true;

  friend bool operator==(const SnoopingConfig&, const SnoopingConfig&) = default;
};

struct DaiConfig {
  VlanRanges vlans;
  bool validate_src_mac = false;
  bool validate_dst_mac = false;
  bool validate_ip = false;

  friend bool operator==(const DaiConfig&, const DaiConfig&) = default;
};

}  // namespace qmx
