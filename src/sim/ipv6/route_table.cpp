// The IPv6 routing table: connected and local routes of the up interfaces,
// a host's default route, static routes with their distances, and the
// OSPFv3 routes; and the longest-prefix lookup over it. The table is kept in
// the stack's cache and built again only when one of its inputs has changed.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "sim/devices/device_defaults.h"
#include "sim/hooks.h"
#include "sim/ipv4/ip_interface.h"
#include "sim/ipv6/ipv6.h"
#include "sim/kernel/world.h"

namespace qmx {

namespace {

bool same_prefix(const Route6& r, const Ipv6Addr& prefix, uint8_t len) { return r.prefix == prefix && r.len == len; }

// Consecutive entries with the same prefix, length and source keep the first.
void dedup_connected_routes6(std::vector<Route6>& table) {
  auto last = std::unique(table.begin(), table.end(), [](const Route6& a, const Route6& b) {
    return a.prefix == b.prefix && a.len == b.len && a.source.index() == b.source.index();
  });
  table.erase(last, table.end());
}

void remove_worse_static_routes6(std::vector<Route6>& table, const Ipv6Addr& prefix, uint8_t len, uint8_t ad) {
  std::erase_if(table, [&](const Route6& r) {
    return std::holds_alternative<route6::Static>(r.source) && same_prefix(r, prefix, len) && r.ad > ad;
  });
}

std::optional<RouteHop6> link_local_hop(const World& world, DeviceKey dev, const Ipv6Addr& d) {
  const IpStack* ip = ip_stack(world, dev);
  if (!ip) return std::nullopt;
  // The same link-local address may answer on several links; with no
  // interface named, the first of them serves.
  const auto& cache = ip->v6.neighbors;
  for (auto it = cache.lower_bound(NeighborKey6{d, 0}); it != cache.end() && it->first.addr == d; ++it)
    if (it->first.iface < ip->ifaces.size()) return RouteHop6{it->first.iface, d};
  for (std::size_t i = 0; i < ip->ifaces.size(); ++i)
    if (ip_interface_is_up(world, dev, i) && link_local_address(world, dev, i)) return RouteHop6{i, d};
  return std::nullopt;
}

bool same_address(const Ipv6Addr& a, const Ipv6Addr& b) {
  uint64_t x[2];
  uint64_t y[2];
  std::memcpy(x, a.bytes.data(), sizeof x);
  std::memcpy(y, b.bytes.data(), sizeof y);
  return x[0] == y[0] && x[1] == y[1];
}

// Whether the entry's prefix contains `d`: their first `len` bits agree.
// Read in place, as every forwarded packet asks it of every entry.
bool contains(const Route6& r, const Ipv6Addr& d) {
  const unsigned len = r.len > 128 ? 128u : r.len;
  const unsigned whole = len / 8;
  for (unsigned k = 0; k < whole; ++k)
    if (r.prefix.bytes[k] != d.bytes[k]) return false;
  const unsigned rest = len % 8;
  if (rest == 0) return true;
  const auto mask = static_cast<uint8_t>(0xFFu << (8 - rest));
  return (r.prefix.bytes[whole] & mask) == (d.bytes[whole] & mask);
}

// Among the entries containing `d` that pass `keep`: the longest prefix,
// the later one between equal lengths.
template <typename Keep>
const Route6* best_match(const std::vector<Route6>& table, const Ipv6Addr& d, Keep keep) {
  const Route6* best = nullptr;
  // The equal-cost paths to one prefix stand side by side: the prefix is
  // tested once for all of them.
  const Route6* prev = nullptr;
  bool prev_in = false;
  for (const Route6& r : table) {
    const bool in = prev && prev->len == r.len && same_address(prev->prefix, r.prefix) ? prev_in : contains(r, d);
    prev = &r;
    prev_in = in;
    if (!in || !keep(r)) continue;
    if (!best || r.len >= best->len) best = &r;
  }
  return best;
}

// Whether a static route without an interface of its own can leave by its
// next hop: one on a connected prefix, or a link-local one while some
// interface is up with a link-local address (a saved file may hold such a
// route without its interface).
bool next_hop_resolves6(const World& world, DeviceKey dev, const IpStack& ip, const std::vector<Route6>& table,
                        const Ipv6Addr& n) {
  if (is_link_local6(n)) {
    for (std::size_t i = 0; i < ip.ifaces.size(); ++i)
      if (ip_interface_is_up(world, dev, i) && link_local_address(world, dev, i)) return true;
    return false;
  }
  return best_match(table, n, [](const Route6& r) { return std::holds_alternative<route6::Connected>(r.source); }) !=
         nullptr;
}

// `static_default`: whether a static default route could be installed, even
// if an OSPFv3 default then takes its place.
std::vector<Route6> collect(const World& world, DeviceKey dev, const IpStack* ip, bool& static_default) {
  static_default = false;
  std::vector<Route6> table;
  for (std::size_t i = 0; i < ip->ifaces.size(); ++i) {
    if (!ip_interface_is_up(world, dev, i) || !link_local_address(world, dev, i)) continue;
    for (const V6Addr& a : ip->ifaces[i].v6.addrs) {
      const Ipv6Cidr net = a.cidr.truncated();
      table.push_back(Route6{i, 0, route6::Connected{}, std::nullopt, net.addr, net.len, 0});
      if (!ip->host) table.push_back(Route6{i, 0, route6::Local{}, std::nullopt, a.cidr.addr, 128, 0});
    }
  }
  dedup_connected_routes6(table);

  if (ip->host) {
    if (ip->v6.gateway) {
      if (!ip->ifaces.empty())
        table.push_back(Route6{std::size_t{0}, 0, route6::Gateway{}, *ip->v6.gateway, Ipv6Addr{}, 0, 1});
    } else if (const auto& r = ip->v6.learned_router; r && r->iface < ip->ifaces.size()) {
      table.push_back(Route6{r->iface, 0, route6::Gateway{}, r->addr, Ipv6Addr{}, 0, 1});
    }
    return table;
  }

  for (const V6Static& s : ip->v6.statics) {
    std::optional<std::size_t> iface;
    if (s.iface) {
      if (const auto found = find_interface(*ip, *s.iface)) {
        if (!ip_interface_is_up(world, dev, *found)) continue;
        iface = found;
      } else if (s.iface->kind != IfKind::Null) {
        continue;
      }
    }
    // A route that names only its next hop is installed while that next
    // hop can be reached; a floating route behind it then takes over.
    if (!iface && s.next_hop && !next_hop_resolves6(world, dev, *ip, table, *s.next_hop)) continue;
    const Ipv6Cidr net = s.prefix.truncated();
    if (net.len == 0) static_default = true;
    // A connected prefix is never replaced, nor a static route by a worse one.
    const bool better_held = std::any_of(table.begin(), table.end(), [&](const Route6& r) {
      return same_prefix(r, net.addr, net.len) && r.ad < s.ad;
    });
    if (better_held) continue;
    remove_worse_static_routes6(table, net.addr, net.len, s.ad);
    table.push_back(Route6{iface, 0, route6::Static{}, s.next_hop, net.addr, net.len, s.ad});
  }

  if (ip->ospf6) {
    // The engine holds one route per path and its paths to a prefix are of
    // one cost, so each is weighed only against the connected, local and
    // static entries already in the table.
    const std::size_t base = table.size();
    std::vector<bool> dropped(base, false);
    for (Route6 r : ip->ospf6->routes) {
      if (r.iface && *r.iface >= ip->ifaces.size()) continue;
      bool kept_out = false;
      for (std::size_t k = 0; k < base && !kept_out; ++k)
        kept_out = !dropped[k] && same_prefix(table[k], r.prefix, r.len) && table[k].ad <= r.ad;
      if (kept_out) continue;
      for (std::size_t k = 0; k < base; ++k)
        if (std::holds_alternative<route6::Static>(table[k].source) && same_prefix(table[k], r.prefix, r.len))
          dropped[k] = true;
      table.push_back(std::move(r));
    }
    std::size_t k = 0;
    std::erase_if(table, [&](const Route6&) {
      const bool gone = k < base && dropped[k];
      ++k;
      return gone;
    });
  }
  return table;
}

// Route6 equality with the addresses read as two machine words: every
// lookup checks the OSPFv3 routes against the cached ones, and a router
// with equal-cost paths holds several entries per prefix. Every field of
// Route6 is compared.
bool same_routes(const std::vector<Route6>& a, const std::vector<Route6>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    const Route6& x = a[k];
    const Route6& y = b[k];
    if (x.len != y.len || x.metric != y.metric || x.ad != y.ad || x.iface != y.iface) return false;
    if (!same_address(x.prefix, y.prefix) || x.next_hop.has_value() != y.next_hop.has_value()) return false;
    if (x.next_hop && !same_address(*x.next_hop, *y.next_hop)) return false;
    if (x.source != y.source) return false;
  }
  return true;
}

// Whether the cached table was built from exactly the stack's present
// inputs. Reads everything in place; allocates nothing.
bool cache_current(const World& world, DeviceKey dev, const IpStack& ip) {
  const Route6Cache& c = ip.route6_cache;
  if (!c.valid || c.ifaces.size() != ip.ifaces.size() || c.host != ip.host) return false;
  if (c.gateway != ip.v6.gateway || c.learned_router != ip.v6.learned_router || c.statics != ip.v6.statics)
    return false;
  for (std::size_t i = 0; i < ip.ifaces.size(); ++i) {
    const Route6IfInput& in = c.ifaces[i];
    const L3If& now = ip.ifaces[i];
    if (in.addrs != now.v6.addrs || in.name != now.name) return false;
    if (in.up != ip_interface_is_up(world, dev, i)) return false;
    if (in.link_local != link_local_address(world, dev, i).has_value()) return false;
  }
  if (c.ospf6_routes.has_value() != ip.ospf6.has_value()) return false;
  return !ip.ospf6 || same_routes(*c.ospf6_routes, ip.ospf6->routes);
}

void rebuild(const World& world, DeviceKey dev, const IpStack& ip) {
  Route6Cache& c = ip.route6_cache;
  c.ifaces.clear();
  for (std::size_t i = 0; i < ip.ifaces.size(); ++i)
    c.ifaces.push_back(Route6IfInput{ip.ifaces[i].name, ip_interface_is_up(world, dev, i),
                                     link_local_address(world, dev, i).has_value(), ip.ifaces[i].v6.addrs});
  c.host = ip.host;
  c.gateway = ip.v6.gateway;
  c.learned_router = ip.v6.learned_router;
  c.statics = ip.v6.statics;
  c.ospf6_routes = ip.ospf6 ? std::optional<std::vector<Route6>>(ip.ospf6->routes) : std::nullopt;
  c.table = collect(world, dev, &ip, c.static_default);
  c.valid = true;
  c.builds += 1;
}

}  // namespace

