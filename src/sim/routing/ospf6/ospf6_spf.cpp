// OSPFv3 shortest paths and routes: Dijkstra per area over router and
// transit-network vertices, intra-area, inter-area and external routes, and
// the Inter-Area-Prefix and Inter-Area-Router LSAs an area border router
// originates into each of its areas.
#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <variant>

#include "base/saturating.h"
#include "sim/hooks.h"
#include "sim/kernel/world.h"
#include "sim/routing/ospf/ospf.h"
#include "sim/routing/ospf6/ospf6.h"

namespace qmx {

namespace {

using PrefixKey = std::pair<Ipv6Addr, uint8_t>;

// Where a path leaves the router: the interface, and the neighbour's
// address once a router beyond it is known.
struct Hop {
  std::size_t iface = 0;
  std::optional<Ipv6Addr> addr;
};

struct Reached {
  uint32_t dist = 0;
  std::optional<Hop> hop;
};

struct AreaResult {
  uint32_t area = 0;
  // Routers in the order they were taken.
  std::vector<std::pair<Ipv4Addr, Reached>> routers;
  std::map<Ipv4Addr, std::size_t> router_index;
  std::map<PrefixKey, Reached> intra;

  const Reached* router(Ipv4Addr id) const {
    const auto it = router_index.find(id);
    return it == router_index.end() ? nullptr : &routers[it->second].second;
  }
};

const Ospf3Lsa* live(const Ospf6& ospf, const Ospf6LsdbKey& key) {
  const auto it = ospf.lsdb.find(key);
  return it == ospf.lsdb.end() || it->second.withdrawn ? nullptr : &it->second;
}

const Ospf3RouterLsa* router_lsa(const Ospf6& ospf, uint32_t area, Ipv4Addr r) {
  const Ospf3Lsa* lsa = live(ospf, Ospf6LsdbKey{area, Ospf3LsaType::Router, 0, r});
  return lsa ? std::get_if<Ospf3RouterLsa>(&*lsa->body) : nullptr;
}

const Ospf3NetworkLsa* network_lsa(const Ospf6& ospf, uint32_t area, Ipv4Addr dr, uint32_t intf_id) {
  const Ospf3Lsa* lsa = live(ospf, Ospf6LsdbKey{area, Ospf3LsaType::Network, intf_id, dr});
  return lsa ? std::get_if<Ospf3NetworkLsa>(&*lsa->body) : nullptr;
}

bool links_back(const Ospf3RouterLsa& lsa, Ipv4Addr to) {
  return std::any_of(lsa.links.begin(), lsa.links.end(), [&](const Ospf3RouterLink& l) {
    const auto* p = std::get_if<Ospf3PointToPointLink>(&l);
    return p && p->neighbor == to;
  });
}

// A vertex as the tentative list orders it: distance, routers before
// networks, router ID, Interface ID.
using Vertex = std::tuple<uint32_t, bool, Ipv4Addr, uint32_t>;

AreaResult area_spf(World& world, DeviceKey dev, const Ospf6& ospf, uint32_t area, Ipv4Addr self,
                    const std::vector<std::size_t>& active) {
  AreaResult result;
  result.area = area;
  // Key (is network, router ID, Interface ID) -> best tentative or final.
  using Id = std::tuple<bool, Ipv4Addr, uint32_t>;
  std::map<Id, Reached> best;
  std::set<Id> taken;
  std::set<Vertex> tentative;

  const auto neighbor_on = [&](Ipv4Addr router, std::optional<std::size_t> iface) -> std::optional<Hop> {
    for (const Ospf6Neighbor& n : ospf.neighbors) {
      if (n.router_id != router || n.state != OspfNeighborState::Full) continue;
      if (iface ? n.iface != *iface : ospf6_interface_area(world, dev, n.iface) != area) continue;
      return Hop{n.iface, n.addr};
    }
    return std::nullopt;
  };
  const auto offer = [&](const Id& id, uint32_t dist, std::optional<Hop> hop) {
    if (taken.contains(id)) return;
    const auto it = best.find(id);
    if (it != best.end()) {
      if (dist >= it->second.dist) return;
      tentative.erase(Vertex{it->second.dist, std::get<0>(id), std::get<1>(id), std::get<2>(id)});
    }
    best[id] = Reached{dist, hop};
    tentative.insert(Vertex{dist, std::get<0>(id), std::get<1>(id), std::get<2>(id)});
  };

  offer(Id{false, self, 0}, 0, std::nullopt);
  while (!tentative.empty()) {
    const auto [dist, is_net, rid, intf] = *tentative.begin();
    tentative.erase(tentative.begin());
    const Id id{is_net, rid, intf};
    taken.insert(id);
    const Reached here = best[id];
    if (!is_net) {
      result.router_index[rid] = result.routers.size();
      result.routers.emplace_back(rid, here);
      const Ospf3RouterLsa* lsa = router_lsa(ospf, area, rid);
      if (!lsa) continue;
      for (const Ospf3RouterLink& link : lsa->links) {
        if (const auto* p = std::get_if<Ospf3PointToPointLink>(&link)) {
          const Ospf3RouterLsa* back = router_lsa(ospf, area, p->neighbor);
          if (!back || !links_back(*back, rid)) continue;
          const std::optional<Hop> hop = rid == self ? neighbor_on(p->neighbor, std::nullopt) : here.hop;
          offer(Id{false, p->neighbor, 0}, ospf_cost_add(dist, p->cost), hop);
        } else if (const auto* t = std::get_if<Ospf3TransitLink>(&link)) {
          const Ospf3NetworkLsa* net = network_lsa(ospf, area, t->dr, t->dr_intf_id);
          if (!net || std::find(net->attached.begin(), net->attached.end(), rid) == net->attached.end()) continue;
          std::optional<Hop> hop = here.hop;
          if (rid == self) {
            hop.reset();
            // A router that is DR on several segments tells them apart by
            // its Interface ID; a neighbour's segment by the one it announced.
            for (std::size_t i : active) {
              const auto e = ospf.dr_bdr.find(i);
              if (ospf6_interface_area(world, dev, i) != area || e == ospf.dr_bdr.end() || e->second.first != t->dr)
                continue;
              const bool same_segment =
                  t->dr == self ? i + 1 == t->dr_intf_id
                                : std::any_of(ospf.neighbors.begin(), ospf.neighbors.end(), [&](const Ospf6Neighbor& n) {
                                    return n.iface == i && n.router_id == t->dr && n.intf_id == t->dr_intf_id;
                                  });
              if (!same_segment) continue;
              hop = Hop{i, std::nullopt};
              break;
            }
          }
          offer(Id{true, t->dr, t->dr_intf_id}, ospf_cost_add(dist, t->cost), hop);
        }
      }
    } else {
      const Ospf3NetworkLsa* net = network_lsa(ospf, area, rid, intf);
      if (!net) continue;
      // A network attached to the router itself has an interface but no
      // neighbour yet: each router on it is reached through its own address.
      const bool attached_here = here.hop && !here.hop->addr;
      for (Ipv4Addr r : net->attached) {
        std::optional<Hop> hop = here.hop;
        if (attached_here) hop = neighbor_on(r, here.hop->iface);
        offer(Id{false, r, 0}, dist, hop);
      }
    }
  }

  for (const auto& [rid, reached] : result.routers) {
    if (rid == self || !reached.hop || !reached.hop->addr) continue;
    const Ospf3Lsa* lsa = live(ospf, Ospf6LsdbKey{area, Ospf3LsaType::IntraAreaPrefix, 0, rid});
    const auto* body = lsa ? std::get_if<Ospf3IntraAreaPrefixLsa>(&*lsa->body) : nullptr;
    if (!body) continue;
    for (const Ospf3Prefix& p : body->prefixes) {
      const uint32_t cost = ospf_cost_add(reached.dist, p.metric);
      const PrefixKey key{p.prefix, std::min<uint8_t>(p.len, 128)};
      const auto it = result.intra.find(key);
      if (it == result.intra.end() || cost < it->second.dist) result.intra[key] = Reached{cost, reached.hop};
    }
  }
  return result;
}

enum class Kind : uint8_t { Intra, Inter, External };

struct Entry {
  uint32_t cost = 0;
  Kind kind = Kind::Intra;
  Hop hop;
};

bool has_hop(const Reached* r) { return r && r->hop && r->hop->addr; }

}  // namespace

uint32_t ospf6_prefix_hash(const Ipv6Addr& prefix, uint8_t len) {
  uint32_t h = 0x811C9DC5u;
  const auto mix = [&](uint8_t b) {
    h ^= b;
    h *= 0x01000193u;
  };
  for (uint8_t b : prefix.bytes) mix(b);
  mix(len);
  return h;
}

std::map<uint32_t, std::vector<Ospf3Prefix>> ospf6_own_prefixes(const World& world, DeviceKey dev) {
  std::map<uint32_t, std::vector<Ospf3Prefix>> out;
  const IpStack& ip = *world.device(dev).l3;
  for (std::size_t iface : ospf6_active_interfaces(world, dev)) {
    const L3If& i = ip.ifaces[iface];
    std::vector<Ospf3Prefix>& pre = out[*ospf6_interface_area(world, dev, iface)];
    const bool loopback = std::holds_alternative<bind::Loopback>(i.bind);
    const uint32_t cost = loopback ? 0 : ospf6_interface_cost(world, dev, iface);
    for (const V6Addr& a : i.v6.addrs) {
      if (loopback) {
        pre.push_back(Ospf3Prefix{a.cidr.addr, 128, 0});
      } else {
        const Ipv6Cidr net = a.cidr.truncated();
        pre.push_back(Ospf3Prefix{net.addr, net.len, cost});
      }
    }
  }
  return out;
}

void ospf6_schedule_spf(World& world, DeviceKey dev) {
  Device* d = world.devices.get(dev);
  if (!d || !d->l3 || !d->l3->ospf6) return;
  std::optional<uint64_t>& due = d->l3->ospf6->spf_due;
  // A due time in the past is a run whose timer was voided (a power cycle):
  // ask again.
  if (due && *due >= world.clock) return;
  due = later_by(world.clock, kOspf6SpfHold);
  world.schedule_device_timer(dev, timer::Ospf6Spf{}, kOspf6SpfHold);
}

void ospf6_spf_timer(World& world, DeviceKey dev) {
  Device* d = world.devices.get(dev);
  if (!d || !d->l3 || !d->l3->ospf6 || !d->l3->ospf6->spf_due || *d->l3->ospf6->spf_due > world.clock) return;
  d->l3->ospf6->spf_due.reset();
  ospf6_flood_database(world, dev);
  ospf6_run_spf(world, dev);
}

void ospf6_run_spf(World& world, DeviceKey dev) {
  // A run asked for while held-back news waits joins that run.
  if (const Device* d = world.devices.get(dev);
      d && d->l3 && d->l3->ospf6 && d->l3->ospf6->spf_due && *d->l3->ospf6->spf_due >= world.clock)
    return;
  const auto id = ospf6_router_id(world, dev);
  if (!id) return;
  const std::vector<uint32_t> areas = ospf6_areas(world, dev);
  const bool abr = ospf6_is_abr(world, dev);
  const std::vector<std::size_t> active = ospf6_active_interfaces(world, dev);
  std::vector<AreaResult> results;
  {
    const Ospf6& ospf = *world.device(dev).l3->ospf6;
    for (uint32_t area : areas) results.push_back(area_spf(world, dev, ospf, area, *id, active));
  }
  const Ospf6& ospf = *world.device(dev).l3->ospf6;
  const IpStack& ip = *world.device(dev).l3;

  std::set<PrefixKey> local;
  for (const L3If& i : ip.ifaces)
    for (const V6Addr& a : i.v6.addrs) {
      const Ipv6Cidr net = a.cidr.truncated();
      local.insert(PrefixKey{net.addr, net.len});
    }

  std::map<PrefixKey, Entry> table;
  for (const AreaResult& r : results)
    for (const auto& [key, reached] : r.intra) {
      if (local.contains(key)) continue;
      const auto it = table.find(key);
      if (it == table.end() || reached.dist < it->second.cost) table[key] = Entry{reached.dist, Kind::Intra, *reached.hop};
    }

  const auto summary_areas = [&](const AreaResult& r) { return !abr || r.area == 0; };
  std::vector<std::pair<PrefixKey, uint32_t>> inter_candidates;
  for (const AreaResult& r : results) {
    if (!summary_areas(r)) continue;
    for (const Ospf3Lsa* lsa : ospf6_lsa_list(ospf, r.area, Ospf3LsaType::InterAreaPrefix)) {
      if (lsa->adv_router == *id) continue;
      const Reached* adv = r.router(lsa->adv_router);
      const auto* body = std::get_if<Ospf3InterAreaPrefixLsa>(&*lsa->body);
      if (!has_hop(adv) || !body) continue;
      const uint32_t cost = ospf_cost_add(body->metric, adv->dist);
      const PrefixKey key{body->prefix, std::min<uint8_t>(body->len, 128)};
      inter_candidates.emplace_back(key, cost);
      if (local.contains(key)) continue;
      const auto it = table.find(key);
      if (it == table.end() || it->second.kind == Kind::External ||
          (it->second.kind == Kind::Inter && it->second.cost > cost))
        table[key] = Entry{cost, Kind::Inter, *adv->hop};
    }
  }

  if (!results.empty()) {
    for (const Ospf3Lsa* lsa : ospf6_lsa_list(ospf, kOspf6AsScope, Ospf3LsaType::External)) {
      if (lsa->adv_router == *id) continue;
      const auto* body = std::get_if<Ospf3ExternalLsa>(&*lsa->body);
      if (!body) continue;
      std::optional<std::pair<uint32_t, Hop>> path;
      const auto consider = [&](uint32_t cost, const Hop& hop) {
        if (!path || cost < path->first) path = std::pair{cost, hop};
      };
      for (const AreaResult& r : results)
        if (const Reached* asbr = r.router(lsa->adv_router); has_hop(asbr)) consider(asbr->dist, *asbr->hop);
      for (const AreaResult& r : results) {
        if (!summary_areas(r)) continue;
        for (const Ospf3Lsa* iar : ospf6_lsa_list(ospf, r.area, Ospf3LsaType::InterAreaRouter)) {
          const auto* b = std::get_if<Ospf3InterAreaRouterLsa>(&*iar->body);
          if (!b || b->router != lsa->adv_router || iar->adv_router == *id) continue;
          if (const Reached* via = r.router(iar->adv_router); has_hop(via))
            consider(ospf_cost_add(b->metric, via->dist), *via->hop);
        }
      }
      const PrefixKey key{body->prefix, std::min<uint8_t>(body->len, 128)};
      if (!path || local.contains(key)) continue;
      const auto it = table.find(key);
      if (it == table.end() || (it->second.kind == Kind::External && it->second.cost > body->metric))
        table[key] = Entry{body->metric, Kind::External, path->second};
    }
  }

  std::vector<Route6> routes;
  routes.reserve(table.size());
  for (const auto& [key, e] : table)
    routes.push_back(Route6{e.hop.iface, e.cost, route6::Ospf{e.kind == Kind::Inter, e.kind == Kind::External},
                            e.hop.addr, key.first, key.second, 110});

  // The summaries are worked out before the routes are stored, while the
  // area results still match the database.
  std::vector<Own6Lsa> summaries;
  if (abr) {
    const auto own = ospf6_own_prefixes(world, dev);
    std::set<Ipv4Addr> asbrs;
    for (const Ospf3Lsa* lsa : ospf6_lsa_list(ospf, kOspf6AsScope, Ospf3LsaType::External))
      if (lsa->adv_router != *id) asbrs.insert(lsa->adv_router);
    for (const AreaResult& a : results) {
      std::map<PrefixKey, uint32_t> summary;
      const auto add = [&](const PrefixKey& key, uint32_t cost) {
        const auto it = summary.find(key);
        if (it == summary.end() || cost < it->second) summary[key] = cost;
      };
      for (const AreaResult& b : results) {
        if (b.area == a.area) continue;
        for (const auto& [key, reached] : b.intra) add(key, reached.dist);
        if (const auto o = own.find(b.area); o != own.end())
          for (const Ospf3Prefix& p : o->second) add(PrefixKey{p.prefix, p.len}, p.metric);
      }
      if (a.area != 0)
        for (const auto& [key, cost] : inter_candidates) add(key, cost);
      if (const auto o = own.find(a.area); o != own.end())
        for (const Ospf3Prefix& p : o->second) summary.erase(PrefixKey{p.prefix, p.len});
      for (const auto& [key, reached] : a.intra) summary.erase(key);
      for (const auto& [key, cost] : summary)
        summaries.push_back(Own6Lsa{
            Ospf6LsdbKey{a.area, Ospf3LsaType::InterAreaPrefix, ospf6_prefix_hash(key.first, key.second), *id},
            Ospf3InterAreaPrefixLsa{key.second, cost, key.first}});
      for (Ipv4Addr asbr : asbrs) {
        std::optional<uint32_t> lowest;
        for (const AreaResult& b : results) {
          if (b.area == a.area) continue;
          if (const Reached* r = b.router(asbr); r && (!lowest || r->dist < *lowest)) lowest = r->dist;
        }
        if (lowest)
          summaries.push_back(Own6Lsa{Ospf6LsdbKey{a.area, Ospf3LsaType::InterAreaRouter, asbr.value, *id},
                                      Ospf3InterAreaRouterLsa{asbr, *lowest}});
      }
    }
  }

  Ospf6& out = *world.device(dev).l3->ospf6;
  out.routes = std::move(routes);
  ++out.spf_runs;
  ospf6_install_own_lsas(world, dev, summaries, {Ospf3LsaType::InterAreaPrefix, Ospf3LsaType::InterAreaRouter});
}

}  // namespace qmx
