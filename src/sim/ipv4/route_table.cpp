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

// A next hop is followed through at most this many routes; no lab comes
// near it, and a circle of routes runs into it.
constexpr int kMaxResolveDepth = 8;

bool any_contains(const std::vector<Route>& routes, Ipv4Addr a, bool with_local) {
  return std::any_of(routes.begin(), routes.end(),
                     [&](const Route& r) { return (with_local || !is_local(r)) && r.net.contains(a); });
}

bool same_prefix(const Route& a, const Route& b) {
  return a.net.addr == b.net.addr && a.net.effective_len() == b.net.effective_len();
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

// Where a route that names only its next hop leaves: a next hop on a
// connected network is reached directly, any other through the longest
// route that holds it, followed in turn. A next hop that only a route to
// the same prefix holds resolves to nothing (a default never leaves by a
// default), and routes that lead round in a circle run into the bound.
std::optional<ResolvedHop> resolve(const std::vector<Route>& table, std::size_t n_ifaces, const Route& route) {
  const Route* at = &route;
  for (int depth = 0; depth < kMaxResolveDepth && at->next_hop; ++depth) {
    const Ipv4Addr n = *at->next_hop;
    if (const Route* c = longest(table, n, is_connected)) {
      if (!c->iface || *c->iface >= n_ifaces) return std::nullopt;
      return ResolvedHop{*c->iface, n};
    }
    const Route* via = longest(table, n, [](const Route& r) { return !is_local(r); });
    if (!via || same_prefix(*via, *at)) return std::nullopt;
    if (via->iface) {
      if (*via->iface >= n_ifaces) return std::nullopt;
      return ResolvedHop{*via->iface, via->next_hop.value_or(n)};
    }
    at = via;
  }
  return std::nullopt;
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

// A static route that names only its next hop is a candidate whose next
// hop must resolve; its position goes to `pending`.
void add_static_routes(const World& world, DeviceKey dev, const IpStack& ip, std::vector<Route>& out,
                       std::vector<std::size_t>& pending) {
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
      pending.push_back(out.size());
      out.push_back(make_route(route_source::Static{}, s.net, s.ad, std::nullopt, s.next_hop));
      continue;
    }
    out.push_back(make_route(route_source::Static{}, s.net, s.ad, std::nullopt, std::nullopt));
  }
}

// The candidates whose `on` flag is set, merged by distance.
std::vector<Route> merge(const std::vector<Route>& candidates, const std::vector<char>& on) {
  std::vector<Route> result;
  result.reserve(candidates.size());
  for (std::size_t k = 0; k < candidates.size(); ++k) {
    if (!on[k]) continue;
    const Route& c = candidates[k];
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

// Settles which of the `pending` candidates are installed: those whose next
// hops resolve in the table they are installed in, whatever order they were
// configured in and however many of them a next hop is followed through.
// Routes join while they resolve through what is installed; a route that
// joined may have displaced one that another resolved through, so then
// whatever no longer resolves leaves, until every route that stays does.
void settle(const std::vector<Route>& candidates, const std::vector<std::size_t>& pending, std::size_t n_ifaces,
            std::vector<char>& on, std::vector<Route>& table) {
  for (bool grew = true; grew;) {
    grew = false;
    for (std::size_t p : pending)
      if (!on[p] && resolve(table, n_ifaces, candidates[p])) {
        on[p] = true;
        grew = true;
      }
    if (grew) table = merge(candidates, on);
  }
  for (bool dropped = true; dropped;) {
    dropped = false;
    for (std::size_t p : pending) {
      if (!on[p] || resolve(table, n_ifaces, candidates[p])) continue;
      on[p] = false;
      dropped = true;
    }
    if (dropped) table = merge(candidates, on);
  }
}

void collect(const World& world, DeviceKey dev, const IpStack& ip, RouteCache& c) {
  std::vector<Route> out;
  std::vector<std::size_t> pending;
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
    add_static_routes(world, dev, ip, out, pending);
    if (const auto learned = dhcp_learned_router(ip)) {
      pending.push_back(out.size());
      out.push_back(make_route(route_source::Static{}, Ipv4Cidr{}, 254, std::nullopt, learned));
    }
  } else if (const auto gateway = effective_default_gateway(ip);
             gateway && !out.empty() && any_contains(out, *gateway, true)) {
    out.push_back(make_route(route_source::Gateway{}, Ipv4Cidr{}, 1, std::nullopt, gateway));
  }
  std::vector<char> on(out.size(), true);
  for (std::size_t p : pending) on[p] = false;
  c.table = merge(out, on);
  if (!pending.empty()) settle(out, pending, ip.ifaces.size(), on, c.table);
  c.hops.assign(c.table.size(), std::nullopt);
  for (std::size_t k = 0; k < c.table.size(); ++k)
    if (!c.table[k].iface && c.table[k].next_hop) c.hops[k] = resolve(c.table, ip.ifaces.size(), c.table[k]);
  c.default_elsewhere = false;
  for (std::size_t k = 0; k < out.size() && !c.default_elsewhere; ++k)
    c.default_elsewhere = on[k] && out[k].net.effective_len() == 0 &&
                          !std::holds_alternative<route_source::Ospf>(out[k].source);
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
  collect(world, dev, ip, c);
  c.valid = true;
  c.builds += 1;
}

}  // namespace

std::optional<Ipv4Addr> dhcp_learned_router(const IpStack& ip) {
  const DhcpClient& c = ip.dhcp_client;
  if (c.state != DhcpState::Bound || !c.router || c.iface >= ip.ifaces.size() || !ip.ifaces[c.iface].dhcp)
    return std::nullopt;
  return c.router;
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

bool has_non_ospf_default(const World& world, DeviceKey dev) {
  const IpStack* ip = ip_stack(world, dev);
  if (!ip) return false;
  (void)route_table(world, dev);
  return ip->route_cache.default_elsewhere;
}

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
  const std::optional<ResolvedHop>& hop = ip_stack(world, dev)->route_cache.hops[static_cast<std::size_t>(chosen - table.data())];
  if (!hop) return std::nullopt;
  return RouteLookup{hop->iface, hop->next_hop, *chosen};
}

Ipv4Cidr classful_network(Ipv4Addr addr) {
  const uint8_t first = addr.octets()[0];
  const uint8_t len = first < 128 ? 8 : first < 192 ? 16 : 24;
  return Ipv4Cidr{Ipv4Addr{addr.value & prefix_mask(len).value}, len};
}

Ipv4Addr classful_network_address(Ipv4Addr addr) { return classful_network(addr).addr; }

}  // namespace qmx
