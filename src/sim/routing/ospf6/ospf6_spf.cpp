// OSPFv3 shortest paths and routes: Dijkstra per area over router and
// transit-network vertices, intra-area, inter-area and external routes, and
// the Inter-Area-Prefix and Inter-Area-Router LSAs an area border router
// originates into each of its areas.
#include <algorithm>
#include <map>
#include <optional>
#include <queue>
#include <set>
#include <tuple>
#include <variant>

#include "base/saturating.h"
#include "sim/hooks.h"
#include "sim/kernel/world.h"
#include "sim/routing/ospf/ospf.h"
#include "sim/routing/ospf/ospf_paths.h"
#include "sim/routing/ospf6/ospf6.h"
#include "sim/routing/routing_interfaces.h"

namespace qmx {

namespace {

using PrefixKey = std::pair<Ipv6Addr, uint8_t>;

// Where a path leaves the router: the interface, and the neighbour's
// address once a router beyond it is known.
struct Hop {
  std::size_t iface = 0;
  std::optional<Ipv6Addr> addr;

  // The order equal-cost paths are kept and installed in: by neighbour
  // address, as the route table lists the successors of other protocols.
  friend bool operator<(const Hop& a, const Hop& b) { return std::tie(a.addr, a.iface) < std::tie(b.addr, b.iface); }
  friend bool operator==(const Hop&, const Hop&) = default;
};

// A place without a hop is unreachable.
using Hops = OspfHops<Hop>;

struct Reached {
  uint32_t dist = 0;
  Hops hops;
};

// Where `key` stands in a list of (key, value) pairs sorted by key.
template <typename List, typename Key>
std::optional<std::size_t> position(const List& list, const Key& key) {
  const auto it = std::lower_bound(list.begin(), list.end(), key, [](const auto& e, const Key& v) { return e.first < v; });
  if (it == list.end() || it->first != key) return std::nullopt;
  return static_cast<std::size_t>(it - list.begin());
}

// Whether some path leaves through a neighbour (not only onto a network
// of this router's own).
bool has_hop(const Reached& r) {
  return std::any_of(r.hops.begin(), r.hops.end(), [](const Hop& h) { return h.addr.has_value(); });
}

// The first hops that leave through a neighbour.
Hops with_address(const Hops& hops) {
  Hops out;
  for (const Hop& h : hops)
    if (h.addr) out.add(h);
  return out;
}

struct AreaResult {
  uint32_t area = 0;
  // Routers in the order they were taken.
  std::vector<std::pair<Ipv4Addr, Reached>> routers;
  // Positions in `routers`, by router ID.
  std::vector<std::pair<Ipv4Addr, std::size_t>> router_index;
  // By prefix, one entry each.
  std::vector<std::pair<PrefixKey, Reached>> intra;

  const Reached* router(Ipv4Addr id) const {
    const auto i = position(router_index, id);
    return i ? &routers[router_index[*i].second].second : nullptr;
  }
};

// The area's router, network and intra-area-prefix LSAs that are not
// withdrawn, gathered once per run in the database's key order, so that
// each is found by a binary search over a flat list.
struct AreaLsas {
  std::vector<std::pair<Ipv4Addr, const Ospf3RouterLsa*>> routers;  // by advertising router
  // By (Interface ID, DR), the database's order.
  std::vector<std::pair<std::pair<uint32_t, Ipv4Addr>, const Ospf3NetworkLsa*>> networks;
  std::vector<std::pair<Ipv4Addr, const Ospf3IntraAreaPrefixLsa*>> prefixes;  // by advertising router

  AreaLsas(const Ospf6& ospf, uint32_t area) {
    for (auto it = ospf.lsdb.lower_bound(Ospf6LsdbKey{area, Ospf3LsaType::Router, 0, {}});
         it != ospf.lsdb.end() && it->first.area == area; ++it) {
      const Ospf6LsdbKey& k = it->first;
      const Ospf3Lsa& lsa = it->second;
      if (lsa.withdrawn) continue;
      if (k.kind == Ospf3LsaType::Router && k.link_state_id == 0) {
        if (const auto* b = std::get_if<Ospf3RouterLsa>(&*lsa.body)) routers.emplace_back(k.adv_router, b);
      } else if (k.kind == Ospf3LsaType::Network) {
        if (const auto* b = std::get_if<Ospf3NetworkLsa>(&*lsa.body))
          networks.emplace_back(std::pair{k.link_state_id, k.adv_router}, b);
      } else if (k.kind == Ospf3LsaType::IntraAreaPrefix && k.link_state_id == 0) {
        if (const auto* b = std::get_if<Ospf3IntraAreaPrefixLsa>(&*lsa.body)) prefixes.emplace_back(k.adv_router, b);
      }
    }
  }

