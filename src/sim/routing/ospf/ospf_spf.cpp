// OSPF shortest paths and routes: Dijkstra over each area's database, the
// intra-area, inter-area and external routes, the routes installed in the
// IP stack, and an area border router's summaries with its area ranges.
#include <algorithm>
#include <bit>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <tuple>
#include <variant>
#include <vector>

#include "base/saturating.h"
#include "sim/ipv4/ip_interface.h"
#include "sim/kernel/world.h"
#include "sim/routing/ospf/ospf.h"
#include "sim/routing/ospf/ospf_paths.h"
#include "sim/routing/routing_interfaces.h"

namespace qmx {

namespace {

// Router vertices come before network vertices, then by identifier.
enum class VertexKind : uint8_t { Router, Network };
using Vertex = std::pair<VertexKind, Ipv4Addr>;

struct NextHop {
  enum class Kind : uint8_t { Unreachable, Direct, Via } kind = Kind::Unreachable;
  // Narrow, so that a set of four first hops stays small to copy.
  uint32_t iface = 0;
  Ipv4Addr addr;

  // The order equal-cost paths are kept and installed in: by neighbour
  // address, as the route table lists the successors of other protocols.
  friend bool operator<(const NextHop& a, const NextHop& b) {
    return std::tie(a.kind, a.addr, a.iface) < std::tie(b.kind, b.addr, b.iface);
  }
  friend bool operator==(const NextHop&, const NextHop&) = default;
};

// A place without a hop is unreachable.
using Hops = OspfHops<NextHop>;

struct Reached {
  uint32_t cost = 0;
  Hops hops;
  bool settled = false;
};

// The shortest-path result of one area: every reached vertex with its cost
// and first hop, in vertex order.
struct SpfResult {
  std::vector<std::pair<Vertex, Reached>> reached;

