// PLACEHOLDERS for record types whose own headers have not reached this
// branch yet. Each alias stands where the real type will be included from;
// replace the alias with that include when it lands and delete the entry.
// They hold nothing, so no saved data can depend on them.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace qmx {

template <typename Tag>
struct PendingRecord {
  friend bool operator==(const PendingRecord&, const PendingRecord&) = default;
};

// PLACEHOLDER: DHCPv6 server records, to come from "sim/dhcp6_records.h".
using Dhcp6Pool = PendingRecord<struct Dhcp6PoolPending>;
using Dhcp6Binding = PendingRecord<struct Dhcp6BindingPending>;
// PLACEHOLDER: the AAA server, to come from "sim/aaa_service.h".
using AaaService = PendingRecord<struct AaaServicePending>;
// PLACEHOLDER: the host firewall, IoT server and home-router settings.
using HostFirewall = PendingRecord<struct HostFirewallPending>;
using IotService = PendingRecord<struct IotServicePending>;
using HomeSettings = PendingRecord<struct HomeSettingsPending>;
// PLACEHOLDER: the VLAN range list of the switching code, in its saved shape
// (inclusive first/last pairs, in stored order).
using VlanRanges = std::vector<std::pair<uint16_t, uint16_t>>;

}  // namespace qmx
