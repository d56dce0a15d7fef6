#include "shell/ios/routing/config_rip.h"

#include <algorithm>

#include "shell/ios/command_context.h"
#include "shell/ios/config/config_commands.h"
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

// The passive list holds the exceptions to the default: an interface is
// passive exactly when the default differs from its being listed.
std::optional<std::string> rip_passive_interface(CommandContext& ctx) {
  const std::vector<IfName> ifs = ctx.args.if_args();
  const bool is_default = ifs.empty();
  if (!is_default) {
    const auto& l3 = ctx.device().l3;
    bool exists = l3 && find_interface(*l3, ifs.front()).has_value();
    if (!exists && l3) {
      if (const auto port = ctx.find_port(ifs.front())) {
        for (const L3If& f : l3->ifaces) {
          const auto* p = std::get_if<bind::Port>(&f.bind);
          if (p && p->port == *port) exists = true;
        }
      }
    }
    if (!exists) return "% Invalid input detected at '^' marker.";
  }
  Rip* rip = rip_record(ctx);
  if (!rip) return std::nullopt;
  if (is_default) {
    rip->passive_default = !ctx.no;
    rip->passive.clear();
    return std::nullopt;
  }
  std::erase(rip->passive, ifs.front());
  if (ctx.no == rip->passive_default) rip->passive.push_back(ifs.front());
  return std::nullopt;
}

}  // namespace qmx
