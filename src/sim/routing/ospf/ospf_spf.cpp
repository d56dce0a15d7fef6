// OSPF shortest paths and routes: Dijkstra over each area's database, the
// intra-area, inter-area and external routes, the routes installed in the
// IP stack, and an area border router's summaries with its area ranges.
#include <algorithm>
#include <bit>
#include <map>
#include <queue>
#include <set>
#include <tuple>
#include <unordered_map>
#include <variant>

#include "sim/ipv4/ip_interface.h"
#include "sim/kernel/world.h"
#include "sim/routing/ospf/ospf.h"

namespace qmx {

namespace {

// Router vertices come before network vertices, then by identifier.
enum class VertexKind : uint8_t { Router, Network };
using Vertex = std::pair<VertexKind, Ipv4Addr>;

struct NextHop {
  enum class Kind : uint8_t { Unreachable, Direct, Via } kind = Kind::Unreachable;
  std::size_t iface = 0;
  Ipv4Addr addr;
};

struct Reached {
  uint32_t cost = 0;
  NextHop hop;
  bool settled = false;
};

using SpfResult = std::map<Vertex, Reached>;
using Prefix = std::pair<Ipv4Addr, uint8_t>;  // network, length

enum class RouteClass : uint8_t { Intra, Inter, External };

struct Candidate {
  uint32_t cost = 0;
  RouteClass cls = RouteClass::Intra;
  NextHop hop;
};

enum class MaskUse : uint8_t { Network, Host, External };

Prefix prefix_of(Ipv4Addr addr, Ipv4Addr mask, MaskUse use) {
  const uint32_t m = mask.value;
  const int ones = std::countl_one(m);
  const bool contiguous = ones == 32 || (m << ones) == 0;
  uint8_t len = static_cast<uint8_t>(ones);
  if (!contiguous) {
    if (use == MaskUse::External) return {Ipv4Addr{}, 0};
    len = use == MaskUse::Network ? 24 : 32;
  }
  return {Ipv4Addr{addr.value & prefix_mask(len).value}, len};
}

struct AreaView {
  std::vector<const Lsa*> lsas;                              // live, database order
  std::unordered_map<uint32_t, const RouterLsa*> routers;    // first Router LSA per advertising router
  std::unordered_map<uint32_t, const NetworkLsa*> networks;  // first Network LSA per link-state ID
};

AreaView view_of(const Ospf& ospf, uint32_t area) {
  AreaView v;
  for (auto it = ospf.lsdb.lower_bound(LsdbKey{area, {}}); it != ospf.lsdb.end() && it->first.area == area;
       ++it) {
    const Lsa& lsa = it->second;
    if (lsa.withdrawn) continue;
    v.lsas.push_back(&lsa);
    if (const auto* r = std::get_if<RouterLsa>(&*lsa.body); r && lsa.header.key.kind == LsaType::Router)
      v.routers.try_emplace(lsa.header.key.adv_router.value, r);
    if (const auto* n = std::get_if<NetworkLsa>(&*lsa.body); n && lsa.header.key.kind == LsaType::Network)
      v.networks.try_emplace(lsa.header.key.link_state_id.value, n);
  }
  return v;
}

const RouterLsa* router_lsa(const AreaView& v, Ipv4Addr r) {
  const auto it = v.routers.find(r.value);
  return it == v.routers.end() ? nullptr : it->second;
}

const NetworkLsa* network_lsa(const AreaView& v, Ipv4Addr d) {
  const auto it = v.networks.find(d.value);
  return it == v.networks.end() ? nullptr : it->second;
}

struct Context {
  const World& world;
  DeviceKey dev;
  const IpStack& ip;
  Ipv4Addr self;
};

SpfResult area_spf(const Context& c, const AreaView& v, uint32_t area) {
  SpfResult reached;
  // Lowest cost first, then router before network, then the lower
  // identifier; an entry made stale by a cheaper path is skipped when taken.
  using Item = std::tuple<uint32_t, Vertex>;
  std::priority_queue<Item, std::vector<Item>, std::greater<Item>> queue;
  const auto relax = [&](const Vertex& to, uint32_t cost, const NextHop& hop) {
    const auto [it, fresh] = reached.try_emplace(to, Reached{cost, hop, false});
    if (!fresh) {
      if (it->second.settled || cost >= it->second.cost) return;
      it->second.cost = cost;
      it->second.hop = hop;
    }
    queue.push({cost, to});
  };
  const Vertex root{VertexKind::Router, c.self};
  reached.emplace(root, Reached{});
  queue.push({0, root});
  while (!queue.empty()) {
    const auto [cost, vertex] = queue.top();
    queue.pop();
    Reached& here = reached.at(vertex);
    if (here.settled || here.cost != cost) continue;
    here.settled = true;
    const NextHop hop = here.hop;
    if (vertex.first == VertexKind::Router) {
      const Ipv4Addr r = vertex.second;
      const RouterLsa* lsa = router_lsa(v, r);
      if (!lsa) continue;
      for (const RouterLink& link : lsa->links) {
        if (const auto* p = std::get_if<PointToPointLink>(&link)) {
          const RouterLsa* back = router_lsa(v, p->neighbor);
          const bool linked_back =
              back && std::any_of(back->links.begin(), back->links.end(), [&](const RouterLink& l) {
                const auto* q = std::get_if<PointToPointLink>(&l);
                return q && q->neighbor == r;
              });
          if (!linked_back) continue;
          NextHop next = hop;
          if (r == c.self) {
            next = NextHop{};
            for (const OspfNeighbor& n : c.ip.ospf->neighbors) {
              if (n.router_id != p->neighbor || n.state != OspfNeighborState::Full) continue;
              if (ospf_interface_area(c.world, c.dev, n.iface) != area) continue;
              next = NextHop{NextHop::Kind::Via, n.iface, n.addr};
              break;
            }
          }
          relax({VertexKind::Router, p->neighbor}, ospf_cost_add(cost, p->cost), next);
        } else if (const auto* t = std::get_if<TransitLink>(&link)) {
          const NetworkLsa* net = network_lsa(v, t->dr_ip);
          if (!net || std::find(net->attached.begin(), net->attached.end(), r) == net->attached.end())
            continue;
          NextHop next = hop;
          if (r == c.self) {
            next = NextHop{};
            for (std::size_t i = 0; i < c.ip.ifaces.size(); ++i) {
              if (c.ip.ifaces[i].v4 && c.ip.ifaces[i].v4->addr == t->iface_ip) {
                next = NextHop{NextHop::Kind::Direct, i, {}};
                break;
              }
            }
          }
          relax({VertexKind::Network, t->dr_ip}, ospf_cost_add(cost, t->cost), next);
        }
      }
      continue;
    }
    const NetworkLsa* net = network_lsa(v, vertex.second);
    if (!net) continue;
    for (Ipv4Addr m : net->attached) {
      NextHop next = hop;
      if (hop.kind == NextHop::Kind::Direct) {
        if (const RouterLsa* lsa = router_lsa(v, m)) {
          for (const RouterLink& link : lsa->links) {
            const auto* t = std::get_if<TransitLink>(&link);
            if (!t || t->dr_ip != vertex.second) continue;
            next = NextHop{NextHop::Kind::Via, hop.iface, t->iface_ip};
            break;
          }
        }
      }
      relax({VertexKind::Router, m}, cost, next);
    }
  }
  return reached;
}

using Table = std::map<Prefix, Candidate>;

std::set<Prefix> connected_networks(const IpStack& ip) {
  std::set<Prefix> out;
  for (const L3If& i : ip.ifaces)
    if (i.v4) out.insert({i.v4->network(), i.v4->effective_len()});
  return out;
}

Table area_routes(const Context& c, const AreaView& v, const SpfResult& spf,
                  const std::set<Prefix>& connected) {
  Table table;
  const auto offer = [&](const Prefix& p, uint32_t cost, const NextHop& hop) {
    const auto it = table.find(p);
    if (it == table.end()) {
      table.emplace(p, Candidate{cost, RouteClass::Intra, hop});
    } else if (cost < it->second.cost) {
      it->second = Candidate{cost, RouteClass::Intra, hop};
    }
  };
  for (const auto& [vertex, r] : spf) {
    if (r.hop.kind == NextHop::Kind::Unreachable) continue;
    if (vertex.first == VertexKind::Network) {
      const NetworkLsa* net = network_lsa(v, vertex.second);
      if (!net) continue;
      const Prefix p = prefix_of(vertex.second, net->mask, MaskUse::Network);
      if (connected.contains(p)) continue;
      offer(p, r.cost, r.hop);
      continue;
    }
    if (vertex.second == c.self) continue;
    const RouterLsa* lsa = router_lsa(v, vertex.second);
    if (!lsa) continue;
    for (const RouterLink& link : lsa->links) {
      if (const auto* s = std::get_if<StubLink>(&link))
        offer(prefix_of(s->net, s->mask, MaskUse::Host), ospf_cost_add(r.cost, s->cost), r.hop);
    }
  }
  std::erase_if(table, [&](const auto& e) { return connected.contains(e.first); });
  return table;
}

bool has_address(const NextHop& hop) { return hop.kind == NextHop::Kind::Via; }

Prefix range_prefix(const OspfRange& range) {
  return prefix_of(std::get<1>(range), std::get<2>(range), MaskUse::Host);
}

bool range_contains(const Prefix& range, const Prefix& p) {
  if (range.second == 0) return true;
  return range.second <= p.second && (p.first.value & prefix_mask(range.second).value) == range.first.value;
}

struct Area {
  uint32_t id = 0;
  AreaView view;
  SpfResult spf;
  Table intra;
};

}  // namespace

void ospf_run_spf(World& world, DeviceKey dev) {
  Device* d = world.devices.get(dev);
  if (!d || !d->l3 || !d->l3->ospf) return;
  const auto id = ospf_router_id(world, dev);
  if (!id) return;
  const IpStack& ip = *world.device(dev).l3;
  const Ospf& ospf = *ip.ospf;
  const Context c{world, dev, ip, *id};
  const std::vector<uint32_t> area_ids = ospf_areas(world, dev);
  const bool abr = area_ids.size() >= 2 && area_ids.front() == 0;
  const std::set<Prefix> connected = connected_networks(ip);

  std::vector<Area> areas;
  areas.reserve(area_ids.size());
  for (uint32_t a : area_ids) {
    Area area{a, view_of(ospf, a), {}, {}};
    area.spf = area_spf(c, area.view, a);
    area.intra = area_routes(c, area.view, area.spf, connected);
    areas.push_back(std::move(area));
  }

  Table table;
  for (const Area& a : areas) {
    for (const auto& [p, cand] : a.intra) {
      if (connected.contains(p) || !has_address(cand.hop)) continue;
      const auto it = table.find(p);
      if (it == table.end()) {
        table.emplace(p, cand);
      } else if (cand.cls < it->second.cls || (cand.cls == it->second.cls && cand.cost < it->second.cost)) {
        it->second = cand;
      }
    }
  }

  std::vector<std::pair<Prefix, uint32_t>> inter_routes;
  for (const Area& a : areas) {
    if (abr && a.id != 0) continue;
    for (const Lsa* lsa : a.view.lsas) {
      if (lsa->header.key.kind != LsaType::Summary || lsa->header.key.adv_router == *id) continue;
      const auto* body = std::get_if<SummaryLsa>(&*lsa->body);
      if (!body) continue;
      const auto abr_it = a.spf.find({VertexKind::Router, lsa->header.key.adv_router});
      if (abr_it == a.spf.end() || abr_it->second.hop.kind == NextHop::Kind::Unreachable) continue;
      const Prefix p = prefix_of(lsa->header.key.link_state_id, body->mask, MaskUse::Host);
      const Candidate cand{ospf_cost_add(abr_it->second.cost, body->metric), RouteClass::Inter,
                           abr_it->second.hop};
      inter_routes.emplace_back(p, cand.cost);
      if (connected.contains(p) || !has_address(cand.hop)) continue;
      const auto it = table.find(p);
      if (it == table.end()) {
        table.emplace(p, cand);
      } else if (it->second.cls == RouteClass::External ||
                 (it->second.cls == RouteClass::Inter && it->second.cost > cand.cost)) {
        it->second = cand;
      }
    }
  }

  const auto ext_begin = ospf.lsdb.lower_bound(LsdbKey{kOspfExternalArea, {}});
  for (auto e = ext_begin; e != ospf.lsdb.end(); ++e) {
    const Lsa& lsa = e->second;
    if (lsa.withdrawn || lsa.header.key.kind != LsaType::External || lsa.header.key.adv_router == *id)
      continue;
    const auto* body = std::get_if<ExternalLsa>(&*lsa.body);
    if (!body) continue;
    const Ipv4Addr asbr = lsa.header.key.adv_router;
    std::optional<Reached> best;
    const auto consider = [&](uint32_t cost, const NextHop& hop) {
      if (hop.kind == NextHop::Kind::Unreachable) return;
      if (!best || cost < best->cost) best = Reached{cost, hop};
    };
    for (const Area& a : areas) {
      if (const auto it = a.spf.find({VertexKind::Router, asbr}); it != a.spf.end())
        consider(it->second.cost, it->second.hop);
      if (abr && a.id != 0) continue;
      for (const Lsa* s : a.view.lsas) {
        if (s->header.key.kind != LsaType::AsbrSummary || s->header.key.link_state_id != asbr) continue;
        const auto* sb = std::get_if<SummaryLsa>(&*s->body);
        const auto via = a.spf.find({VertexKind::Router, s->header.key.adv_router});
        if (!sb || via == a.spf.end()) continue;
        consider(ospf_cost_add(via->second.cost, sb->metric), via->second.hop);
      }
    }
    if (!best) continue;
    const Prefix p = prefix_of(lsa.header.key.link_state_id, body->mask, MaskUse::External);
    if (connected.contains(p) || !has_address(best->hop)) continue;
    const Candidate cand{body->metric, RouteClass::External, best->hop};
    const auto it = table.find(p);
    if (it == table.end()) {
      table.emplace(p, cand);
    } else if (it->second.cls == RouteClass::External && it->second.cost > cand.cost) {
      it->second = cand;
    }
  }

  // The summary sets of an ABR: each area's intra-area prefixes and own
  // interfaces, folded through that area's ranges.
  std::map<uint32_t, std::map<Prefix, uint32_t>> summary_sets;
  if (abr) {
    for (const Area& a : areas) {
      std::map<Prefix, uint32_t>& set = summary_sets[a.id];
      const auto add = [&](Prefix p, uint32_t cost) {
        for (const OspfRange& r : ospf.ranges) {
          if (std::get<0>(r) != a.id) continue;
          const Prefix rp = range_prefix(r);
          if (!range_contains(rp, p)) continue;
          p = rp;
          break;
        }
        const auto [it, fresh] = set.try_emplace(p, cost);
        if (!fresh) it->second = std::min(it->second, cost);
      };
      for (const auto& [p, cand] : a.intra) add(p, cand.cost);
      for (std::size_t iface : ospf_interface_positions(world, dev)) {
        if (ospf_interface_area(world, dev, iface) != a.id) continue;
        const L3If& i = ip.ifaces[iface];
        if (!i.v4) continue;
        if (std::holds_alternative<bind::Loopback>(i.bind)) {
          add({i.v4->addr, 32}, 1);
        } else {
          add({i.v4->network(), i.v4->effective_len()}, ospf_interface_cost(world, dev, iface));
        }
      }
    }
  }

  std::vector<Route> routes;
  routes.reserve(table.size());
  for (const auto& [p, cand] : table) {
    Route r;
    r.source = route_source::Ospf{cand.cls == RouteClass::External, cand.cls == RouteClass::Inter};
    r.net = Ipv4Cidr{p.first, p.second};
    r.ad = 110;
    r.metric = cand.cost;
    r.next_hop = cand.hop.addr;
    r.iface = cand.hop.iface;
    routes.push_back(r);
  }
  if (abr) {
    for (const OspfRange& range : ospf.ranges) {
      const auto set = summary_sets.find(std::get<0>(range));
      if (set == summary_sets.end()) continue;
      const auto entry = set->second.find(range_prefix(range));
      if (entry == set->second.end()) continue;
      Route r;
      r.source = route_source::Ospf{false, false};
      r.net = Ipv4Cidr{entry->first.first, entry->first.second};
      r.ad = 110;
      r.metric = entry->second;
      routes.push_back(r);
    }
  }
  for (Route& r : routes) r.updated = world.clock;

  std::vector<OwnLsa> summaries;
  if (abr) {
    for (const Area& a : areas) {
      std::map<Prefix, uint32_t> announce;
      const auto add = [&](const Prefix& p, uint32_t cost) {
        const auto [it, fresh] = announce.try_emplace(p, cost);
        if (!fresh) it->second = std::min(it->second, cost);
      };
      for (const auto& [other, set] : summary_sets)
        if (other != a.id)
          for (const auto& [p, cost] : set) add(p, cost);
      if (a.id != 0)
        for (const auto& [p, cost] : inter_routes) add(p, cost);
      for (const auto& [p, cost] : summary_sets[a.id]) announce.erase(p);
      for (const auto& [p, cost] : announce)
        summaries.push_back(
            OwnLsa{a.id, LsaKey{LsaType::Summary, p.first, *id}, SummaryLsa{prefix_mask(p.second), cost}});
      std::set<Ipv4Addr> asbrs_done;
      for (auto e = ext_begin; e != ospf.lsdb.end(); ++e) {
        const Lsa& lsa = e->second;
        if (lsa.withdrawn || lsa.header.key.kind != LsaType::External || lsa.header.key.adv_router == *id)
          continue;
        const Ipv4Addr asbr = lsa.header.key.adv_router;
        if (asbrs_done.contains(asbr)) continue;
        std::optional<uint32_t> cost;
        for (const Area& other : areas) {
          if (other.id == a.id) continue;
          const auto it = other.spf.find({VertexKind::Router, asbr});
          if (it != other.spf.end()) cost = std::min(cost.value_or(it->second.cost), it->second.cost);
        }
        if (!cost) continue;
        asbrs_done.insert(asbr);
        summaries.push_back(
            OwnLsa{a.id, LsaKey{LsaType::AsbrSummary, asbr, *id}, SummaryLsa{Ipv4Addr{}, *cost}});
      }
    }
  }

  // Only OSPF writes these; entries of any other source (a saved file may
  // hold some) are left where they are.
  IpStack& out = *world.device(dev).l3;
  std::erase_if(out.dynamic_routes,
                [](const Route& r) { return std::holds_alternative<route_source::Ospf>(r.source); });
  out.dynamic_routes.insert(out.dynamic_routes.end(), routes.begin(), routes.end());
  out.ospf->spf_runs += 1;
  ospf_install_own_lsas(world, dev, summaries, {LsaType::Summary, LsaType::AsbrSummary});
}

}  // namespace qmx
