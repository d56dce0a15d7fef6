// DHCP snooping, dynamic ARP inspection and root guard settings: the global
// rows of the switch and the per-port trust, rate and guard rows.
#include <string>

#include "base/text.h"
#include "shell/ios/command_context.h"
#include "shell/ios/switching/security_commands.h"
#include "shell/ios/switching/switching_common.h"
#include "sim/kernel/world.h"
#include "sim/l2/snooping.h"

namespace qmx {
namespace {

// Adds the typed VLAN list to `list`, or with "no" takes it out.
std::optional<std::string> change_vlan_list(CommandContext& ctx, VlanRanges& list) {
  const auto parsed = vlan_ranges::parse(ctx.args.word_arg(0));
  if (!parsed) return std::string(kSwInvalid);
  // With 10-20 stored, typing 15-25 leaves 10-25, while the no form leaves 10-14.
  list = ctx.no ? vlan_ranges::remove(list, *parsed) : vlan_ranges::union_of(list, *parsed);
  switching_config_applied(ctx);
  return std::nullopt;
}

// Runs `change` on the addressed ports and named port-channels, then the light refresh without a
// re-election. The ports are resolved first, so one bad name in the mode leaves the others
// unchanged.
template <typename F>
std::optional<std::string> set_security_field(CommandContext& ctx, F change) {
  const auto ports = interface_mode_ports(ctx);
  if (!ports) return ports.error();
  for_each_addressed_l2(ctx, *ports, change);
  switching_config_applied(ctx);
  return std::nullopt;
}

// Empty for the no form, so the stored rate is cleared instead of becoming zero.
std::optional<uint32_t> typed_rate(const CommandContext& ctx) {
  if (ctx.no) return std::nullopt;
  return ctx.args.num_arg(0);
}

}  // namespace

// The keyword rows set one option each; the bare row sets the main switch. Turning that off leaves
// the options, the VLAN list and the port settings stored.
std::optional<std::string> cfg_ip_dhcp_snooping(CommandContext& ctx) {
  SnoopingConfig& s = ctx.device_mut().l2->snooping;
  const bool on = !ctx.no;
  if (ctx.args.has_keyword("information"))
    s.option82 = on;
  else if (ctx.args.has_keyword("verify"))
    s.verify_mac = on;
  else
    s.enabled = on;
  switching_config_applied(ctx);
  return std::nullopt;
}

std::optional<std::string> cfg_ip_dhcp_snooping_vlan(CommandContext& ctx) {
  return change_vlan_list(ctx, ctx.device_mut().l2->snooping.vlans);
}

std::optional<std::string> cfg_ip_arp_inspection_vlan(CommandContext& ctx) {
  return change_vlan_list(ctx, ctx.device_mut().l2->dai.vlans);
}

// Reads the whole line into three flags before it writes, so an unknown word after valid ones
// changes nothing.
std::optional<std::string> cfg_ip_arp_inspection_validate(CommandContext& ctx) {
  bool src = false, dst = false, ip = false;
  const std::string line = ctx.args.line_arg();
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
    // Trailing blanks leave an empty word; without this exit it would be compared below and
    // refused.
    if (j == i) break;
    const std::string_view word(line.data() + i, j - i);
    if (word == "src-mac")
      src = true;
    else if (word == "dst-mac")
      dst = true;
    else if (word == "ip")
      ip = true;
    else
      return std::string(kSwInvalid);
    i = j;
  }
  DaiConfig& dai = ctx.device_mut().l2->dai;
  if (ctx.no && !src && !dst && !ip) {
    // The bare no form turns every check off.
    dai.validate_src_mac = dai.validate_dst_mac = dai.validate_ip = false;
  } else if (ctx.no) {
    // Named checks go off one by one; the ones not typed keep their value.
    if (src) dai.validate_src_mac = false;
    if (dst) dai.validate_dst_mac = false;
    if (ip) dai.validate_ip = false;
  } else {
    // The typed checks replace the stored set instead of adding to it: after src-mac, typing ip
    // alone leaves just ip on.
    dai.validate_src_mac = src;
    dai.validate_dst_mac = dst;
    dai.validate_ip = ip;
  }
  switching_config_applied(ctx);
  return std::nullopt;
}

std::optional<std::string> if_ip_dhcp_snooping_trust(CommandContext& ctx) {
  const bool on = !ctx.no;
  return set_security_field(ctx, [&](L2Port& l2) { l2.snoop_trust = on; });
}

std::optional<std::string> if_ip_dhcp_snooping_limit(CommandContext& ctx) {
  const auto rate = typed_rate(ctx);
  return set_security_field(ctx, [&](L2Port& l2) { l2.snoop_rate = rate; });
}

std::optional<std::string> if_ip_arp_inspection_trust(CommandContext& ctx) {
  const bool on = !ctx.no;
  return set_security_field(ctx, [&](L2Port& l2) { l2.dai_trust = on; });
}

// Three outcomes are kept apart: the no form stores empty, none stores kDaiLimitNone and a number
// stores itself.
std::optional<std::string> if_ip_arp_inspection_limit(CommandContext& ctx) {
  std::optional<uint32_t> rate;
  if (!ctx.no) rate = ctx.args.has_keyword("none") ? kDaiLimitNone : ctx.args.num_arg(0);
  return set_security_field(ctx, [&](L2Port& l2) { l2.dai_rate = rate; });
}

// Root guard goes through spanning_tree_settings_applied, since the election reads it;
// set_security_field would not elect again. The no form and a keyword other than root both turn
// the guard off.
std::optional<std::string> if_spanning_tree_guard(CommandContext& ctx) {
  const bool on = !ctx.no && ctx.args.has_keyword("root");
  const auto ports = interface_mode_ports(ctx);
  if (!ports) return ports.error();
  for_each_addressed_l2(ctx, *ports, [&](L2Port& l2) { l2.guard_root = on; });
  spanning_tree_settings_applied(ctx);
  return std::nullopt;
}

}  // namespace qmx