const std::vector<Route6>& route_table6(const World& world, DeviceKey dev) {
  static const std::vector<Route6> kEmpty;
  const IpStack* ip = ip_stack(world, dev);
  if (!ip) return kEmpty;
  if (!cache_current(world, dev, *ip)) rebuild(world, dev, *ip);
  return ip->route6_cache.table;
}

std::vector<Route6> build_route_table6(const World& world, DeviceKey dev) { return route_table6(world, dev); }

bool has_static_default6(const World& world, DeviceKey dev) {
  const IpStack* ip = ip_stack(world, dev);
  if (!ip) return false;
  (void)route_table6(world, dev);
  return ip->route6_cache.static_default;
}

uint64_t route_table6_builds(const World& world, DeviceKey dev) {
  const IpStack* ip = ip_stack(world, dev);
  return ip ? ip->route6_cache.builds : 0;
}

std::optional<RouteHop6> lookup_route6(const World& world, DeviceKey dev, const Ipv6Addr& d) {
  if (is_link_local6(d)) return link_local_hop(world, dev, d);
  const std::vector<Route6>& table = route_table6(world, dev);
  const Route6* best =
      best_match(table, d, [](const Route6& r) { return !std::holds_alternative<route6::Local>(r.source); });
  if (!best) return std::nullopt;
  if (best->iface) return RouteHop6{*best->iface, best->next_hop.value_or(d)};
  if (!best->next_hop) return std::nullopt;
  const Ipv6Addr n = *best->next_hop;
  if (is_link_local6(n)) return link_local_hop(world, dev, n);
  const Route6* connected =
      best_match(table, n, [](const Route6& r) { return std::holds_alternative<route6::Connected>(r.source); });
  if (!connected || !connected->iface) return std::nullopt;
  return RouteHop6{*connected->iface, n};
}

}  // namespace qmx
