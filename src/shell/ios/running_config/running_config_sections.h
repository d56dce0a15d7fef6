// The sections of the running configuration that belong to the command
// families: each returns its lines, "!" lines included where the section
// places its own, and nothing when its settings are at their defaults. The
// whole text (running_config.h) puts them in their places.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sim/devices/device.h"
#include "sim/routing/ospf/ospf.h"

namespace qmx {

using ConfigLines = std::vector<std::string>;

// A blank and the text. Built by appending, because GCC 12 takes a one-letter
// literal put in front of a temporary string for an overlapping copy
// (-Wrestrict) and the build treats warnings as errors.
inline std::string spaced(std::string_view text) {
  std::string out(1, ' ');
  out += text;
  return out;
}

// --- Global services (running_config_services.cpp) ---
ConfigLines render_service_timestamps(const LoggingConfig& logging);
ConfigLines render_logging(const LoggingConfig& logging);
ConfigLines render_ntp(const NtpConfig& ntp);
ConfigLines render_dhcp_pools(const Device& device);
ConfigLines render_nat(const Device& device);
ConfigLines render_access_lists(const Device& device);
ConfigLines render_aaa_method_lists(const AaaConfig& aaa);
ConfigLines render_aaa_servers(const AaaConfig& aaa);
// "emergencies" .. "debugging"; the number itself above 7.
std::string logging_level_name(uint8_t level);

// --- Switching (running_config_switching.cpp) ---
ConfigLines render_vtp_transparent(const SwitchFabric& fabric);
ConfigLines render_vlans(const SwitchFabric& fabric);
// The ageing time when not the default and the typed static entries.
ConfigLines render_mac_address_table(const Device& device);
ConfigLines render_l2_security(const SwitchFabric& fabric);
ConfigLines render_l2_security_interface(const L2Port& l2);
ConfigLines render_lldp(const LldpGlobal& lldp);
// The switch-port lines of a port or port-channel.
ConfigLines render_switchport(const L2Port& l2);

// --- Routing and IPv6 (running_config_routing.cpp) ---
// ospf_area_text comes from the OSPF engine (sim/routing/ospf/ospf.h).
ConfigLines render_passive_lines(const std::vector<IfName>& passive, bool passive_default);
ConfigLines render_router_ospf(const IpStack& stack);
ConfigLines render_ip_ospf(const IpStack& stack, const L3If& iface);
ConfigLines render_router_eigrp(const IpStack& stack);
ConfigLines render_eigrp_interface_lines(const L3If& iface);
ConfigLines render_router_rip(const IpStack& stack);
ConfigLines render_ipv6_router_ospf(const IpStack& stack);
ConfigLines render_ipv6_ospf_lines(const L3If& iface);
ConfigLines render_standby_lines(const L3If& iface);
ConfigLines render_interface_ipv6(const L3If& iface);
ConfigLines render_interface_nd_lines(const V6If& v6);
ConfigLines render_ipv6_unicast_routing(const Device& device);
ConfigLines render_ipv6_dhcp_pools(const Device& device);
ConfigLines render_ipv6_routes(const Device& device);

}  // namespace qmx
