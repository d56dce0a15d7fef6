// The appliance's DHCP server settings. The firewall has no DHCP server of
// its own: its ranges and interface addresses are turned into the device's
// ordinary server pools, which the DHCP service serves.
#include <algorithm>

#include "shell/firewall/fw_commands.h"
#include "shell/ios/command_context.h"

namespace qmx {

FwResult fw_dhcpd_address(CommandContext& ctx) {
  const std::string range = ctx.args.word_arg(0);
  const std::string nameif = ctx.args.word_arg(1);
  std::vector<Dhcpd>& ranges = ctx.device_mut().firewall.dhcpd;
  const bool enabled =
      std::any_of(ranges.begin(), ranges.end(), [&](const Dhcpd& r) { return r.nameif == nameif && r.enabled; });
  // The interface's old ranges go first, whatever the new one turns out to
  // be: a refused range leaves the interface without one, and its pool
  // stands until the next command that rebuilds the pools.
  std::erase_if(ranges, [&](const Dhcpd& r) { return r.nameif == nameif; });
  if (ctx.no) {
    sync_fw_dhcpd_pools(ctx.world, ctx.key);
    return std::nullopt;
  }
  const std::size_t dash = range.find('-');
  if (dash == std::string::npos) return "ERROR: % Invalid input detected at '^' marker.";
  const auto start = Ipv4Addr::parse(std::string_view(range).substr(0, dash));
  const auto end = Ipv4Addr::parse(std::string_view(range).substr(dash + 1));
  if (!start || !end) return "ERROR: % Invalid input detected at '^' marker.";
  if (end->value < start->value) return "ERROR: Invalid address range";
  ranges.push_back(Dhcpd{nameif, *start, *end, enabled});
  sync_fw_dhcpd_pools(ctx.world, ctx.key);
  return std::nullopt;
}

FwResult fw_dhcpd_dns(CommandContext& ctx) {
  FirewallConfig& fw = ctx.device_mut().firewall;
  if (ctx.no) {
    fw.dhcpd_dns.reset();
  } else {
    fw.dhcpd_dns = ctx.args.ip_arg(0);
  }
  sync_fw_dhcpd_pools(ctx.world, ctx.key);
  return std::nullopt;
}

FwResult fw_dhcpd_enable(CommandContext& ctx) {
  const std::string nameif = ctx.args.word_arg(0);
  std::vector<Dhcpd>& ranges = ctx.device_mut().firewall.dhcpd;
  const auto it = std::find_if(ranges.begin(), ranges.end(), [&](const Dhcpd& r) { return r.nameif == nameif; });
  if (it == ranges.end() && !ctx.no) return "ERROR: DHCPD address range is not configured for interface " + nameif;
  if (it != ranges.end()) it->enabled = !ctx.no;
  sync_fw_dhcpd_pools(ctx.world, ctx.key);
  return std::nullopt;
}

void sync_fw_dhcpd_pools(World& world, DeviceKey dev) {
  Device& d = world.device(dev);
  std::vector<DhcpPool> pools;
  for (const Dhcpd& r : d.firewall.dhcpd) {
    if (!r.enabled || !d.l3) continue;
    const auto iface = std::find_if(d.l3->ifaces.begin(), d.l3->ifaces.end(),
                                    [&](const L3If& i) { return i.nameif && *i.nameif == r.nameif; });
    if (iface == d.l3->ifaces.end() || !iface->v4) continue;
    DhcpPool pool;
    pool.name = r.nameif;
    pool.network = Ipv4Cidr{iface->v4->network(), iface->v4->effective_len()};
    pool.default_router = iface->v4->addr;
    pool.dns = d.firewall.dhcpd_dns;
    pool.start = r.start;
    pool.max_users = r.end.value - r.start.value + 1;
    pools.push_back(std::move(pool));
  }
  d.services.dhcp_on = !pools.empty();
  d.services.dhcp_pools = std::move(pools);
}

}  // namespace qmx
