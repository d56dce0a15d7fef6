// The firewall appliance's command line: the handlers behind its seven
// tables, the derived NAT and DHCP state its commands rebuild, its show
// listings and its running configuration. It runs inside the IOS-style
// console engine, which takes these tables for a device of kind Firewall.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "sim/kernel/keys.h"

namespace qmx {

struct CommandContext;
struct World;

using FwResult = std::optional<std::string>;

// --- Modes, host name and the enable password ---
FwResult fw_end(CommandContext& ctx);
FwResult fw_exit(CommandContext& ctx);
FwResult fw_enable(CommandContext& ctx);
FwResult fw_configure_terminal(CommandContext& ctx);
FwResult fw_hostname(CommandContext& ctx);
FwResult fw_enable_password(CommandContext& ctx);
FwResult fw_enable_password_encrypted(CommandContext& ctx);
FwResult fw_policy_map(CommandContext& ctx);
FwResult fw_class(CommandContext& ctx);
FwResult fw_inspect_icmp(CommandContext& ctx);
FwResult fw_inspect_other(CommandContext& ctx);

// --- Interfaces ---
FwResult fw_interface(CommandContext& ctx);
FwResult fw_nameif(CommandContext& ctx);
FwResult fw_security_level(CommandContext& ctx);
FwResult fw_ip_address(CommandContext& ctx);
FwResult fw_ip_address_dhcp(CommandContext& ctx);
FwResult fw_shutdown(CommandContext& ctx);
FwResult fw_description(CommandContext& ctx);
// The layer-3 interface the interface mode addresses, or none.
std::optional<std::size_t> current_fw_interface(CommandContext& ctx);

// --- Routes, access lists and access groups ---
FwResult fw_route(CommandContext& ctx);
FwResult fw_access_list(CommandContext& ctx);
FwResult fw_access_group(CommandContext& ctx);
FwResult fw_same_security(CommandContext& ctx);
// The appliance's entry text in the access-list entry syntax: "any4" as
// "any", objects and netmasks as address and wildcard; or the error line.
struct FwAclError {
  std::string text;
};
std::variant<std::string, FwAclError> translate_fw_acl_line(const CommandContext& ctx, std::string_view text);
inline constexpr std::string_view kObjNatPrefix = "obj-nat-";

// --- Network objects and object NAT ---
FwResult fw_object_network(CommandContext& ctx);
FwResult fw_subnet(CommandContext& ctx);
FwResult fw_host(CommandContext& ctx);
FwResult fw_object_nat(CommandContext& ctx);
// Rewrites the IP stack's NAT rules, static pairs, "obj-nat-" lists and
// interface roles from the network objects.
void rebuild_object_nat(World& world, DeviceKey dev);

// --- DHCP server ---
FwResult fw_dhcpd_address(CommandContext& ctx);
FwResult fw_dhcpd_dns(CommandContext& ctx);
FwResult fw_dhcpd_enable(CommandContext& ctx);
// Rewrites the device's DHCP server pools from its ranges and interfaces.
void sync_fw_dhcpd_pools(World& world, DeviceKey dev);

// --- Show and clear ---
std::vector<std::string> show_fw_version(const World& world, DeviceKey dev);
std::vector<std::string> show_fw_interface_ip_brief(const World& world, DeviceKey dev);
std::vector<std::string> show_fw_ip_address(const World& world, DeviceKey dev);
std::vector<std::string> show_fw_nameif(const World& world, DeviceKey dev);
std::vector<std::string> show_fw_route(const World& world, DeviceKey dev);
std::vector<std::string> show_fw_xlate(const World& world, DeviceKey dev);
std::vector<std::string> show_fw_conn(const World& world, DeviceKey dev);
std::vector<std::string> show_fw_access_list(const World& world, DeviceKey dev);
FwResult fw_show_version(CommandContext& ctx);
FwResult fw_show_interface_ip_brief(CommandContext& ctx);
FwResult fw_show_ip_address(CommandContext& ctx);
FwResult fw_show_nameif(CommandContext& ctx);
FwResult fw_show_route(CommandContext& ctx);
FwResult fw_show_xlate(CommandContext& ctx);
FwResult fw_show_conn(CommandContext& ctx);
FwResult fw_show_access_list(CommandContext& ctx);
FwResult fw_clear_xlate(CommandContext& ctx);
FwResult fw_clear_conn(CommandContext& ctx);

// --- Running configuration and saving ---
std::vector<std::string> render_firewall_config(const World& world, DeviceKey dev);
FwResult fw_show_running_config(CommandContext& ctx);
FwResult fw_show_startup_config(CommandContext& ctx);
FwResult fw_write_memory(CommandContext& ctx);

}  // namespace qmx
