// Switch security at the IOS-style command line: port security, the MAC
// address table, DHCP snooping, ARP inspection and root guard, with their
// shows. Each handler is a command-table row's; the shows return their lines.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace qmx {

struct CommandContext;
struct Device;

// --- Port security ---
// One handler for every "switchport port-security" row.
std::optional<std::string> if_port_security(CommandContext& ctx);
// Configured, sticky and learned addresses of the port, each counted once.
std::size_t secure_address_count(const Device& d, std::size_t port);
std::vector<std::string> show_port_security(const CommandContext& ctx);
std::vector<std::string> show_port_security_interface(const CommandContext& ctx);
std::optional<std::string> exec_show_port_security(CommandContext& ctx);
std::optional<std::string> exec_show_port_security_interface(CommandContext& ctx);

// --- MAC address table ---
std::optional<std::string> cfg_mac_address_table_static(CommandContext& ctx);
std::optional<std::string> cfg_mac_address_table_aging(CommandContext& ctx);
std::vector<std::string> show_mac_address_table(const CommandContext& ctx);
std::optional<std::string> exec_show_mac_address_table(CommandContext& ctx);

// --- DHCP snooping, ARP inspection and root guard ---
// "ip dhcp snooping", its "information option" and "verify mac-address".
std::optional<std::string> cfg_ip_dhcp_snooping(CommandContext& ctx);
std::optional<std::string> cfg_ip_dhcp_snooping_vlan(CommandContext& ctx);
std::optional<std::string> cfg_ip_arp_inspection_vlan(CommandContext& ctx);
std::optional<std::string> cfg_ip_arp_inspection_validate(CommandContext& ctx);
std::optional<std::string> if_ip_dhcp_snooping_trust(CommandContext& ctx);
std::optional<std::string> if_ip_dhcp_snooping_limit(CommandContext& ctx);
std::optional<std::string> if_ip_arp_inspection_trust(CommandContext& ctx);
// "limit rate N" and "limit none".
std::optional<std::string> if_ip_arp_inspection_limit(CommandContext& ctx);
std::optional<std::string> if_spanning_tree_guard(CommandContext& ctx);

// --- Shows ---
std::vector<std::string> show_ip_dhcp_snooping(const CommandContext& ctx);
std::vector<std::string> show_ip_dhcp_snooping_binding(const CommandContext& ctx);
std::vector<std::string> show_ip_arp_inspection(const CommandContext& ctx);
std::vector<std::string> show_ip_arp_inspection_interfaces(const CommandContext& ctx);
std::vector<std::string> show_interfaces_status_err_disabled(const CommandContext& ctx);
std::vector<std::string> show_spanning_tree_inconsistentports(const CommandContext& ctx);
std::optional<std::string> exec_show_ip_dhcp_snooping(CommandContext& ctx);
std::optional<std::string> exec_show_ip_dhcp_snooping_binding(CommandContext& ctx);
std::optional<std::string> exec_show_ip_arp_inspection(CommandContext& ctx);
std::optional<std::string> exec_show_ip_arp_inspection_interfaces(CommandContext& ctx);
std::optional<std::string> exec_show_interfaces_status_err_disabled(CommandContext& ctx);
std::optional<std::string> exec_show_spanning_tree_inconsistentports(CommandContext& ctx);

}  // namespace qmx
