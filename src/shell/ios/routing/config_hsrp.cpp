#include "shell/ios/routing/config_hsrp.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "shell/ios/command_context.h"
#include "shell/ios/grammar/args.h"
#include "sim/kernel/world.h"
#include "sim/routing/hsrp/hsrp_engine.h"

namespace qmx {

namespace {

// The numbers of the command, with the group split off: "standby 5 priority
// 110" names group 5, "standby priority 110" group 0.
struct GroupArgs {
  uint16_t group = 0;
  std::vector<uint32_t> rest;
};

GroupArgs group_args(const CommandArgs& args) {
  GroupArgs out;
  const auto& values = args.values();
  bool group_given = false;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (const auto* k = std::get_if<arg::Keyword>(&values[i]); k && (k->text == "standby" || k->text == "no")) continue;
    group_given = std::holds_alternative<arg::Num>(values[i]);
    break;
  }
  std::vector<uint32_t> nums = args.num_args();
  if (group_given && !nums.empty()) {
    out.group = static_cast<uint16_t>(nums.front());
    nums.erase(nums.begin());
  }
  out.rest = std::move(nums);
  return out;
}

std::vector<std::size_t> target_interfaces(CommandContext& ctx) {
  std::vector<std::size_t> out;
  for (const IfName& name : cli_mode_interfaces(ctx.session.mode))
    if (const auto index = resolve_l3_interface(ctx, name)) out.push_back(*index);
  return out;
}

// Applies `change` to the group on every interface of the mode, stopping at
// the first interface whose version cannot hold the group number.
std::optional<std::string> for_each_group(CommandContext& ctx, uint16_t group,
                                          const std::function<void(HsrpGroup&)>& change) {
  for (std::size_t i : target_interfaces(ctx)) {
    HsrpIf& h = ctx.ip_stack_mut().ifaces[i].hsrp;
    if (group > 255 && h.version != 2) return "% Group numbers above 255 need standby version 2.";
    change(hsrp_group_entry(h, group));
  }
  return std::nullopt;
}

void reset_runtime(HsrpGroup& g) {
  HsrpGroup fresh;
  fresh.group = g.group;
  fresh.ip = g.ip;
  fresh.enabled = g.enabled;
  fresh.priority = g.priority;
  fresh.preempt = g.preempt;
  fresh.hello = g.hello;
  fresh.hold = g.hold;
  fresh.tracks = g.tracks;
  g = std::move(fresh);
}

}  // namespace

std::optional<std::string> standby_version(CommandContext& ctx) {
  const std::vector<uint32_t> nums = ctx.args.num_args();
  const uint8_t version = ctx.no || nums.empty() ? 1 : static_cast<uint8_t>(nums[0]);
  for (std::size_t i : target_interfaces(ctx)) {
    HsrpIf& h = ctx.ip_stack_mut().ifaces[i].hsrp;
    if (version == 1 && std::any_of(h.groups.begin(), h.groups.end(), [](const HsrpGroup& g) { return g.group > 255; }))
      return "% Remove groups above 255 before changing to version 1.";
    if (h.version == version) continue;
    h.version = version;
    for (HsrpGroup& g : h.groups) reset_runtime(g);
  }
  return std::nullopt;
}

std::optional<std::string> standby_ip(CommandContext& ctx) {
  const GroupArgs ga = group_args(ctx.args);
  const std::vector<arg::Ip> ips = ctx.args.ip_args();
  const std::optional<Ipv4Addr> vip = !ctx.no && !ips.empty() ? std::optional<Ipv4Addr>(ips[0]) : std::nullopt;
  const std::vector<std::size_t> targets = target_interfaces(ctx);
  if (vip) {
    for (std::size_t i : targets) {
      const auto& v4 = ctx.device().l3->ifaces[i].v4;
      if (!v4) continue;
      if (v4->addr == *vip) return "% " + vip->to_text() + " is this interface's own address; choose another virtual IP.";
      if (v4->effective_len() > 0 && !v4->contains(*vip))
        return "% " + vip->to_text() + " is not in this interface's subnet (" + v4->network().to_text() + "/" +
               std::to_string(v4->effective_len()) + ").";
    }
  }
  const bool no = ctx.no;
  if (no)
    for (std::size_t i : targets) hsrp_resign(ctx.world, ctx.key, i, ga.group);
  return for_each_group(ctx, ga.group, [&](HsrpGroup& g) {
    g.enabled = !no;
    g.ip = no ? std::nullopt : vip;
  });
}

std::optional<std::string> standby_priority(CommandContext& ctx) {
  const GroupArgs ga = group_args(ctx.args);
  const uint8_t priority = ctx.no || ga.rest.empty() ? 100 : static_cast<uint8_t>(ga.rest[0]);
  return for_each_group(ctx, ga.group, [&](HsrpGroup& g) { g.priority = priority; });
}

std::optional<std::string> standby_preempt(CommandContext& ctx) {
  const GroupArgs ga = group_args(ctx.args);
  const bool on = !ctx.no;
  return for_each_group(ctx, ga.group, [&](HsrpGroup& g) { g.preempt = on; });
}

std::optional<std::string> standby_timers(CommandContext& ctx) {
  const GroupArgs ga = group_args(ctx.args);
  uint16_t hello = 3;
  uint16_t hold = 10;
  if (!ctx.no && ga.rest.size() >= 2) {
    hello = static_cast<uint16_t>(ga.rest[0]);
    hold = static_cast<uint16_t>(ga.rest[1]);
    if (hello >= hold) return "% The hold time must be greater than the hello time.";
  }
  return for_each_group(ctx, ga.group, [&](HsrpGroup& g) {
    g.hello = hello;
    g.hold = hold;
  });
}

std::optional<std::string> standby_track(CommandContext& ctx) {
  const GroupArgs ga = group_args(ctx.args);
  const IfName tracked = ctx.args.if_arg();
  const uint8_t decrement = ga.rest.empty() ? 10 : static_cast<uint8_t>(ga.rest[0]);
  const bool no = ctx.no;
  return for_each_group(ctx, ga.group, [&](HsrpGroup& g) {
    std::erase_if(g.tracks, [&](const HsrpTrack& t) { return t.iface == tracked; });
    if (!no) g.tracks.push_back(HsrpTrack{tracked, decrement});
  });
}

std::optional<std::string> standby_group(CommandContext& ctx) {
  if (!ctx.no) return "% Incomplete command.";
  const auto group = static_cast<uint16_t>(ctx.args.num_arg(0));
  for (std::size_t i : target_interfaces(ctx)) {
    hsrp_resign(ctx.world, ctx.key, i, group);
    std::erase_if(ctx.ip_stack_mut().ifaces[i].hsrp.groups, [&](const HsrpGroup& g) { return g.group == group; });
  }
  return std::nullopt;
}

}  // namespace qmx