  const Ospf3RouterLsa* router(Ipv4Addr r) const {
    const auto i = position(routers, r);
    return i ? routers[*i].second : nullptr;
  }
  const Ospf3NetworkLsa* network(Ipv4Addr dr, uint32_t intf_id) const {
    const auto i = position(networks, std::pair{intf_id, dr});
    return i ? networks[*i].second : nullptr;
  }
  const Ospf3IntraAreaPrefixLsa* prefix(Ipv4Addr r) const {
    const auto i = position(prefixes, r);
    return i ? prefixes[*i].second : nullptr;
  }
};

bool links_back(const Ospf3RouterLsa& lsa, Ipv4Addr to) {
  return std::any_of(lsa.links.begin(), lsa.links.end(), [&](const Ospf3RouterLink& l) {
    const auto* p = std::get_if<Ospf3PointToPointLink>(&l);
    return p && p->neighbor == to;
  });
}

// A vertex as the tentative list orders it: distance, routers before
// networks, router ID, Interface ID; then where its state is kept, which
// never decides (the first four name one vertex).
struct Tentative {
  uint32_t dist = 0;
  bool is_net = false;
  Ipv4Addr rid;
  uint32_t intf = 0;
  uint32_t slot = 0;
  // At one distance networks go first: a router reached through two
  // segments at one cost is taken only once both have offered their paths.
  friend bool operator>(const Tentative& a, const Tentative& b) {
    const bool a_router = !a.is_net, b_router = !b.is_net;
    return std::tie(a.dist, a_router, a.rid, a.intf) > std::tie(b.dist, b_router, b.rid, b.intf);
  }
};

AreaResult area_spf(World& world, DeviceKey dev, const Ospf6& ospf, uint32_t area, Ipv4Addr self,
                    const std::vector<std::size_t>& active) {
  AreaResult result;
  result.area = area;
  const AreaLsas lsas(ospf, area);
  result.routers.reserve(lsas.routers.size() + 1);
  // A vertex's state by slot: the routers with an LSA first, then the
  // networks with one, then any other vertex as it is first offered.
  const std::size_t nets_at = lsas.routers.size(), others_at = nets_at + lsas.networks.size();
  struct State {
    Reached best;
    bool seen = false, taken = false;
  };
  std::vector<State> state(others_at);
  // Key (is network, router ID, Interface ID) of a vertex without an LSA.
  using Id = std::tuple<bool, Ipv4Addr, uint32_t>;
  std::map<Id, uint32_t> others;
  const auto slot_of = [&](bool is_net, Ipv4Addr rid, uint32_t intf) -> uint32_t {
    const auto i = is_net ? position(lsas.networks, std::pair{intf, rid}) : intf == 0 ? position(lsas.routers, rid) : std::nullopt;
    if (i) return static_cast<uint32_t>((is_net ? nets_at : 0) + *i);
    const auto [it, added] = others.try_emplace(Id{is_net, rid, intf}, static_cast<uint32_t>(state.size()));
    if (added) state.emplace_back();
    return it->second;
  };
  std::vector<Tentative> heap;
  heap.reserve(state.size() + 16);
  std::priority_queue<Tentative, std::vector<Tentative>, std::greater<>> tentative(std::greater<>{}, std::move(heap));

  // A router on a segment of the router's own is reached through its
  // link-local address as its Hellos give it: two DROTHERs of one segment
  // stay 2-Way and still forward to each other directly.
  const auto neighbor_on = [&](Ipv4Addr router, std::size_t iface) -> std::optional<Hop> {
    for (const Ospf6Neighbor& n : ospf.neighbors) {
      if (n.router_id != router || n.state == OspfNeighborState::Init || n.iface != iface) continue;
      return Hop{n.iface, n.addr};
    }
    return std::nullopt;
  };
  // The first hop of one of the router's own point-to-point links: the
  // neighbour on that link's interface, never one reached over another
  // link of other cost. The link names no interface, so it is the serial
  // interface of the area with that neighbour Full at the link's cost (each
  // of several such links serves); a cost changed since the link was
  // announced falls back to any serial interface with that neighbour.
  const auto point_to_point_hops = [&](const Ospf3PointToPointLink& p) {
    Hops exact, any;
    for (const Ospf6Neighbor& n : ospf.neighbors) {
      if (n.router_id != p.neighbor || n.state != OspfNeighborState::Full) continue;
      if (!on_serial_link(world, dev, n.iface) || ospf6_interface_area(world, dev, n.iface) != area) continue;
      any.add(Hop{n.iface, n.addr});
      if (ospf6_interface_cost(world, dev, n.iface) == p.cost) exact.add(Hop{n.iface, n.addr});
    }
    return exact.empty() ? any : exact;
  };
  // A better distance replaces the vertex's place in the tentative list;
  // the old place is passed over when it comes up. An equal one adds its
  // first hops.
  const auto offer = [&](bool is_net, Ipv4Addr rid, uint32_t intf, uint32_t dist, const Hops& hops) {
    const uint32_t slot = slot_of(is_net, rid, intf);
    State& st = state[slot];
    if (st.taken || (st.seen && dist > st.best.dist)) return;
    if (st.seen && dist == st.best.dist) {
      st.best.hops.add(hops);
      return;
    }
    st.seen = true;
    st.best = Reached{dist, hops};
    tentative.push(Tentative{dist, is_net, rid, intf, slot});
  };

  offer(false, self, 0, 0, Hops{});
  while (!tentative.empty()) {
    const Tentative top = tentative.top();
    tentative.pop();
    State& st = state[top.slot];
    if (st.taken || top.dist != st.best.dist) continue;
    st.taken = true;
    const Reached here = st.best;
    const uint32_t dist = top.dist;
    const Ipv4Addr rid = top.rid;
    if (!top.is_net) {
      result.routers.emplace_back(rid, here);
      const Ospf3RouterLsa* lsa = top.slot < nets_at ? lsas.routers[top.slot].second : nullptr;
      if (!lsa) continue;
      for (const Ospf3RouterLink& link : lsa->links) {
        if (const auto* p = std::get_if<Ospf3PointToPointLink>(&link)) {
          const Ospf3RouterLsa* back = lsas.router(p->neighbor);
          if (!back || !links_back(*back, rid)) continue;
          offer(false, p->neighbor, 0, ospf_cost_add(dist, p->cost), rid == self ? point_to_point_hops(*p) : here.hops);
        } else if (const auto* t = std::get_if<Ospf3TransitLink>(&link)) {
          const Ospf3NetworkLsa* net = lsas.network(t->dr, t->dr_intf_id);
          if (!net || std::find(net->attached.begin(), net->attached.end(), rid) == net->attached.end()) continue;
          Hops hops = here.hops;
          if (rid == self) {
            hops = Hops{};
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
              hops = Hops{Hop{i, std::nullopt}};
              break;
            }
          }
          offer(true, t->dr, t->dr_intf_id, ospf_cost_add(dist, t->cost), hops);
        }
      }
    } else {
      const Ospf3NetworkLsa* net =
          top.slot >= nets_at && top.slot < others_at ? lsas.networks[top.slot - nets_at].second : nullptr;
      if (!net) continue;
      // A network attached to the router itself has an interface but no
      // neighbour yet: each router on it is reached through its own address.
      for (Ipv4Addr r : net->attached) {
        Hops hops;
        for (const Hop& h : here.hops) {
          if (h.addr) {
            hops.add(h);
          } else if (const auto n = neighbor_on(r, h.iface)) {
            hops.add(*n);
          }
        }
        offer(false, r, 0, dist, hops);
      }
    }
  }

