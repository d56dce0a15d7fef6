// The switch-wide DHCP snooping and dynamic ARP inspection settings of a
// switch (`SwitchFabric.snooping`, `SwitchFabric.dai`). Per-port trust and
// rate limits live with the switch port; learned bindings are run-time state.
#pragma once

#include "record/schema.h"
#include "sim/l2/vlan_ranges.h"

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

template <>
struct qmx::rec::Schema<qmx::SnoopingConfig> {
  using T = qmx::SnoopingConfig;
  static constexpr std::string_view name = "SnoopingConfig";
  static constexpr auto fields = std::make_tuple(rec::field("enabled", &T::enabled, rec::Required),
                                                 rec::field("vlans", &T::vlans, rec::Required),
                                                 rec::field("option82", &T::option82, rec::Required),
                                                 rec::field("verify_mac", &T::verify_mac, rec::Required));
};

template <>
struct qmx::rec::Schema<qmx::DaiConfig> {
  using T = qmx::DaiConfig;
  static constexpr std::string_view name = "DaiConfig";
  static constexpr auto fields =
      std::make_tuple(rec::field("vlans", &T::vlans, rec::Required),
                      rec::field("validate_src_mac", &T::validate_src_mac, rec::Required),
                      rec::field("validate_dst_mac", &T::validate_dst_mac, rec::Required),
                      rec::field("validate_ip", &T::validate_ip, rec::Required));
};
