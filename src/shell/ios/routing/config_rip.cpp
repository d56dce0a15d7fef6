#include "shell/ios/routing/config_rip.h"

#include <algorithm>

#include "shell/ios/command_context.h"
#include "shell/ios/config/config_commands.h"
#include "shell/ios/routing/passive_interface.h"
#include "sim/devices/device_defaults.h"
#include "sim/ipv4/route_table.h"
#include "sim/kernel/world.h"

namespace qmx {

namespace {

Rip* rip_record(CommandContext& ctx) {
  auto& l3 = ctx.device_mut().l3;
  return l3 && l3->rip ? &*l3->rip : nullptr;
}

}  // namespace

std::optional<std::string> router_rip(CommandContext& ctx) {
  auto& l3 = ctx.device_mut().l3;
  if (!l3) return std::nullopt;
  if (ctx.no) {
    l3->rip.reset();
    return std::nullopt;
  }
  if (!l3->rip) l3->rip = Rip{};
  ctx.session.mode = mode::RouterRip{};
  return std::nullopt;
}

// The no form clears the version whatever number it names, and also stands
// alone ("no version"); a bare "version" is incomplete.
std::optional<std::string> rip_version(CommandContext& ctx) {
  const std::vector<uint32_t> nums = collect_num_args(ctx.args);
  if (!ctx.no && nums.empty()) return "% Incomplete command.";
  Rip* rip = rip_record(ctx);
  if (!rip) return std::nullopt;
  if (ctx.no)
    rip->version.reset();
  else
    rip->version = static_cast<uint8_t>(nums[0]);
  return std::nullopt;
}

std::optional<std::string> rip_network(CommandContext& ctx) {
  Rip* rip = rip_record(ctx);
  if (!rip) return std::nullopt;
  const Ipv4Addr net = classful_network_address(ctx.args.ip_arg(0));
  std::erase(rip->networks, net);
  if (!ctx.no) {
    rip->networks.push_back(net);
    std::sort(rip->networks.begin(), rip->networks.end());
  }
  return std::nullopt;
}

std::optional<std::string> rip_auto_summary(CommandContext& ctx) {
  if (Rip* rip = rip_record(ctx)) rip->auto_summary = !ctx.no;
  return std::nullopt;
}

std::optional<std::string> rip_default_originate(CommandContext& ctx) {
  if (Rip* rip = rip_record(ctx)) rip->default_originate = !ctx.no;
  return std::nullopt;
}

std::optional<std::string> rip_passive_interface(CommandContext& ctx) {
  Rip* rip = rip_record(ctx);
  return set_passive_interface(ctx, rip ? &rip->passive : nullptr, rip ? &rip->passive_default : nullptr);
}

}  // namespace qmx