  result.router_index.reserve(result.routers.size());
  for (std::size_t i = 0; i < result.routers.size(); ++i) result.router_index.emplace_back(result.routers[i].first, i);
  std::sort(result.router_index.begin(), result.router_index.end(),
            [](const auto& x, const auto& y) { return x.first < y.first; });

  // Every router's prefixes in the order the routers were taken; of the
  // entries for one prefix those of the lowest cost stand, their first hops
  // together. Sorted as small entries in place, by prefix, cost and that
  // order.
  struct Candidate {
    PrefixKey key;
    uint32_t dist;
    uint32_t order;
    uint32_t router;
  };
  std::vector<Candidate> candidates;
  for (std::size_t r = 0; r < result.routers.size(); ++r) {
    const auto& [rid, reached] = result.routers[r];
    if (rid == self || !has_hop(reached)) continue;
    const Ospf3IntraAreaPrefixLsa* body = lsas.prefix(rid);
    if (!body) continue;
    for (const Ospf3Prefix& p : body->prefixes)
      candidates.push_back(Candidate{PrefixKey{p.prefix, std::min<uint8_t>(p.len, 128)},
                                     ospf_cost_add(reached.dist, p.metric), static_cast<uint32_t>(candidates.size()),
                                     static_cast<uint32_t>(r)});
  }
  std::sort(candidates.begin(), candidates.end(), [](const Candidate& x, const Candidate& y) {
    return std::tie(x.key, x.dist, x.order) < std::tie(y.key, y.dist, y.order);
  });
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const Candidate& c = candidates[i];
    const Hops& hops = result.routers[c.router].second.hops;
    if (i > 0 && candidates[i - 1].key == c.key) {
      if (c.dist == result.intra.back().second.dist) result.intra.back().second.hops.add(with_address(hops));
      continue;
    }
    result.intra.emplace_back(c.key, Reached{c.dist, with_address(hops)});
  }
  return result;
}