  const Reached* find(const Vertex& v) const {
    const auto it = std::lower_bound(reached.begin(), reached.end(), v,
                                     [](const auto& e, const Vertex& key) { return e.first < key; });
    return it != reached.end() && it->first == v ? &it->second : nullptr;
  }
};

using Prefix = std::pair<Ipv4Addr, uint8_t>;  // network, length

enum class RouteClass : uint8_t { Intra, Inter, External };

struct Candidate {
  uint32_t cost = 0;
  RouteClass cls = RouteClass::Intra;
  Hops hops;
  // An external route's cost to its ASBR, which only chooses between exits
  // of one external metric.
  uint32_t asbr_cost = 0;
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

// Entries keyed by an identifier, ascending, one per identifier.
template <typename T>
using ById = std::vector<std::pair<uint32_t, const T*>>;

template <typename T>
const T* by_id(const ById<T>& list, uint32_t id) {
  const auto it = std::lower_bound(list.begin(), list.end(), id,
                                   [](const auto& e, uint32_t key) { return e.first < key; });
  return it != list.end() && it->first == id ? it->second : nullptr;
}

// Sorts by identifier and keeps the first of each, in the order given.
template <typename T>
void index_first(ById<T>& list) {
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  list.erase(std::unique(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
             list.end());
}

struct AreaView {
  std::vector<const Lsa*> lsas;  // live, database order
  ById<RouterLsa> routers;       // first Router LSA per advertising router
  ById<NetworkLsa> networks;     // first Network LSA per link-state ID
};

void view_of(const Ospf& ospf, uint32_t area, AreaView& v) {
  v.lsas.clear();
  v.routers.clear();
  v.networks.clear();
  for (auto it = ospf.lsdb.lower_bound(LsdbKey{area, {}}); it != ospf.lsdb.end() && it->first.area == area;
       ++it) {
    const Lsa& lsa = it->second;
    if (lsa.withdrawn) continue;
    v.lsas.push_back(&lsa);
    if (const auto* r = std::get_if<RouterLsa>(&*lsa.body); r && lsa.header.key.kind == LsaType::Router)
      v.routers.emplace_back(lsa.header.key.adv_router.value, r);
    if (const auto* n = std::get_if<NetworkLsa>(&*lsa.body); n && lsa.header.key.kind == LsaType::Network)
      v.networks.emplace_back(lsa.header.key.link_state_id.value, n);
  }
  index_first(v.routers);
  index_first(v.networks);
}

const RouterLsa* router_lsa(const AreaView& v, Ipv4Addr r) { return by_id(v.routers, r.value); }

const NetworkLsa* network_lsa(const AreaView& v, Ipv4Addr d) { return by_id(v.networks, d.value); }

struct Context {
  const World& world;
  DeviceKey dev;
  const IpStack& ip;
  Ipv4Addr self;
};

// What one run works in; kept from run to run so that a run on a settled
// network allocates nothing.
struct SpfScratch {
  std::vector<Vertex> vertices;  // every vertex a run can reach, ascending
  std::vector<Reached> state;    // per vertex
  std::vector<bool> seen;        // per vertex
  // Cost, then networks before routers, then the vertex.
  using Item = std::tuple<uint32_t, bool, Vertex>;
  std::vector<Item> queue;       // a min-heap
};

void area_spf(const Context& c, const AreaView& v, uint32_t area, SpfScratch& s, SpfResult& result) {
  // The vertices: the routers with an LSA, the networks with an LSA, the
  // routers a network lists, and the root.
  s.vertices.clear();
  s.vertices.emplace_back(VertexKind::Router, c.self);
  for (const auto& [id, lsa] : v.routers) s.vertices.emplace_back(VertexKind::Router, Ipv4Addr{id});
  for (const auto& [id, lsa] : v.networks) {
    s.vertices.emplace_back(VertexKind::Network, Ipv4Addr{id});
    for (Ipv4Addr m : lsa->attached) s.vertices.emplace_back(VertexKind::Router, m);
  }
  std::sort(s.vertices.begin(), s.vertices.end());
  s.vertices.erase(std::unique(s.vertices.begin(), s.vertices.end()), s.vertices.end());
  s.state.assign(s.vertices.size(), Reached{});
  s.seen.assign(s.vertices.size(), false);
  s.queue.clear();
  const auto slot = [&](const Vertex& x) {
    return static_cast<std::size_t>(std::lower_bound(s.vertices.begin(), s.vertices.end(), x) - s.vertices.begin());
  };
  // Lowest cost first, then network before router (a router reached over
  // two segments at one cost is taken only once both have offered their
  // paths), then the lower identifier; an entry made stale by a cheaper path
  // is skipped when taken.
  const auto push = [&](uint32_t cost, const Vertex& x) {
    s.queue.emplace_back(cost, x.first == VertexKind::Router, x);
    std::push_heap(s.queue.begin(), s.queue.end(), std::greater<>{});
  };
  // An equal-cost path adds its first hops to those already found.
  const auto relax = [&](const Vertex& to, uint32_t cost, const Hops& hops) {
    const std::size_t k = slot(to);
    Reached& r = s.state[k];
    if (!s.seen[k]) {
      s.seen[k] = true;
      r = Reached{cost, hops, false};
    } else {
      if (r.settled || cost > r.cost) return;
      if (cost == r.cost) {
        r.hops.add(hops);
        return;
      }
      r.cost = cost;
      r.hops = hops;
    }
    push(cost, to);
  };
  const Vertex root{VertexKind::Router, c.self};
  s.seen[slot(root)] = true;
  push(0, root);
  while (!s.queue.empty()) {
    std::pop_heap(s.queue.begin(), s.queue.end(), std::greater<>{});
    const auto [cost, is_router, vertex] = s.queue.back();
    s.queue.pop_back();
    Reached& here = s.state[slot(vertex)];
    if (here.settled || here.cost != cost) continue;
    here.settled = true;
    // Settled, so no offer below changes it.
    const Hops& hops = here.hops;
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
          Hops next = hops;
          if (r == c.self) {
            // The link's own interface (the one with the address the link
            // names) and the neighbour on it: a router also reached over
            // another link of other cost is not reached over this one
            // through that link's neighbour.
            next = Hops{};
            for (const OspfNeighbor& n : c.ip.ospf->neighbors) {
              if (n.router_id != p->neighbor || n.state != OspfNeighborState::Full) continue;
              const auto& v4 = n.iface < c.ip.ifaces.size() ? c.ip.ifaces[n.iface].v4 : std::nullopt;
              if (!v4 || v4->addr != p->iface_ip) continue;
              if (ospf_interface_area(c.world, c.dev, n.iface) != area) continue;
              next = Hops{NextHop{NextHop::Kind::Via, static_cast<uint32_t>(n.iface), n.addr}};
              break;
            }
          }
          relax({VertexKind::Router, p->neighbor}, ospf_cost_add(cost, p->cost), next);
        } else if (const auto* t = std::get_if<TransitLink>(&link)) {
          const NetworkLsa* net = network_lsa(v, t->dr_ip);
          if (!net || std::find(net->attached.begin(), net->attached.end(), r) == net->attached.end())
            continue;
          Hops next = hops;
          if (r == c.self) {
            next = Hops{};
            for (std::size_t i = 0; i < c.ip.ifaces.size(); ++i) {
              if (c.ip.ifaces[i].v4 && c.ip.ifaces[i].v4->addr == t->iface_ip) {
                next = Hops{NextHop{NextHop::Kind::Direct, static_cast<uint32_t>(i), {}}};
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
      // A router is reached through the network only when its own LSA links
      // back to it: one that still names another DR for the segment (two
      // routers that both think they are DR) is not on this network as far
      // as paths go. Its address on the network is the next hop when the
      // network is one of this router's own.
      const RouterLsa* lsa = router_lsa(v, m);
      if (!lsa) continue;
      const TransitLink* back = nullptr;
      for (const RouterLink& link : lsa->links) {
        const auto* t = std::get_if<TransitLink>(&link);
        if (!t || t->dr_ip != vertex.second) continue;
        back = t;
        break;
      }
      if (!back) continue;
      // Past the root's own segments the hops pass on unchanged.
      if (std::none_of(hops.begin(), hops.end(), [](const NextHop& h) { return h.kind == NextHop::Kind::Direct; })) {
        relax({VertexKind::Router, m}, cost, hops);
        continue;
      }
      Hops next;
      for (const NextHop& h : hops)
        next.add(h.kind == NextHop::Kind::Direct ? NextHop{NextHop::Kind::Via, h.iface, back->iface_ip} : h);
      relax({VertexKind::Router, m}, cost, next);
    }
  }
  result.reached.clear();
  for (std::size_t k = 0; k < s.vertices.size(); ++k)
    if (s.seen[k]) result.reached.emplace_back(s.vertices[k], s.state[k]);
}

// Prefix -> candidate, ascending by prefix; kept from run to run.
class Table {
 public:
  using Entry = std::pair<Prefix, Candidate>;
  void clear() { entries_.clear(); }
  Candidate* find(const Prefix& p) {
    const auto it = position(p);
    return it != entries_.end() && it->first == p ? &it->second : nullptr;
  }
  void emplace(const Prefix& p, const Candidate& c) { entries_.insert(position(p), Entry{p, c}); }
  template <typename Pred>
  void erase_if(Pred pred) {
    std::erase_if(entries_, pred);
  }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  std::size_t size() const { return entries_.size(); }

 private:
  std::vector<Entry>::iterator position(const Prefix& p) {
    return std::lower_bound(entries_.begin(), entries_.end(), p,
                            [](const Entry& e, const Prefix& key) { return e.first < key; });
  }
  std::vector<Entry> entries_;
};

// The networks of the device's interfaces with an address, ascending.
void connected_networks(const IpStack& ip, std::vector<Prefix>& out) {
  out.clear();
  for (const L3If& i : ip.ifaces)
    if (i.v4) out.emplace_back(i.v4->network(), i.v4->effective_len());
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

bool contains(const std::vector<Prefix>& sorted, const Prefix& p) {
  return std::binary_search(sorted.begin(), sorted.end(), p);
}

void area_routes(const Context& c, const AreaView& v, const SpfResult& spf, const std::vector<Prefix>& connected,
                 Table& table) {
  table.clear();
  const auto offer = [&](const Prefix& p, uint32_t cost, const Hops& hops) {
    if (Candidate* have = table.find(p)) {
      if (cost < have->cost) *have = Candidate{cost, RouteClass::Intra, hops};
      else if (cost == have->cost) have->hops.add(hops);
    } else {
      table.emplace(p, Candidate{cost, RouteClass::Intra, hops});
    }
  };
  for (const auto& [vertex, r] : spf.reached) {
    if (r.hops.empty()) continue;
    if (vertex.first == VertexKind::Network) {
      const NetworkLsa* net = network_lsa(v, vertex.second);
      if (!net) continue;
      const Prefix p = prefix_of(vertex.second, net->mask, MaskUse::Network);
      if (contains(connected, p)) continue;
      offer(p, r.cost, r.hops);
      continue;
    }
    if (vertex.second == c.self) continue;
    const RouterLsa* lsa = router_lsa(v, vertex.second);
    if (!lsa) continue;
    for (const RouterLink& link : lsa->links) {
      if (const auto* s = std::get_if<StubLink>(&link))
        offer(prefix_of(s->net, s->mask, MaskUse::Host), ospf_cost_add(r.cost, s->cost), r.hops);
    }
  }
  table.erase_if([&](const Table::Entry& e) { return contains(connected, e.first); });
}

// Whether the path leaves through a neighbour on the outgoing interface's
// own network (on a serial link, whoever is at the other end): a route
// through an address the interface cannot reach directly is never made.
bool has_address(const Context& c, const NextHop& hop) {
  if (hop.kind != NextHop::Kind::Via || hop.iface >= c.ip.ifaces.size()) return false;
  const auto& v4 = c.ip.ifaces[hop.iface].v4;
  if (v4 && ((hop.addr.value ^ v4->addr.value) & v4->mask().value) == 0) return true;
  return on_serial_link(c.world, c.dev, hop.iface);
}

// The first hops that leave through a neighbour; none when no path does.
Hops with_address(const Context& c, const Hops& hops) {
  Hops out = hops;
  out.keep_if([&](const NextHop& h) { return has_address(c, h); });
  return out;
}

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

// The cheapest path to `asbr` through the backbone's live ASBR summaries of
// other ABRs, as the external routes count it: the cost to the announcing
// ABR plus its metric, over ABRs reached with a first hop.
std::optional<uint32_t> asbr_via_backbone(const Area& backbone, Ipv4Addr asbr, Ipv4Addr self) {
  std::optional<uint32_t> best;
  for (const Lsa* s : backbone.view.lsas) {
    const LsaKey& key = s->header.key;
    if (key.kind != LsaType::AsbrSummary || key.link_state_id != asbr || key.adv_router == self) continue;
    const auto* body = std::get_if<SummaryLsa>(&*s->body);
    const Reached* via = backbone.spf.find({VertexKind::Router, key.adv_router});
    if (!body || !via || via->hops.empty()) continue;
    const uint32_t cost = ospf_cost_add(via->cost, body->metric);
    if (!best || cost < *best) best = cost;
  }
  return best;
}

// Everything a run builds, kept for the next run on this thread.
struct RunScratch {
  std::vector<Area> areas;
  SpfScratch spf;
  std::vector<Prefix> connected;
  Table table;
  std::vector<std::pair<Prefix, uint32_t>> inter_routes;
  std::vector<Route> routes;
};

}  // namespace

void ospf_schedule_spf(World& world, DeviceKey dev) {
  Device* d = world.devices.get(dev);
  if (!d || !d->l3 || !d->l3->ospf) return;
  std::optional<uint64_t>& due = d->l3->ospf->spf_due;
  // A due time in the past is a run whose timer was voided (a power cycle):
  // ask again.
  if (due && *due >= world.clock) return;
  due = later_by(world.clock, kOspfSpfHold);
  world.schedule_device_timer(dev, timer::OspfSpf{}, kOspfSpfHold);
}

void ospf_spf_timer(World& world, DeviceKey dev) {
  Device* d = world.devices.get(dev);
  if (!d || !d->l3 || !d->l3->ospf || !d->l3->ospf->spf_due || *d->l3->ospf->spf_due > world.clock) return;
  ospf_run_spf(world, dev);
}

void ospf_run_spf(World& world, DeviceKey dev) {
  Device* d = world.devices.get(dev);
  if (!d || !d->l3 || !d->l3->ospf) return;
  // This run covers whatever a held-back one was waiting for.
  d->l3->ospf->spf_due.reset();
  const auto id = ospf_router_id(world, dev);
  if (!id) return;
  const IpStack& ip = *world.device(dev).l3;
  const Ospf& ospf = *ip.ospf;
  const Context c{world, dev, ip, *id};
  const std::vector<uint32_t> area_ids = ospf_areas(world, dev);
  const bool abr = area_ids.size() >= 2 && area_ids.front() == 0;
  thread_local RunScratch scratch;
  std::vector<Prefix>& connected = scratch.connected;
  connected_networks(ip, connected);

  if (scratch.areas.size() < area_ids.size()) scratch.areas.resize(area_ids.size());
  const std::span<Area> areas(scratch.areas.data(), area_ids.size());
  for (std::size_t k = 0; k < area_ids.size(); ++k) {
    Area& area = areas[k];
    area.id = area_ids[k];
    view_of(ospf, area.id, area.view);
    area_spf(c, area.view, area.id, scratch.spf, area.spf);
    area_routes(c, area.view, area.spf, connected, area.intra);
  }

  Table& table = scratch.table;
  table.clear();
  for (const Area& a : areas) {
    for (const auto& [p, found] : a.intra) {
      Candidate cand = found;
      cand.hops = with_address(c, found.hops);
      if (contains(connected, p) || cand.hops.empty()) continue;
      Candidate* have = table.find(p);
      if (!have) {
        table.emplace(p, cand);
      } else if (cand.cls < have->cls || (cand.cls == have->cls && cand.cost < have->cost)) {
        *have = cand;
      }
    }
  }

  std::vector<std::pair<Prefix, uint32_t>>& inter_routes = scratch.inter_routes;
  inter_routes.clear();
  for (const Area& a : areas) {
    if (abr && a.id != 0) continue;
    for (const Lsa* lsa : a.view.lsas) {
      if (lsa->header.key.kind != LsaType::Summary || lsa->header.key.adv_router == *id) continue;
      const auto* body = std::get_if<SummaryLsa>(&*lsa->body);
      if (!body) continue;
      const Reached* via_abr = a.spf.find({VertexKind::Router, lsa->header.key.adv_router});
      if (!via_abr || via_abr->hops.empty()) continue;
      const Prefix p = prefix_of(lsa->header.key.link_state_id, body->mask, MaskUse::Host);
      const Candidate cand{ospf_cost_add(via_abr->cost, body->metric), RouteClass::Inter,
                           with_address(c, via_abr->hops)};
      inter_routes.emplace_back(p, cand.cost);
      if (contains(connected, p) || cand.hops.empty()) continue;
      Candidate* have = table.find(p);
      if (!have) {
        table.emplace(p, cand);
      } else if (have->cls == RouteClass::External || (have->cls == RouteClass::Inter && have->cost > cand.cost)) {
        *have = cand;
      } else if (have->cls == RouteClass::Inter && have->cost == cand.cost) {
        // Two border routers at one distance: both exits serve.
        have->hops.add(cand.hops);
      }
    }
  }

  const auto ext_begin = ospf.lsdb.lower_bound(LsdbKey{kOspfExternalArea, {}});
  // A router that announces a default leaves by its own: taking another
  // exit's default would push out the very route it announces, and two
  // exits with floating defaults would send their traffic to each other.
  const auto own_default = ospf.lsdb.find(LsdbKey{kOspfExternalArea, LsaKey{LsaType::External, Ipv4Addr{}, *id}});
  const bool announces_default = own_default != ospf.lsdb.end() && !own_default->second.withdrawn;
  for (auto e = ext_begin; e != ospf.lsdb.end(); ++e) {
    const Lsa& lsa = e->second;
    if (lsa.withdrawn || lsa.header.key.kind != LsaType::External || lsa.header.key.adv_router == *id)
      continue;
    const auto* body = std::get_if<ExternalLsa>(&*lsa.body);
    if (!body) continue;
    if (announces_default && lsa.header.key.link_state_id == Ipv4Addr{} && body->mask == Ipv4Addr{}) continue;
    const Ipv4Addr asbr = lsa.header.key.adv_router;
    std::optional<Reached> best;
    const auto consider = [&](uint32_t cost, const Hops& hops) {
      if (hops.empty()) return;
      if (!best || cost < best->cost) best = Reached{cost, hops};
      else if (cost == best->cost) best->hops.add(hops);
    };
    for (const Area& a : areas) {
      if (const Reached* r = a.spf.find({VertexKind::Router, asbr})) consider(r->cost, r->hops);
      if (abr && a.id != 0) continue;
      for (const Lsa* s : a.view.lsas) {
        if (s->header.key.kind != LsaType::AsbrSummary || s->header.key.link_state_id != asbr) continue;
        const auto* sb = std::get_if<SummaryLsa>(&*s->body);
        const Reached* via = a.spf.find({VertexKind::Router, s->header.key.adv_router});
        if (!sb || !via) continue;
        consider(ospf_cost_add(via->cost, sb->metric), via->hops);
      }
    }
    if (!best) continue;
    const Prefix p = prefix_of(lsa.header.key.link_state_id, body->mask, MaskUse::External);
    const Candidate cand{body->metric, RouteClass::External, with_address(c, best->hops), best->cost};
    if (contains(connected, p) || cand.hops.empty()) continue;
    // Of two exits with one external metric the nearer ASBR wins; at a full
    // tie both serve.
    Candidate* have = table.find(p);
    if (!have) {
      table.emplace(p, cand);
    } else if (have->cls == RouteClass::External &&
               (have->cost > cand.cost || (have->cost == cand.cost && have->asbr_cost > cand.asbr_cost))) {
      *have = cand;
    } else if (have->cls == RouteClass::External && have->cost == cand.cost && have->asbr_cost == cand.asbr_cost) {
      have->hops.add(cand.hops);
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

  std::vector<Route>& routes = scratch.routes;
  routes.clear();
  // One route per equal-cost path, in the paths' order.
  for (const auto& [p, cand] : table) {
    for (const NextHop& hop : cand.hops) {
      Route r;
      r.source = route_source::Ospf{cand.cls == RouteClass::External, cand.cls == RouteClass::Inter};
      r.net = Ipv4Cidr{p.first, p.second};
      r.ad = 110;
      r.metric = cand.cost;
      r.next_hop = hop.addr;
      r.iface = hop.iface;
      routes.push_back(r);
    }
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
          if (const Reached* r = other.spf.find({VertexKind::Router, asbr}))
            cost = std::min(cost.value_or(r->cost), r->cost);
        }
        // An ASBR in another non-backbone area is known here only through the
        // backbone's ASBR summaries; passed on into a non-backbone area that
        // does not hold it, it serves that area too. Nothing learnt so goes
        // back into the backbone, so no announcement feeds on itself.
        if (!cost && a.id != 0 && !a.spf.find({VertexKind::Router, asbr}))
          cost = asbr_via_backbone(areas.front(), asbr, *id);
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
  static const std::vector<LsaType> kSummaryKinds{LsaType::Summary, LsaType::AsbrSummary};
  ospf_install_own_lsas(world, dev, summaries, kSummaryKinds);
}

}  // namespace qmx
