// The DHCPv6 pools, the interfaces that serve them and the flags the
// interface puts into its router advertisements.
#include <algorithm>

#include "shell/ios/command_context.h"
#include "shell/ios/ipv6/ipv6_commands.h"
#include "sim/kernel/world.h"

namespace qmx {

namespace {

// Runs fn on the IPv6 record of each interface of the mode that resolves, skipping names that
// don't without an error. The stack is fetched again after each resolve because resolving may
// create an interface and move the records, so fn must not keep its reference.
template <typename Fn>
std::optional<std::string> for_each_interface(CommandContext& ctx, Fn fn) {
  for (const IfName& name : cli_mode_interfaces(ctx.session.mode))
    if (const auto i = resolve_l3_interface(ctx, name)) fn(ctx.ip_stack_mut().ifaces[*i].v6);
  return std::nullopt;
}

// The pool the mode edits; none once it has been removed.
Dhcp6Pool* mode_pool(CommandContext& ctx) {
  const auto* m = std::get_if<mode::Ipv6DhcpPoolConfig>(&ctx.session.mode);
  if (!m) return nullptr;
  auto& pools = ctx.device_mut().services.dhcp6_pools;
  // The mode holds the pool's name, so the pool is searched for on every command. The pointer
  // returned goes into the vector and lasts only until pools are added or removed.
  const auto it = std::find_if(pools.begin(), pools.end(), [&](const Dhcp6Pool& p) { return p.name == m->pool; });
  return it == pools.end() ? nullptr : &*it;
}

}  // namespace

std::optional<std::string> if_ipv6_dhcp_server(CommandContext& ctx) {
  // The name is saved as typed, without a lookup among the pools.
  const std::string pool = ctx.no ? std::string() : ctx.args.word_arg(0);
  return for_each_interface(ctx, [&](V6If& v6) {
    if (ctx.no) {
      v6.dhcp6_server.reset();
    } else {
      v6.dhcp6_server = pool;
    }
  });
}

std::optional<std::string> if_ipv6_nd_managed(CommandContext& ctx) {
  return for_each_interface(ctx, [&](V6If& v6) { v6.nd_managed = !ctx.no; });
}

std::optional<std::string> if_ipv6_nd_other(CommandContext& ctx) {
  return for_each_interface(ctx, [&](V6If& v6) { v6.nd_other = !ctx.no; });
}

// The flag is stored in the negative: the command sets it and the no form brings autoconfiguration
// back.
std::optional<std::string> if_ipv6_nd_no_autoconfig(CommandContext& ctx) {
  return for_each_interface(ctx, [&](V6If& v6) { v6.nd_no_autoconfig = !ctx.no; });
}

std::optional<std::string> cfg_ipv6_dhcp_pool(CommandContext& ctx) {
  const std::string name = ctx.args.word_arg(0);
  auto& pools = ctx.device_mut().services.dhcp6_pools;
  if (ctx.no) {
    // Interfaces that name the pool keep that name.
    std::erase_if(pools, [&](const Dhcp6Pool& p) { return p.name == name; });
    return std::nullopt;
  }
  // Naming an existing pool again keeps its settings and just enters its mode.
  if (std::none_of(pools.begin(), pools.end(), [&](const Dhcp6Pool& p) { return p.name == name; }))
    pools.push_back(Dhcp6Pool{name, std::nullopt, {}, std::nullopt});
  ctx.session.mode = mode::Ipv6DhcpPoolConfig{name};
  return std::nullopt;
}

std::optional<std::string> dhcp6_address_prefix(CommandContext& ctx) {
  Dhcp6Pool* pool = mode_pool(ctx);
  if (!pool) return std::nullopt;
  if (ctx.no) {
    pool->prefix.reset();
  } else {
    // Host bits are dropped, so 2001:db8:1::5/64 is saved as 2001:db8:1::/64.
    pool->prefix = Ipv6Cidr::make(ctx.args.v6p_arg().addr, ctx.args.v6p_arg().len).truncated();
  }
  return std::nullopt;
}

std::optional<std::string> dhcp6_dns_server(CommandContext& ctx) {
  Dhcp6Pool* pool = mode_pool(ctx);
  if (!pool) return std::nullopt;
  const Ipv6Addr server = ctx.args.v6_arg(0);
  // Erasing first keeps the list free of duplicates and moves a retyped server to the end: A, B
  // and then A again gives B, A.
  std::erase(pool->dns, server);
  if (!ctx.no) pool->dns.push_back(server);
  return std::nullopt;
}

std::optional<std::string> dhcp6_domain_name(CommandContext& ctx) {
  Dhcp6Pool* pool = mode_pool(ctx);
  if (!pool) return std::nullopt;
  if (ctx.no) {
    pool->domain.reset();
  } else {
    pool->domain = ctx.args.word_arg(0);
  }
  return std::nullopt;
}

}  // namespace qmx
