// The switching families of the IOS-style command line: VLANs, switchports
// and trunks, spanning tree, VTP, EtherChannel and LLDP, with their shows.
// Each handler is a command-table row's; the shows return their lines.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qmx {

// Declares the handlers that the command rows call, working through one CommandContext that
// carries the typed arguments, the no flag, the session and the device they act on. The switchport
// and spanning-tree handlers return text for a refusal and empty otherwise; they store settings in
// the device and then refresh the derived layer-2 state. The spanning-tree shows read that state
// and print it through the same context. The functions that return a vector take a const context
// and hand their lines to the caller instead.
struct CommandContext;

// --- VLANs ---
std::optional<std::string> cfg_vlan(CommandContext& ctx);
std::optional<std::string> vlan_name(CommandContext& ctx);
// With `only` set, the one VLAN `vlan` alone.
std::vector<std::string> show_vlan_brief(const CommandContext& ctx, bool only = false, uint16_t vlan = 0);
std::vector<std::string> show_vlan(const CommandContext& ctx, bool only = false, uint16_t vlan = 0);
std::optional<std::string> exec_show_vlan(CommandContext& ctx);
std::optional<std::string> exec_show_vlan_brief(CommandContext& ctx);
std::optional<std::string> show_vlan_id(CommandContext& ctx);

// --- Switchports and trunks ---
std::optional<std::string> if_switchport(CommandContext& ctx);
// Makes the ports routed whatever the no flag says; if_switchport does the same when given no.
// Refused while the mode names a port-channel.
std::optional<std::string> if_no_switchport(CommandContext& ctx);
std::optional<std::string> if_switchport_mode(CommandContext& ctx);
std::optional<std::string> if_switchport_access_vlan(CommandContext& ctx);
// Unlike the access row it also accepts routed ports.
std::optional<std::string> if_switchport_voice_vlan(CommandContext& ctx);
// Stores the number without creating the VLAN, unlike the access and voice rows.
std::optional<std::string> if_switchport_native_vlan(CommandContext& ctx);
// A plain list replaces the stored one; add and remove change it, and except starts again from the
// full range.
std::optional<std::string> if_switchport_allowed_vlan(CommandContext& ctx);
// The no form can be refused on a model that needs the encapsulation chosen while a port is
// trunking.
std::optional<std::string> if_switchport_encapsulation(CommandContext& ctx);
std::optional<std::string> if_switchport_nonegotiate(CommandContext& ctx);
// A bare row whose only use is its "no" form: without "no" it is incomplete.
std::optional<std::string> if_switchport_bare(CommandContext& ctx);
std::optional<std::string> exec_show_interfaces_trunk(CommandContext& ctx);
std::optional<std::string> exec_show_interfaces_switchport(CommandContext& ctx);
std::optional<std::string> exec_show_interfaces_status(CommandContext& ctx);

// --- Spanning tree ---
std::optional<std::string> cfg_spanning_tree_mode(CommandContext& ctx);
std::optional<std::string> cfg_spanning_tree_priority(CommandContext& ctx);
// Picks the priority itself, where the priority row takes it from the line.
std::optional<std::string> cfg_spanning_tree_root(CommandContext& ctx);
std::optional<std::string> cfg_spanning_tree_portfast_default(CommandContext& ctx);
// Sets the ports' own flag; the default row sets one flag for the whole switch.
std::optional<std::string> if_spanning_tree_portfast(CommandContext& ctx);
std::optional<std::string> if_spanning_tree_bpduguard(CommandContext& ctx);
// Triggers a new election, as the port priority row does.
std::optional<std::string> if_spanning_tree_cost(CommandContext& ctx);
std::optional<std::string> if_spanning_tree_port_priority(CommandContext& ctx);
std::optional<std::string> exec_show_spanning_tree(CommandContext& ctx);
// Prints a message for a VLAN without an instance, which counts as handled, not as a refusal.
std::optional<std::string> exec_show_spanning_tree_vlan(CommandContext& ctx);

// --- VTP ---
std::optional<std::string> cfg_vtp_mode(CommandContext& ctx);
std::optional<std::string> cfg_vtp_domain(CommandContext& ctx);
std::optional<std::string> cfg_vtp_password(CommandContext& ctx);
std::optional<std::string> cfg_vtp_version(CommandContext& ctx);
std::vector<std::string> show_vtp_status(const CommandContext& ctx);
std::vector<std::string> show_vtp_password(const CommandContext& ctx);
std::optional<std::string> exec_show_vtp_status(CommandContext& ctx);
std::optional<std::string> exec_show_vtp_password(CommandContext& ctx);

// --- EtherChannel ---
std::optional<std::string> if_channel_group(CommandContext& ctx);
std::optional<std::string> if_channel_protocol(CommandContext& ctx);
std::optional<std::string> cfg_port_channel_load_balance(CommandContext& ctx);
std::vector<std::string> show_etherchannel_summary(const CommandContext& ctx);
std::vector<std::string> show_etherchannel_port_channel(const CommandContext& ctx);
std::vector<std::string> show_etherchannel_load_balance(const CommandContext& ctx);
std::optional<std::string> exec_show_etherchannel_summary(CommandContext& ctx);
std::optional<std::string> exec_show_etherchannel_port_channel(CommandContext& ctx);
std::optional<std::string> exec_show_etherchannel_load_balance(CommandContext& ctx);

// --- LLDP ---
std::optional<std::string> cfg_lldp_run(CommandContext& ctx);
std::optional<std::string> cfg_lldp_timers(CommandContext& ctx);
std::optional<std::string> if_lldp_transmit_receive(CommandContext& ctx);
std::optional<std::string> exec_show_lldp(CommandContext& ctx);
std::optional<std::string> exec_show_lldp_neighbors(CommandContext& ctx);
std::optional<std::string> exec_show_lldp_neighbors_detail(CommandContext& ctx);
std::optional<std::string> exec_show_lldp_interface(CommandContext& ctx);
std::optional<std::string> exec_show_lldp_interface_named(CommandContext& ctx);

}  // namespace qmx
