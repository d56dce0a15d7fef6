// IPv6 interface addresses, unicast routing and static routes. The handlers
// change only the saved records; the stack derives the rest.
#include <algorithm>

#include "shell/ios/command_context.h"
#include "shell/ios/ipv6/ipv6_commands.h"
#include "sim/devices/device_defaults.h"
#include "sim/ipv6/ipv6.h"
#include "sim/kernel/world.h"

namespace qmx {

namespace {

// The layer-3 interfaces of the interface mode, created on first use; names
// that resolve to none are skipped.
std::vector<std::size_t> mode_l3_interfaces(CommandContext& ctx) {
  std::vector<std::size_t> out;
  for (const IfName& name : cli_mode_interfaces(ctx.session.mode))
    if (const auto i = resolve_l3_interface(ctx, name)) out.push_back(*i);
  return out;
}

std::vector<Ipv6Addr> v6_values(const CommandArgs& args) {
  std::vector<Ipv6Addr> out;
  for (const Arg& a : args.values())
    if (const auto* v = std::get_if<arg::V6>(&a)) out.push_back(*v);
  return out;
}

template <typename Fn>
std::optional<std::string> for_each_interface(CommandContext& ctx, Fn fn) {
  for (std::size_t i : mode_l3_interfaces(ctx)) fn(ctx.ip_stack_mut().ifaces[i]);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> if_ipv6_address(CommandContext& ctx) {
  if (ctx.args.has_keyword("autoconfig")) {
    return for_each_interface(ctx, [&](L3If& i) {
      i.v6.autoconfig = !ctx.no;
      if (ctx.no) std::erase_if(i.v6.addrs, [](const V6Addr& a) { return a.kind == V6Kind::Slaac; });
    });
  }
  // Only as a no form: every address the interface was given goes, the
  // link-local one and autoconfiguration included.
  const bool addressed = std::any_of(ctx.args.values().begin(), ctx.args.values().end(), [](const Arg& a) {
    return std::holds_alternative<arg::V6p>(a) || std::holds_alternative<arg::V6>(a);
  });
  if (!addressed) {
    return for_each_interface(ctx, [](L3If& i) {
      i.v6.addrs.clear();
      i.v6.link_local.reset();
      i.v6.autoconfig = false;
    });
  }
  if (ctx.args.has_keyword("link-local")) {
    const Ipv6Addr ll = ctx.args.v6_arg(0);
    if (ctx.no) return for_each_interface(ctx, [](L3If& i) { i.v6.link_local.reset(); });
    if (!is_link_local6(ll)) return "% Invalid link-local address";
    return for_each_interface(ctx, [&](L3If& i) { i.v6.link_local = ll; });
  }
  const Ipv6Cidr typed = ctx.args.v6p_arg();
  const bool eui = ctx.args.has_keyword("eui-64");
  return for_each_interface(ctx, [&](L3If& i) {
    const Ipv6Cidr addr{eui ? eui64_address(typed.addr, i.mac) : typed.addr, typed.len};
    std::erase_if(i.v6.addrs, [&](const V6Addr& a) { return a.cidr == addr; });
    if (!ctx.no) i.v6.addrs.push_back(V6Addr{addr, eui ? V6Kind::Eui64 : V6Kind::Manual});
  });
}

std::optional<std::string> if_ipv6_enable(CommandContext& ctx) {
  return for_each_interface(ctx, [&](L3If& i) { i.v6.enabled = !ctx.no; });
}

std::optional<std::string> cfg_ipv6_unicast_routing(CommandContext& ctx) {
  if (auto& l3 = ctx.device_mut().l3) l3->v6.unicast_routing = !ctx.no;
  return std::nullopt;
}

std::optional<std::string> cfg_ipv6_route(CommandContext& ctx) {
  const Ipv6Cidr prefix = ctx.args.v6p_arg().truncated();
  const std::vector<IfName> ifs = ctx.args.if_args();
  const std::optional<IfName> iface = ifs.empty() ? std::nullopt : std::optional(ifs.front());
  if (iface && iface->kind != IfKind::Null) {
    const auto& l3 = ctx.device().l3;
    if (!l3 || !find_interface(*l3, *iface)) return "% Invalid interface";
  }
  auto& l3 = ctx.device_mut().l3;
  if (!l3) return std::nullopt;
  const std::vector<Ipv6Addr> hops = v6_values(ctx.args);
  const std::optional<Ipv6Addr> next_hop = hops.empty() ? std::nullopt : std::optional(hops.front());
  // A link-local address names a neighbour only on its own link. The no
  // form still takes such a route away, as a saved configuration may hold
  // one.
  if (!ctx.no && next_hop && !iface && is_link_local6(*next_hop))
    return "% Interface has to be specified for a link-local nexthop";
  const std::vector<uint32_t> nums = ctx.args.num_args();
  const uint8_t ad = nums.empty() ? 1 : static_cast<uint8_t>(nums.front());
  auto& statics = l3->v6.statics;
  std::erase_if(statics, [&](const V6Static& r) {
    return r.prefix.truncated() == prefix && r.next_hop == next_hop && r.iface == iface;
  });
  if (!ctx.no) statics.push_back(V6Static{prefix, next_hop, iface, ad});
  return std::nullopt;
}

}  // namespace qmx