enum class Kind : uint8_t { Intra, Inter, External };

struct Entry {
  uint32_t cost = 0;
  Kind kind = Kind::Intra;
  Hops hops;
  // An external route's distance to its ASBR, which only chooses between
  // exits of one external metric.
  uint32_t asbr_dist = 0;
};

bool has_hop(const Reached* r) { return r && has_hop(*r); }

// The cheapest path to `asbr` through the backbone's live Inter-Area-Router
// LSAs of other ABRs, as the external routes count it: the distance to the
// announcing ABR plus its metric, over ABRs reached with a first hop.
std::optional<uint32_t> asbr_via_backbone(const Ospf6& ospf, const AreaResult& backbone, Ipv4Addr asbr,
                                          Ipv4Addr self) {
  std::optional<uint32_t> best;
  for (const Ospf3Lsa* iar : ospf6_lsa_list(ospf, backbone.area, Ospf3LsaType::InterAreaRouter)) {
    const auto* b = std::get_if<Ospf3InterAreaRouterLsa>(&*iar->body);
    if (!b || b->router != asbr || iar->adv_router == self) continue;
    const Reached* via = backbone.router(iar->adv_router);
    if (!has_hop(via)) continue;
    const uint32_t cost = ospf_cost_add(b->metric, via->dist);
    if (!best || cost < *best) best = cost;
  }
  return best;
}

// The routes of a run by prefix: the intra-area ones as one sorted list,
// with the few prefixes only inter-area and external LSAs bring beside it.
class PrefixTable {
 public:
  explicit PrefixTable(std::vector<std::pair<PrefixKey, Entry>> sorted) : sorted_(std::move(sorted)) {}
  Entry* find(const PrefixKey& key) {
    if (const auto i = position(sorted_, key)) return &sorted_[*i].second;
    const auto more = added_.find(key);
    return more == added_.end() ? nullptr : &more->second;
  }
  void set(const PrefixKey& key, const Entry& e) {
    if (Entry* at = find(key)) {
      *at = e;
    } else {
      added_.emplace(key, e);
    }
  }
  // Every entry in prefix order.
  template <typename Fn>
  void each(Fn fn) const {
    auto more = added_.begin();
    for (const auto& [key, e] : sorted_) {
      for (; more != added_.end() && more->first < key; ++more) fn(more->first, more->second);
      fn(key, e);
    }
    for (; more != added_.end(); ++more) fn(more->first, more->second);
  }
  std::size_t size() const { return sorted_.size() + added_.size(); }

