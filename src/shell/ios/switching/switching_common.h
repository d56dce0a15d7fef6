// What the switching command families share: which switch ports and
// port-channels an interface mode addresses, the VLAN list and VLAN creation
// rules, the VTP client guard, and the refresh of the layer-2 state after a
// command changed the switch's records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "shell/ios/command_context.h"
#include "sim/l2/switch_fabric.h"

namespace qmx {

inline constexpr std::string_view kSwInvalid = "% Invalid input detected at '^' marker.";
inline constexpr std::string_view kSwIncomplete = "% Incomplete command.";
inline constexpr std::string_view kVtpClientRefusal =
    "VTP VLAN configuration not allowed when device is in CLIENT mode.";

// The positions (in Device.ports) of the switch ports the interface mode
// addresses: a port-channel name stands for all of its members, any other
// name must be a physical port without a sub-interface number, else the
// whole rule fails with the invalid-input text. Empty outside interface
// mode; neither sorted nor de-duplicated.
Result<std::vector<std::size_t>> interface_mode_ports(const CommandContext& ctx);
// The numbers of the port-channels the interface mode names, in its order.
std::vector<uint16_t> mode_channel_numbers(const CommandContext& ctx);
// Applies `change` to every addressed port and then to every named
// port-channel that exists.
template <typename F>
void for_each_addressed_l2(CommandContext& ctx, const std::vector<std::size_t>& ports, F change);

// "VLAN0010" for VLAN 10.
std::string default_vlan_name_of(uint16_t vlan);
// Creates the VLAN with its default name when the switch lacks it.
void ensure_vlan(CommandContext& ctx, uint16_t vlan);
// The ascending VLAN numbers of a list such as "10,20-22", or the
// invalid-input text.
Result<std::vector<uint16_t>> parse_vlan_list(std::string_view text);
// Refuses a VLAN database change while the switch is a VTP client.
Status vtp_client_guard(const CommandContext& ctx);

// Brings the switch's derived layer-2 state up to date after a switching
// command: the links are re-judged (trunking, bundling), spanning-tree state
// that no longer applies is pruned and VTP propagates. The spanning tree
// hears of the ports whose mode, access VLAN or allowed list changed from
// World::config_changed after the line, which also announces a changed VLAN
// database (it raises the revision). A configuration replay leaves all of
// this to its end.
void switching_config_applied(CommandContext& ctx);
// The same after a setting that the spanning-tree election reads (bridge or
// port priority, port cost, root guard): the switch's instances are elected
// again at once over the ports they hold, so the shows tell the outcome.
void spanning_tree_settings_applied(CommandContext& ctx);

template <typename F>
void for_each_addressed_l2(CommandContext& ctx, const std::vector<std::size_t>& ports, F change) {
  Device& d = ctx.device_mut();
  for (const std::size_t p : ports) change(d.ports[p].l2);
  if (!d.l2) return;
  for (const uint16_t n : mode_channel_numbers(ctx)) {
    if (const auto it = d.l2->channels.find(n); it != d.l2->channels.end()) change(it->second.l2);
  }
}

}  // namespace qmx
