// The IPv6 commands of the IOS-style command line: interface addresses,
// unicast routing, static routes, the DHCPv6 pools and server interfaces,
// the router-advertisement flags, ping and the IPv6 shows.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sim/devices/ifname.h"
#include "sim/kernel/keys.h"

namespace qmx {

struct CommandContext;
struct World;
struct V6If;

// Interface configuration.
std::optional<std::string> if_ipv6_address(CommandContext& ctx);
std::optional<std::string> if_ipv6_enable(CommandContext& ctx);
std::optional<std::string> if_ipv6_dhcp_server(CommandContext& ctx);
std::optional<std::string> if_ipv6_nd_managed(CommandContext& ctx);
std::optional<std::string> if_ipv6_nd_other(CommandContext& ctx);
std::optional<std::string> if_ipv6_nd_no_autoconfig(CommandContext& ctx);

// Global configuration.
std::optional<std::string> cfg_ipv6_unicast_routing(CommandContext& ctx);
std::optional<std::string> cfg_ipv6_route(CommandContext& ctx);
std::optional<std::string> cfg_ipv6_dhcp_pool(CommandContext& ctx);

// The IPv6 DHCP pool mode.
std::optional<std::string> dhcp6_address_prefix(CommandContext& ctx);
std::optional<std::string> dhcp6_dns_server(CommandContext& ctx);
std::optional<std::string> dhcp6_domain_name(CommandContext& ctx);

// EXEC.
std::optional<std::string> exec_ping_ipv6(CommandContext& ctx);
std::optional<std::string> exec_show_ipv6_route(CommandContext& ctx);
std::optional<std::string> exec_show_ipv6_interface(CommandContext& ctx);
std::optional<std::string> exec_show_ipv6_interface_brief(CommandContext& ctx);
std::optional<std::string> exec_show_ipv6_neighbors(CommandContext& ctx);
std::optional<std::string> exec_show_ipv6_dhcp_pool(CommandContext& ctx);
std::optional<std::string> exec_show_ipv6_dhcp_binding(CommandContext& ctx);
std::optional<std::string> exec_show_ipv6_dhcp_interface(CommandContext& ctx);

// The show texts.
std::vector<std::string> show_ipv6_route(const World& world, DeviceKey dev);
std::vector<std::string> show_ipv6_interface(const World& world, DeviceKey dev, const IfName& name);
std::vector<std::string> show_ipv6_interface_brief(const World& world, DeviceKey dev);
std::vector<std::string> show_ipv6_neighbors(const World& world, DeviceKey dev);
std::vector<std::string> show_ipv6_dhcp_pool(const World& world, DeviceKey dev);
std::vector<std::string> show_ipv6_dhcp_binding(const World& world, DeviceKey dev);
std::vector<std::string> show_ipv6_dhcp_interface(const World& world, DeviceKey dev);
// The neighbour-discovery lines of "show ipv6 interface".
std::vector<std::string> show_ipv6_nd_lines(const V6If& v6);

}  // namespace qmx
