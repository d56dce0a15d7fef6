#include "shell/ios/routing/config_ospf6.h"

#include "shell/ios/cli_mode.h"
#include "shell/ios/command_context.h"
#include "shell/ios/routing/passive_interface.h"

namespace qmx {

namespace {

Ospf6* process(CommandContext& ctx) {
  auto& ip = ctx.device_mut().l3;
  return ip && ip->ospf6 ? &*ip->ospf6 : nullptr;
}

// An error text, or none when the process with that number exists
// (created here when there was none).
std::optional<std::string> create_process(CommandContext& ctx, uint16_t pid) {
  IpStack& ip = ctx.ip_stack_mut();
  if (!ip.v6.unicast_routing) return "% IPv6 routing not enabled";
  if (!ip.ospf6) {
    Ospf6 o;
    o.pid = pid;
    ip.ospf6 = std::move(o);
  }
  if (ip.ospf6->pid != pid)
    return "% Only one OSPFv3 process (ospf " + std::to_string(ip.ospf6->pid) + ") is supported.";
  return std::nullopt;
}

// Every interface of the interface mode that is or can become a layer-3
// interface; the others are passed over in silence.
template <typename Apply>
void for_each_interface(CommandContext& ctx, Apply apply) {
  for (const IfName& name : cli_mode_interfaces(ctx.session.mode)) {
    const auto iface = resolve_l3_interface(ctx, name);
    if (!iface) continue;
    apply(ctx.device_mut().l3->ifaces[*iface].ospf6);
  }
}

}  // namespace

std::optional<std::string> cfg_ipv6_router_ospf(CommandContext& ctx) {
  const auto pid = static_cast<uint16_t>(ctx.args.num_arg(0));
  if (ctx.no) {
    IpStack& ip = ctx.ip_stack_mut();
    // Another number names no process here: nothing to remove.
    if (ip.ospf6 && ip.ospf6->pid == pid) ip.ospf6.reset();
    return std::nullopt;
  }
  if (auto error = create_process(ctx, pid)) return error;
  ctx.session.mode = mode::Ipv6RouterOspf{pid};
  return std::nullopt;
}

std::optional<std::string> ospf6_router_id_cmd(CommandContext& ctx) {
  Ospf6* ospf = process(ctx);
  if (!ospf) return std::nullopt;
  if (ctx.no) {
    ospf->router_id.reset();
  } else {
    ospf->router_id = ctx.args.ip_arg(0);
  }
  if (ospf->chosen_router_id && ctx.session.access != AccessKind::Replay)
    ctx.print("% OSPFv3: Reload or use \"clear ipv6 ospf process\" command, for this to take effect");
  return std::nullopt;
}

std::optional<std::string> ospf6_passive_interface(CommandContext& ctx) {
  Ospf6* ospf = process(ctx);
  return set_passive_interface(ctx, ospf ? &ospf->passive : nullptr, ospf ? &ospf->passive_default : nullptr);
}

std::optional<std::string> ospf6_default_information(CommandContext& ctx) {
  if (Ospf6* ospf = process(ctx)) ospf->default_originate = !ctx.no;
  return std::nullopt;
}

// The no form also stands alone and goes back to 100 whatever number it
// names; the bare positive form is incomplete.
std::optional<std::string> ospf6_auto_cost(CommandContext& ctx) {
  if (!ctx.no && ctx.args.num_args().empty()) return "% Incomplete command.";
  if (Ospf6* ospf = process(ctx)) ospf->ref_bw_mbps = ctx.no ? 100 : ctx.args.num_arg(0);
  return std::nullopt;
}

std::optional<std::string> if_ipv6_ospf_area(CommandContext& ctx) {
  if (ctx.no) {
    for_each_interface(ctx, [](Ospf6If& o) { o.area.reset(); });
    return std::nullopt;
  }
  const auto pid = static_cast<uint16_t>(ctx.args.num_arg(0));
  const uint32_t area = ctx.args.num_arg(1);
  if (!ctx.device().l3) return std::nullopt;
  if (auto error = create_process(ctx, pid)) return error;
  for_each_interface(ctx, [&](Ospf6If& o) { o.area = Ospf6IfArea{pid, area}; });
  return std::nullopt;
}

std::optional<std::string> if_ipv6_ospf_cost(CommandContext& ctx) {
  const bool no = ctx.no;
  const uint32_t cost = no ? 0 : ctx.args.num_arg(0);
  for_each_interface(ctx, [&](Ospf6If& o) { o.cost = no ? std::nullopt : std::optional(cost); });
  return std::nullopt;
}

std::optional<std::string> if_ipv6_ospf_priority(CommandContext& ctx) {
  const bool no = ctx.no;
  const auto priority = static_cast<uint8_t>(no ? 0 : ctx.args.num_arg(0));
  for_each_interface(ctx, [&](Ospf6If& o) { o.priority = no ? std::nullopt : std::optional(priority); });
  return std::nullopt;
}

}  // namespace qmx
