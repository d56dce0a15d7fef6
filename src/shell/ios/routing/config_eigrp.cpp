#include "shell/ios/routing/config_eigrp.h"

#include <algorithm>

#include "shell/ios/cli_mode.h"
#include "shell/ios/command_context.h"
#include "shell/ios/routing/passive_interface.h"
#include "sim/ipv4/route_table.h"
#include "sim/kernel/world.h"

namespace qmx {

namespace {

Eigrp* eigrp_record(CommandContext& ctx) {
  auto& l3 = ctx.device_mut().l3;
  return l3 && l3->eigrp ? &*l3->eigrp : nullptr;
}

// Interface commands reach every interface of the mode that can carry an
// address; the others are passed over in silence.
template <typename Apply>
void for_each_interface(CommandContext& ctx, Apply apply) {
  for (const IfName& name : cli_mode_interfaces(ctx.session.mode)) {
    const auto iface = resolve_l3_interface(ctx, name);
    if (!iface) continue;
    apply(ctx.device_mut().l3->ifaces[*iface].eigrp);
  }
}

}  // namespace

std::optional<std::string> cfg_router_eigrp(CommandContext& ctx) {
  auto& l3 = ctx.device_mut().l3;
  if (!l3) return std::nullopt;
  const auto asn = static_cast<uint16_t>(ctx.args.num_arg(0));
  if (ctx.no) {
    if (l3->eigrp && l3->eigrp->asn == asn) l3->eigrp.reset();
    return std::nullopt;
  }
  if (l3->eigrp && l3->eigrp->asn != asn)
    return "% Only one EIGRP process (eigrp " + std::to_string(l3->eigrp->asn) + ") is supported.";
  if (!l3->eigrp) {
    l3->eigrp = Eigrp{};
    l3->eigrp->asn = asn;
  }
  ctx.session.mode = mode::RouterEigrp{asn};
  return std::nullopt;
}

std::optional<std::string> eigrp_network(CommandContext& ctx) {
  const std::vector<arg::Ip> ips = ctx.args.ip_args();
  const Ipv4Addr addr = ips.at(0);
  std::optional<Ipv4Addr> wild;
  if (ips.size() > 1) wild = ips[1];
  const Ipv4Addr net = wild ? Ipv4Addr{addr.value & ~wild->value} : classful_network_address(addr);
  Eigrp* e = eigrp_record(ctx);
  if (!e) return std::nullopt;
  std::erase(e->networks, EigrpNetwork{net, wild});
  if (!ctx.no) e->networks.emplace_back(net, wild);
  return std::nullopt;
}

std::optional<std::string> eigrp_router_id_cmd(CommandContext& ctx) {
  if (Eigrp* e = eigrp_record(ctx)) {
    e->router_id = ctx.no ? std::nullopt : std::optional<Ipv4Addr>(ctx.args.ip_arg(0));
    e->adopted_router_id.reset();
  }
  return std::nullopt;
}

std::optional<std::string> eigrp_auto_summary(CommandContext& ctx) {
  if (Eigrp* e = eigrp_record(ctx)) e->auto_summary = !ctx.no;
  return std::nullopt;
}

std::optional<std::string> eigrp_passive_interface(CommandContext& ctx) {
  Eigrp* e = eigrp_record(ctx);
  return set_passive_interface(ctx, e ? &e->passive : nullptr, e ? &e->passive_default : nullptr);
}

std::optional<std::string> eigrp_redistribute_static(CommandContext& ctx) {
  if (Eigrp* e = eigrp_record(ctx)) e->redistribute_static = !ctx.no;
  return std::nullopt;
}

std::optional<std::string> eigrp_variance(CommandContext& ctx) {
  if (Eigrp* e = eigrp_record(ctx)) e->variance = static_cast<uint8_t>(ctx.no ? 1 : ctx.args.num_arg(0));
  return std::nullopt;
}

std::optional<std::string> if_delay(CommandContext& ctx) {
  const std::optional<uint32_t> delay = ctx.no ? std::nullopt : std::optional(ctx.args.num_arg(0));
  for_each_interface(ctx, [&](EigrpIf& e) { e.delay = delay; });
  return std::nullopt;
}

namespace {

std::optional<EigrpIfTimer> typed_timer(CommandContext& ctx) {
  if (ctx.no) return std::nullopt;
  return EigrpIfTimer{static_cast<uint16_t>(ctx.args.num_arg(0)), static_cast<uint16_t>(ctx.args.num_arg(1))};
}

}  // namespace

std::optional<std::string> if_ip_hello_eigrp(CommandContext& ctx) {
  const std::optional<EigrpIfTimer> t = typed_timer(ctx);
  for_each_interface(ctx, [&](EigrpIf& e) { e.hello = t; });
  return std::nullopt;
}

std::optional<std::string> if_ip_hold_eigrp(CommandContext& ctx) {
  const std::optional<EigrpIfTimer> t = typed_timer(ctx);
  for_each_interface(ctx, [&](EigrpIf& e) { e.hold = t; });
  return std::nullopt;
}

}  // namespace qmx