 private:
  std::vector<std::pair<PrefixKey, Entry>> sorted_;
  std::map<PrefixKey, Entry> added_;
};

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

  std::vector<PrefixKey> local;
  for (const L3If& i : ip.ifaces)
    for (const V6Addr& a : i.v6.addrs) {
      const Ipv6Cidr net = a.cidr.truncated();
      local.push_back(PrefixKey{net.addr, net.len});
    }
  std::sort(local.begin(), local.end());
  const auto is_local = [&](const PrefixKey& key) { return std::binary_search(local.begin(), local.end(), key); };

  // Of the areas' entries for one prefix, the first of the lowest cost.
  std::vector<std::pair<PrefixKey, Entry>> intra;
  for (const AreaResult& r : results)
    for (const auto& [key, reached] : r.intra)
      if (!is_local(key)) intra.emplace_back(key, Entry{reached.dist, Kind::Intra, reached.hops});
  if (results.size() > 1) {
    std::stable_sort(intra.begin(), intra.end(), [](const auto& x, const auto& y) {
      return std::tie(x.first, x.second.cost) < std::tie(y.first, y.second.cost);
    });
    intra.erase(std::unique(intra.begin(), intra.end(), [](const auto& x, const auto& y) { return x.first == y.first; }),
                intra.end());
  }
  PrefixTable table(std::move(intra));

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
      if (is_local(key)) continue;
      Entry* e = table.find(key);
      const Hops hops = with_address(adv->hops);
      if (!e || e->kind == Kind::External || (e->kind == Kind::Inter && e->cost > cost)) {
        table.set(key, Entry{cost, Kind::Inter, hops});
      } else if (e->kind == Kind::Inter && e->cost == cost) {
        // Two border routers at one distance: both exits serve.
        e->hops.add(hops);
      }
    }
  }

  if (!results.empty()) {
    // As in OSPF for IPv4: a router that announces a default leaves by its own.
    const auto own_default = ospf.lsdb.find(Ospf6LsdbKey{kOspf6AsScope, Ospf3LsaType::External, 0, *id});
    const bool announces_default = own_default != ospf.lsdb.end() && !own_default->second.withdrawn;
    for (const Ospf3Lsa* lsa : ospf6_lsa_list(ospf, kOspf6AsScope, Ospf3LsaType::External)) {
      if (lsa->adv_router == *id) continue;
      const auto* body = std::get_if<Ospf3ExternalLsa>(&*lsa->body);
      if (!body) continue;
      if (announces_default && body->len == 0) continue;
      std::optional<std::pair<uint32_t, Hops>> path;
      const auto consider = [&](uint32_t cost, const Hops& hops) {
        if (!path || cost < path->first) {
          path = std::pair{cost, with_address(hops)};
        } else if (cost == path->first) {
          path->second.add(with_address(hops));
        }
      };
      for (const AreaResult& r : results)
        if (const Reached* asbr = r.router(lsa->adv_router); has_hop(asbr)) consider(asbr->dist, asbr->hops);
      for (const AreaResult& r : results) {
        if (!summary_areas(r)) continue;
        for (const Ospf3Lsa* iar : ospf6_lsa_list(ospf, r.area, Ospf3LsaType::InterAreaRouter)) {
          const auto* b = std::get_if<Ospf3InterAreaRouterLsa>(&*iar->body);
          if (!b || b->router != lsa->adv_router || iar->adv_router == *id) continue;
          if (const Reached* via = r.router(iar->adv_router); has_hop(via))
            consider(ospf_cost_add(b->metric, via->dist), via->hops);
        }
      }
      const PrefixKey key{body->prefix, std::min<uint8_t>(body->len, 128)};
      if (!path || is_local(key)) continue;
      // Of two exits with one external metric the nearer ASBR wins; at a
      // full tie both serve.
      Entry* e = table.find(key);
      if (!e || (e->kind == Kind::External &&
                 (e->cost > body->metric || (e->cost == body->metric && e->asbr_dist > path->first)))) {
        table.set(key, Entry{body->metric, Kind::External, path->second, path->first});
      } else if (e->kind == Kind::External && e->cost == body->metric && e->asbr_dist == path->first) {
        e->hops.add(path->second);
      }
    }
  }

  std::vector<Route6> routes;
  routes.reserve(table.size());
  // One route per equal-cost path, in the paths' order.
  table.each([&](const PrefixKey& key, const Entry& e) {
    for (const Hop& hop : e.hops)
      routes.push_back(Route6{hop.iface, e.cost, route6::Ospf{e.kind == Kind::Inter, e.kind == Kind::External},
                              hop.addr, key.first, key.second, 110});
  });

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
        // An ASBR in another non-backbone area is known here only through the
        // backbone's Inter-Area-Router LSAs; passed on into a non-backbone
        // area that does not hold it, it serves that area too. Nothing learnt
        // so goes back into the backbone, so no announcement feeds on itself.
        if (!lowest && a.area != 0 && !a.router(asbr))
          lowest = asbr_via_backbone(ospf, results.front(), asbr, *id);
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
