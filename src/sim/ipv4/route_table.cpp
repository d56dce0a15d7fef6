#include "sim/ipv4/route_table.h"

#include <algorithm>

#include "sim/hooks.h"
#include "sim/ipv4/ip_interface.h"
#include "sim/kernel/world.h"
#include "sim/routing/eigrp/eigrp_engine.h"

namespace qmx {

namespace {

bool is_local(const Route& r) { return std::holds_alternative<route_source::Local>(r.source); }
bool is_connected(const Route& r) { return std::holds_alternative<route_source::Connected>(r.source); }

Route make_route(RouteSource source, Ipv4Cidr net, uint8_t ad, std::optional<std::size_t> iface,
                 std::optional<Ipv4Addr> next_hop, uint32_t metric = 0, uint64_t updated = 0) {
  return Route{source, net.truncated(), ad, metric, next_hop, iface, updated};
}

bool any_contains(const std::vector<Route>& routes, Ipv4Addr a, bool with_local) {
  return std::any_of(routes.begin(), routes.end(),
                     [&](const Route& r) { return (with_local || !is_local(r)) && r.net.contains(a); });
}

void add_rip_routes(const Rip& rip, std::vector<Route>& out) {
  for (const RipRoute& e : rip.learned) {
    if (e.metric > 15) continue;
    const Ipv4Cidr net = e.net.truncated();
    uint8_t best = e.metric;
    for (const RipRoute& o : rip.learned) {
      if (o.net.truncated() == net) best = std::min(best, o.metric);
    }
    if (e.metric != best) continue;
    out.push_back(make_route(route_source::Rip{}, net, 120, e.iface, e.next_hop, e.metric, e.updated));
  }
}

// The successors within the variance that a neighbour offered; local paths
// are connected or static routes already.
void add_eigrp_routes(const Eigrp& eigrp, std::vector<Route>& out) {
  for (const auto& [prefix, entry] : eigrp.topology) {
    for (const EigrpPath& p : eigrp_successors(entry, eigrp.variance)) {
      if (!p.neighbor) continue;
      const uint64_t d = eigrp_path_distance(p);
      const uint32_t metric = d > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(d);
      out.push_back(make_route(route_source::Eigrp{p.external}, prefix, p.external ? 170 : 90, p.iface, p.neighbor,
                               metric, entry.changed_at));
    }
  }
}

void add_static_routes(const World& world, DeviceKey dev, const IpStack& ip, std::vector<Route>& out) {
  for (const StaticRoute& s : ip.static_routes) {
    if (s.iface && s.iface->kind == IfKind::Null) {
      out.push_back(make_route(route_source::Static{}, s.net, s.ad, std::nullopt, std::nullopt));
      continue;
    }
    if (s.iface) {
      std::optional<std::size_t> found;
      for (std::size_t i = 0; i < ip.ifaces.size(); ++i) {
        if (ip.ifaces[i].name == *s.iface) {
          found = i;
          break;
        }
      }
      if (!found || !ip_interface_is_up(world, dev, *found)) continue;
      out.push_back(make_route(route_source::Static{}, s.net, s.ad, found, s.next_hop));
      continue;
    }
    if (s.next_hop) {
      if (!any_contains(out, *s.next_hop, false)) continue;
      out.push_back(make_route(route_source::Static{}, s.net, s.ad, std::nullopt, s.next_hop));
      continue;
    }
    out.push_back(make_route(route_source::Static{}, s.net, s.ad, std::nullopt, std::nullopt));
  }
}

std::vector<Route> merge(const std::vector<Route>& candidates) {
  std::vector<Route> result;
  result.reserve(candidates.size());
  for (const Route& c : candidates) {
    if (is_local(c) || result.empty()) {
      result.push_back(c);
      continue;
    }
    auto same = std::find_if(result.begin(), result.end(), [&](const Route& r) {
      return !is_local(r) && r.net.addr == c.net.addr && r.net.effective_len() == c.net.effective_len();
    });
    if (same == result.end()) {
      result.push_back(c);
    } else if (c.ad < same->ad) {
      // A better source takes the prefix whole: every path of the worse one
      // leaves with it, so the table never holds two distances for one
      // prefix.
      *same = c;
      const auto worse = [&](const Route& r) {
        return !is_local(r) && r.net.addr == c.net.addr && r.net.effective_len() == c.net.effective_len();
      };
      result.erase(std::remove_if(same + 1, result.end(), worse), result.end());
    } else if (c.ad == same->ad && c.source == same->source && !is_connected(c)) {
      result.push_back(c);
    }
  }
  return result;
}

std::vector<Route> collect(const World& world, DeviceKey dev, const IpStack& ip) {
  std::vector<Route> out;
  for (std::size_t i = 0; i < ip.ifaces.size(); ++i) {
    const auto& v4 = ip.ifaces[i].v4;
    if (!v4 || !ip_interface_is_up(world, dev, i)) continue;
    out.push_back(make_route(route_source::Connected{}, *v4, 0, i, std::nullopt));
    if (!ip.host && v4->effective_len() != 32)
      out.push_back(make_route(route_source::Local{}, Ipv4Cidr::make(v4->addr, 32), 0, i, std::nullopt));
  }
  if (ip.ip_routing) {
    for (const Route& r : ip.dynamic_routes) {
      // A loaded route may name an interface that no longer exists.
      if (r.iface && *r.iface >= ip.ifaces.size()) continue;
      out.push_back(r);
    }
    if (ip.rip) add_rip_routes(*ip.rip, out);
    if (ip.eigrp) add_eigrp_routes(*ip.eigrp, out);
    add_static_routes(world, dev, ip, out);
    if (const auto learned = dhcp_learned_router(ip); learned && any_contains(out, *learned, false))
      out.push_back(make_route(route_source::Static{}, Ipv4Cidr{}, 254, std::nullopt, learned));
  } else if (const auto gateway = effective_default_gateway(ip);
             gateway && !out.empty() && any_contains(out, *gateway, true)) {
    out.push_back(make_route(route_source::Gateway{}, Ipv4Cidr{}, 1, std::nullopt, gateway));
  }
  return merge(out);
}

bool eigrp_current(const Eigrp& e, const RouteCache& c) {
  if (!c.eigrp_topology || c.eigrp_variance != e.variance || c.eigrp_topology->size() != e.topology.size())
    return false;
  auto in = c.eigrp_topology->begin();
  for (const auto& [prefix, entry] : e.topology) {
    if (in->prefix != prefix || in->active != entry.active.has_value() || in->distance != entry.distance ||
        in->changed_at != entry.changed_at || in->paths != entry.paths)
      return false;
    ++in;
  }
  return true;
}

// Whether the cached table was built from exactly the stack's present
// inputs. Reads everything in place; allocates nothing.
bool cache_current(const World& world, DeviceKey dev, const IpStack& ip) {
  const RouteCache& c = ip.route_cache;
  if (!c.valid || c.ifaces.size() != ip.ifaces.size()) return false;
  if (c.host != ip.host || c.ip_routing != ip.ip_routing || c.default_gateway != ip.default_gateway) return false;
  if (c.learned_router != dhcp_learned_router(ip)) return false;
  for (std::size_t i = 0; i < ip.ifaces.size(); ++i) {
    const RouteIfInput& in = c.ifaces[i];
    if (in.v4 != ip.ifaces[i].v4 || in.up != ip_interface_is_up(world, dev, i)) return false;
    if (c.names[i] != ip.ifaces[i].name) return false;
  }
  if (c.static_routes != ip.static_routes || c.dynamic_routes != ip.dynamic_routes) return false;
  if (ip.rip.has_value() != c.rip_learned.has_value()) return false;
  if (ip.rip && ip.rip->learned != *c.rip_learned) return false;
  if (ip.eigrp.has_value() != c.eigrp_topology.has_value()) return false;
  if (ip.eigrp && !eigrp_current(*ip.eigrp, c)) return false;
  return true;
}

void rebuild(const World& world, DeviceKey dev, const IpStack& ip) {
  RouteCache& c = ip.route_cache;
  c.ifaces.clear();
  c.names.clear();
  for (std::size_t i = 0; i < ip.ifaces.size(); ++i) {
    c.ifaces.push_back(RouteIfInput{ip.ifaces[i].v4, ip_interface_is_up(world, dev, i)});
    c.names.push_back(ip.ifaces[i].name);
  }
  c.host = ip.host;
  c.ip_routing = ip.ip_routing;
  c.static_routes = ip.static_routes;
  c.default_gateway = ip.default_gateway;
  c.learned_router = dhcp_learned_router(ip);
  c.dynamic_routes = ip.dynamic_routes;
  c.rip_learned = ip.rip ? std::optional<std::vector<RipRoute>>(ip.rip->learned) : std::nullopt;
  c.eigrp_topology.reset();
  if (ip.eigrp) {
    std::vector<EigrpRouteInput>& topology = c.eigrp_topology.emplace();
    topology.reserve(ip.eigrp->topology.size());
    for (const auto& [prefix, entry] : ip.eigrp->topology)
      topology.push_back({prefix, entry.active.has_value(), entry.distance, entry.changed_at, entry.paths});
    c.eigrp_variance = ip.eigrp->variance;
  }
  c.table = collect(world, dev, ip);
  c.valid = true;
  c.builds += 1;
}

// The longest entry among `table` that passes `keep` and contains `a`; the
// later one on equal length.
template <typename Keep>
const Route* longest(const std::vector<Route>& table, Ipv4Addr a, Keep keep) {
  const Route* best = nullptr;
  for (const Route& r : table) {
    if (!keep(r) || !r.net.contains(a)) continue;
    if (!best || r.net.effective_len() >= best->net.effective_len()) best = &r;
  }
  return best;
}

}  // namespace

std::optional<Ipv4Addr> dhcp_learned_router(const IpStack& ip) {
  const DhcpClient& c = ip.dhcp_client;
  if (c.state != DhcpState::Bound || !c.router || c.iface >= ip.ifaces.size() || !ip.ifaces[c.iface].dhcp)
    return std::nullopt;
  return c.router;
}

bool has_static_default(const IpStack& ip) {
  const bool configured = std::any_of(ip.static_routes.begin(), ip.static_routes.end(),
                                      [](const StaticRoute& r) { return r.net.effective_len() == 0; });
  return configured || (ip.ip_routing && dhcp_learned_router(ip));
}

std::optional<Ipv4Addr> effective_default_gateway(const IpStack& ip) {
  if (ip.default_gateway) return ip.default_gateway;
  return dhcp_learned_router(ip);
}

const std::vector<Route>& route_table(const World& world, DeviceKey dev) {
  static const std::vector<Route> kEmpty;
  const IpStack* ip = ip_stack(world, dev);
  if (!ip) return kEmpty;
  if (!cache_current(world, dev, *ip)) rebuild(world, dev, *ip);
  return ip->route_cache.table;
}

std::vector<Route> build_route_table(const World& world, DeviceKey dev) { return route_table(world, dev); }

uint64_t route_table_builds(const World& world, DeviceKey dev) {
  const IpStack* ip = ip_stack(world, dev);
  return ip ? ip->route_cache.builds : 0;
}

std::optional<RouteLookup> lookup_route(const World& world, DeviceKey dev, Ipv4Addr dst) {
  const std::vector<Route>& table = route_table(world, dev);
  const std::size_t n_ifaces = ip_stack(world, dev) ? ip_stack(world, dev)->ifaces.size() : 0;
  const Route* chosen = nullptr;
  for (const Route& r : table) {
    if (is_local(r) || !r.net.contains(dst)) continue;
    if (!chosen || r.net.effective_len() > chosen->net.effective_len() ||
        (r.net.effective_len() == chosen->net.effective_len() && r.ad <= chosen->ad))
      chosen = &r;
  }
  if (!chosen) return std::nullopt;
  if (chosen->iface) {
    if (*chosen->iface >= n_ifaces) return std::nullopt;
    return RouteLookup{*chosen->iface, chosen->next_hop.value_or(dst), *chosen};
  }
  if (!chosen->next_hop) return std::nullopt;
  const Ipv4Addr n = *chosen->next_hop;
  auto connected_via = [&](Ipv4Addr a) -> std::optional<std::size_t> {
    const Route* c = longest(table, a, [](const Route& r) { return is_connected(r); });
    if (!c || !c->iface || *c->iface >= n_ifaces) return std::nullopt;
    return c->iface;
  };
  if (auto i = connected_via(n)) return RouteLookup{*i, n, *chosen};
  const Route* mid = longest(table, n, [&](const Route& r) {
    return r.net.effective_len() > 0 && (!r.next_hop || *r.next_hop != n);
  });
  if (!mid || !mid->next_hop) return std::nullopt;
  const Ipv4Addr m = *mid->next_hop;
  if (auto i = connected_via(m)) return RouteLookup{*i, m, *chosen};
  return std::nullopt;
}

Ipv4Cidr classful_network(Ipv4Addr addr) {
  const uint8_t first = addr.octets()[0];
  const uint8_t len = first < 128 ? 8 : first < 192 ? 16 : 24;
  return Ipv4Cidr{Ipv4Addr{addr.value & prefix_mask(len).value}, len};
}

Ipv4Addr classful_network_address(Ipv4Addr addr) { return classful_network(addr).addr; }

}  // namespace qmx
