// The OSPFv3 link-state database: the router's own LSAs, how their
// instances are numbered, replaced and withdrawn, the database exchange with
// a new adjacency, received LS Updates and flooding. No ages, no
// acknowledgements, no retransmission: a neighbour that reaches Full is given
// the whole relevant database at once, and news (received or the router's
// own) goes out as the whole database, so that an update lost on the way is
// made good by the next one.
#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <variant>

#include "sim/ipv4/ip_interface.h"
#include "sim/hooks.h"
#include "sim/ipv6/ipv6.h"
#include "sim/kernel/world.h"
#include "sim/routing/ospf6/ospf6.h"
#include "sim/routing/routing_interfaces.h"

namespace qmx {

namespace {

constexpr uint32_t kFirstSeq = 0x8000'0001u;

uint32_t next_seq(Ospf6& ospf) { return kFirstSeq + ospf.seq_count++; }

Ospf6* ospf6_of(World& world, DeviceKey dev) {
  Device* d = world.devices.get(dev);
  if (!d || !d->l3 || !d->l3->ospf6) return nullptr;
  return &*d->l3->ospf6;
}

constexpr Ospf3LsaType kDatabaseKinds[] = {Ospf3LsaType::Router,          Ospf3LsaType::Network,
                                           Ospf3LsaType::InterAreaPrefix, Ospf3LsaType::InterAreaRouter,
                                           Ospf3LsaType::External,        Ospf3LsaType::IntraAreaPrefix};

bool in_kinds(Ospf3LsaType kind, const std::vector<Ospf3LsaType>& kinds) {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// Whether an entry of `area` travels to a neighbour on an interface of
// `iface_area`: AS-scope entries go everywhere, the others stay in their area.
bool travels(uint32_t area, std::optional<uint32_t> iface_area) {
  return area == kOspf6AsScope || (iface_area && area == *iface_area);
}

template <typename Fn>
void for_area(const Ospf6& ospf, uint32_t area, Fn fn) {
  for (auto it = ospf.lsdb.lower_bound(Ospf6LsdbKey{area, Ospf3LsaType::Router, 0, {}});
       it != ospf.lsdb.end() && it->first.area == area; ++it)
    fn(it->first, it->second);
}

// The entries of the interface's area and of the AS scope, in key order.
SharedList<Ospf3Lsa> database_selection(const Ospf6& ospf, std::optional<uint32_t> iface_area) {
  std::vector<Ospf3Lsa> out;
  const auto add = [&](const Ospf6LsdbKey&, const Ospf3Lsa& lsa) { out.push_back(lsa); };
  if (iface_area && *iface_area != kOspf6AsScope) for_area(ospf, *iface_area, add);
  for_area(ospf, kOspf6AsScope, add);
  return out;
}

Ospf3Lsa make_lsa(const Ospf6LsdbKey& key, SharedValue<Ospf3LsaBody> body, uint32_t seq, bool withdrawn) {
  return Ospf3Lsa{std::move(body), seq, key.link_state_id, key.adv_router, key.kind, withdrawn};
}

// An LS Update to every Full neighbour but `exclude` {interface, router
// ID}, with what `select` picks for the neighbour's interface area: one
// selection per area, shared by every update that carries it.
template <typename Select>
void send_to_full_neighbors(World& world, DeviceKey dev, std::optional<std::pair<std::size_t, Ipv4Addr>> exclude,
                            Select select) {
  const Ospf6* ospf = ospf6_of(world, dev);
  if (!ospf || !ospf6_router_id(world, dev)) return;
  // Sending may change the neighbour list (a frame delivered at once), so
  // the recipients are settled first.
  std::vector<std::pair<std::size_t, Ipv6Addr>> recipients;
  for (const Ospf6Neighbor& n : ospf->neighbors) {
    if (n.state != OspfNeighborState::Full) continue;
    if (exclude && n.iface == exclude->first && n.router_id == exclude->second) continue;
    recipients.emplace_back(n.iface, n.addr);
  }
  std::vector<std::pair<std::optional<uint32_t>, SharedList<Ospf3Lsa>>> selections;
  for (const auto& [iface, addr] : recipients) {
    const auto area = ospf6_interface_area(world, dev, iface);
    auto it =
        std::find_if(selections.begin(), selections.end(), [&](const auto& e) { return e.first == area; });
    if (it == selections.end()) {
      selections.emplace_back(area, select(area));
      it = std::prev(selections.end());
    }
    if (it->second.empty()) continue;
    ospf6_send_packet(world, dev, iface, addr, Ospf3LsUpdate{it->second});
  }
}

// News in the database (received or the router's own) goes out at once as
// the whole database when it starts a burst; what follows within the hold
// joins the held-back flood, so a burst costs each neighbour two updates at
// most and an update lost on the way is made good by the next one.
void share_news(World& world, DeviceKey dev) {
  const Device* d = world.devices.get(dev);
  if (!d || !d->l3 || !d->l3->ospf6) return;
  const std::optional<uint64_t>& due = d->l3->ospf6->spf_due;
  if (due && *due >= world.clock) return;
  ospf6_flood_database(world, dev);
  ospf6_schedule_spf(world, dev);
}

}  // namespace

void ospf6_build_lsas(World& world, DeviceKey dev) {
  const auto id = ospf6_router_id(world, dev);
  if (!id) return;
  const IpStack& ip = *world.device(dev).l3;
  const Ospf6& ospf = *ip.ospf6;
  std::map<uint32_t, std::vector<Ospf3RouterLink>> links;
  std::map<uint32_t, std::vector<Ospf3Prefix>> prefixes = ospf6_own_prefixes(world, dev);
  std::vector<Own6Lsa> networks;
  for (std::size_t iface : ospf6_active_interfaces(world, dev)) {
    const L3If& i = ip.ifaces[iface];
    const uint32_t area = *ospf6_interface_area(world, dev, iface);
    const uint32_t cost = ospf6_interface_cost(world, dev, iface);
    std::vector<Ospf3RouterLink>& out = links[area];
    if (std::holds_alternative<bind::Loopback>(i.bind)) continue;
    if (on_serial_link(world, dev, iface)) {
      for (const Ospf6Neighbor& n : ospf.neighbors)
        if (n.iface == iface && n.state == OspfNeighborState::Full)
          out.push_back(Ospf3PointToPointLink{n.router_id, cost});
      continue;
    }
    const auto entry = ospf.dr_bdr.find(iface);
    const Ipv4Addr dr = entry == ospf.dr_bdr.end() ? Ipv4Addr{} : entry->second.first;
    if (dr == Ipv4Addr{} || interface_passive(ospf.passive, ospf.passive_default, i.name)) continue;
    std::vector<Ipv4Addr> full;
    const Ospf6Neighbor* dr_neighbor = nullptr;
    for (const Ospf6Neighbor& n : ospf.neighbors) {
      if (n.iface != iface || n.state != OspfNeighborState::Full) continue;
      full.push_back(n.router_id);
      if (n.router_id == dr && !dr_neighbor) dr_neighbor = &n;
    }
    const auto intf_id = static_cast<uint32_t>(iface + 1);
    if (dr == *id && !full.empty()) {
      out.push_back(Ospf3TransitLink{*id, intf_id, cost});
      full.push_back(*id);
      std::sort(full.begin(), full.end());
      networks.push_back(
          Own6Lsa{Ospf6LsdbKey{area, Ospf3LsaType::Network, intf_id, *id}, Ospf3NetworkLsa{std::move(full)}});
    } else if (dr_neighbor) {
      out.push_back(Ospf3TransitLink{dr, dr_neighbor->intf_id, cost});
    }
  }
  std::vector<Own6Lsa> lsas;
  for (auto& [area, list] : links)
    lsas.push_back(Own6Lsa{Ospf6LsdbKey{area, Ospf3LsaType::Router, 0, *id}, Ospf3RouterLsa{std::move(list)}});
  for (Own6Lsa& n : networks) lsas.push_back(std::move(n));
  for (auto& [area, list] : prefixes) {
    std::sort(list.begin(), list.end(), [](const Ospf3Prefix& a, const Ospf3Prefix& b) {
      return std::tie(a.prefix, a.len, a.metric) < std::tie(b.prefix, b.len, b.metric);
    });
    list.erase(std::unique(list.begin(), list.end()), list.end());
    lsas.push_back(Own6Lsa{Ospf6LsdbKey{area, Ospf3LsaType::IntraAreaPrefix, 0, *id},
                           Ospf3IntraAreaPrefixLsa{std::move(list)}});
  }
  if (ospf.default_originate && has_static_default6(world, dev))
    lsas.push_back(Own6Lsa{Ospf6LsdbKey{kOspf6AsScope, Ospf3LsaType::External, 0, *id},
                           Ospf3ExternalLsa{0, 1, Ipv6Addr{}}});
  ospf6_install_own_lsas(world, dev, lsas,
                         {Ospf3LsaType::Router, Ospf3LsaType::Network, Ospf3LsaType::IntraAreaPrefix,
                          Ospf3LsaType::External});
}

void ospf6_follow_table_default(World& world, DeviceKey dev) {
  const Ospf6* ospf = ospf6_of(world, dev);
  if (!ospf || !ospf->default_originate) return;
  const auto id = ospf6_router_id(world, dev);
  if (!id) return;
  const auto own = ospf->lsdb.find(Ospf6LsdbKey{kOspf6AsScope, Ospf3LsaType::External, 0, *id});
  const bool announced = own != ospf->lsdb.end() && !own->second.withdrawn;
  if (announced == has_static_default6(world, dev)) return;
  ospf6_build_lsas(world, dev);
  ospf6_run_spf(world, dev);
}

void ospf6_install_own_lsas(World& world, DeviceKey dev, const std::vector<Own6Lsa>& lsas,
                            const std::vector<Ospf3LsaType>& kinds) {
  const auto id = ospf6_router_id(world, dev);
  if (!id) return;
  Ospf6& ospf = *ospf6_of(world, dev);
  std::set<Ospf6LsdbKey> given;
  std::vector<std::pair<Ospf6LsdbKey, Ospf3Lsa>> created;
  for (const Own6Lsa& own : lsas) {
    given.insert(own.key);
    const auto it = ospf.lsdb.find(own.key);
    if (it != ospf.lsdb.end() && !it->second.withdrawn && *it->second.body == own.body) continue;
    created.emplace_back(own.key, make_lsa(own.key, own.body, next_seq(ospf), false));
  }
  // Walked area by area and kind by kind in database order, so that only
  // the ranges of the given kinds are visited.
  for (auto area_it = ospf.lsdb.begin(); area_it != ospf.lsdb.end();) {
    const uint32_t area = area_it->first.area;
    for (Ospf3LsaType kind : kDatabaseKinds) {
      if (!in_kinds(kind, kinds)) continue;
      for (auto it = ospf.lsdb.lower_bound(Ospf6LsdbKey{area, kind, 0, {}});
           it != ospf.lsdb.end() && it->first.area == area && it->first.kind == kind; ++it) {
        const auto& [key, lsa] = *it;
        if (key.adv_router != *id || given.contains(key) || lsa.withdrawn) continue;
        created.emplace_back(key, make_lsa(key, lsa.body, next_seq(ospf), true));
      }
    }
    if (area == kOspf6AsScope) break;
    area_it = ospf.lsdb.lower_bound(Ospf6LsdbKey{area + 1, Ospf3LsaType::Router, 0, {}});
  }
  if (created.empty()) return;
  for (auto& [key, lsa] : created) ospf.lsdb.insert_or_assign(key, std::move(lsa));
  share_news(world, dev);
}

void ospf6_flood(World& world, DeviceKey dev, const std::vector<std::pair<uint32_t, Ospf3Lsa>>& lsas,
                 std::optional<std::pair<std::size_t, Ipv4Addr>> exclude) {
  send_to_full_neighbors(world, dev, exclude, [&](std::optional<uint32_t> area) {
    std::vector<Ospf3Lsa> selection;
    for (const auto& [a, lsa] : lsas)
      if (travels(a, area)) selection.push_back(lsa);
    return SharedList<Ospf3Lsa>(std::move(selection));
  });
}

void ospf6_flood_database(World& world, DeviceKey dev) {
  // Each neighbour is given what a new adjacency on its interface is given.
  send_to_full_neighbors(world, dev, std::nullopt, [&](std::optional<uint32_t> area) {
    return database_selection(*ospf6_of(world, dev), area);
  });
}

void ospf6_exchange_database(World& world, DeviceKey dev, std::size_t iface, const Ipv6Addr& neighbor) {
  const Ospf6* ospf = ospf6_of(world, dev);
  if (!ospf) return;
  SharedList<Ospf3Lsa> selection = database_selection(*ospf, ospf6_interface_area(world, dev, iface));
  Ospf3DbDescription dbd;
  dbd.headers.reserve(selection.size());
  for (const Ospf3Lsa& lsa : selection)
    dbd.headers.push_back(Ospf3LsaHeader{lsa.seq, lsa.link_state_id, lsa.adv_router, lsa.kind});
  ospf6_send_packet(world, dev, iface, neighbor, std::move(dbd));
  ospf6_send_packet(world, dev, iface, neighbor, Ospf3LsUpdate{selection});
}

void ospf6_send_database(World& world, DeviceKey dev, std::size_t iface, const Ipv6Addr& neighbor) {
  const Ospf6* ospf = ospf6_of(world, dev);
  if (!ospf) return;
  ospf6_send_packet(world, dev, iface, neighbor,
                    Ospf3LsUpdate{database_selection(*ospf, ospf6_interface_area(world, dev, iface))});
}

void ospf6_receive_update(World& world, DeviceKey dev, std::size_t iface, Ipv4Addr sender,
                          const std::vector<Ospf3Lsa>& lsas) {
  const auto id = ospf6_router_id(world, dev);
  const uint32_t area = ospf6_interface_area(world, dev, iface).value_or(0);
  Ospf6& ospf = *ospf6_of(world, dev);
  // What is news here goes on to the neighbours with the rest of the burst.
  bool stored = false;
  std::vector<std::pair<Ospf6LsdbKey, Ospf3Lsa>> renewed;
  // Entries new to the database, in key order; added when the walk ends.
  std::vector<std::pair<Ospf6LsdbKey, Ospf3Lsa>> added;
  auto& db = ospf.lsdb;
  // An update lists its entries in database order, so each is looked for a
  // few steps on from the one before instead of from the start. An entry
  // out of that order adds what waits first and is looked for anew.
  std::size_t at = 0;
  std::optional<Ospf6LsdbKey> last;
  for (const Ospf3Lsa& lsa : lsas) {
    const Ospf6LsdbKey key{lsa.kind == Ospf3LsaType::External ? kOspf6AsScope : area, lsa.kind, lsa.link_state_id,
                           lsa.adv_router};
    const bool in_order = last && *last < key;
    if (!in_order) db.insert_new(added);
    std::size_t i = in_order ? at : db.size();
    for (int steps = 0; in_order && i < db.size() && db[i].first < key && steps < 4; ++steps) ++i;
    if (!in_order || (i < db.size() && db[i].first < key))
      i = static_cast<std::size_t>(db.lower_bound(key) - db.begin());
    at = i;
    last = key;
    Ospf3Lsa* held = i < db.size() && db[i].first == key ? &db[i].second : nullptr;
    if (id && lsa.adv_router == *id) {
      // An instance of our own LSA that is not the one we hold (a copy from
      // before a restart, say) would otherwise outlive us in the neighbours'
      // databases: number past it and originate what we have now, or a
      // withdrawn instance when we no longer originate it.
      const bool differs =
          !held || held->seq < lsa.seq || (held->seq == lsa.seq && (held->body != lsa.body || held->withdrawn != lsa.withdrawn));
      if (!differs) continue;
      if (lsa.seq - kFirstSeq >= ospf.seq_count && lsa.seq >= kFirstSeq) ospf.seq_count = lsa.seq - kFirstSeq + 1;
      const bool current = held && !held->withdrawn;
      const SharedValue<Ospf3LsaBody>& body = held ? held->body : lsa.body;
      renewed.emplace_back(key, make_lsa(key, body, next_seq(ospf), !current));
      continue;
    }
    if (held && held->seq >= lsa.seq) continue;
    if (held) {
      *held = lsa;
    } else {
      added.emplace_back(key, lsa);
    }
    stored = true;
  }
  db.insert_new(added);
  if (!renewed.empty()) {
    world.note_in_owned(3, "OSPFv3 LSU from " + sender.to_text() +
                               " holds an old instance of my own LSA: originate it anew.");
    for (auto& [key, lsa] : renewed) ospf.lsdb.insert_or_assign(key, std::move(lsa));
    share_news(world, dev);
  }
  if (!stored) {
    if (renewed.empty()) world.note_in(3, "OSPFv3 LSU: nothing new.");
    return;
  }
  world.note_in_owned(3, "OSPFv3 LSU from " + sender.to_text() + ": database updated; flood and run SPF.");
  share_news(world, dev);
}

std::vector<const Ospf3Lsa*> ospf6_lsa_list(const Ospf6& ospf, uint32_t area, Ospf3LsaType kind) {
  std::vector<const Ospf3Lsa*> out;
  for (auto it = ospf.lsdb.lower_bound(Ospf6LsdbKey{area, kind, 0, {}});
       it != ospf.lsdb.end() && it->first.area == area && it->first.kind == kind; ++it)
    if (!it->second.withdrawn) out.push_back(&it->second);
  return out;
}

}  // namespace qmx
