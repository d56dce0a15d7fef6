// The OSPF link-state database: the router's own LSAs, how its instances
// are numbered, replaced and withdrawn, the database exchange with a new
// adjacency, received LS Updates and flooding. No ages, no acknowledgements,
// no retransmission: a neighbour that reaches Full is given the whole
// relevant database at once.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <variant>

#include "sim/hooks.h"
#include "sim/ipv4/ip_interface.h"
#include "sim/ipv4/route_table.h"
#include "sim/kernel/world.h"
#include "sim/routing/ospf/ospf.h"
#include "sim/routing/routing_interfaces.h"

namespace qmx {

namespace {

constexpr uint32_t kFirstSeq = 0x8000'0001u;
constexpr Ipv4Addr kHostMask{0xFFFF'FFFFu};

// One counter serves all of the router's own LSAs, so a new instance outnumbers the earlier ones
// of every key: a count of 0 gives 0x80000001, the next call 0x80000002.
uint32_t next_seq(Ospf& ospf) { return kFirstSeq + ospf.seq_count++; }

bool in_kinds(LsaType kind, const std::vector<LsaType>& kinds) {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// Writes the entry and its install time under the same key. A withdrawn instance is stored like a
// live one, so readers must check `withdrawn`.
void store(World& world, Ospf& ospf, const LsdbKey& key, Lsa lsa) {
  ospf.lsdb.insert_or_assign(key, std::move(lsa));
  ospf.lsa_installed.insert_or_assign(key, world.clock);
}

// Whether an entry of `area` travels to a neighbour on an interface of
// `iface_area`: external entries go everywhere, the others stay in their area.
bool travels(uint32_t area, std::optional<uint32_t> iface_area) {
  return area == kOspfExternalArea || (iface_area && area == *iface_area);
}

// The entries of one area, in database order.
template <typename Fn>
void for_area(const Ospf& ospf, uint32_t area, Fn fn) {
  // Relies on keys being ordered by area first, which makes the entries of an area one contiguous
  // run.
  for (auto it = ospf.lsdb.lower_bound(LsdbKey{area, {}}); it != ospf.lsdb.end() && it->first.area == area;
       ++it)
    fn(it->first, it->second);
}

std::vector<Lsa> database_selection(const Ospf& ospf, std::optional<uint32_t> iface_area) {
  std::vector<Lsa> out;
  const auto add = [&](const LsdbKey&, const Lsa& lsa) { out.push_back(lsa); };
  // External entries are added once below, so an interface area equal to the external one must not
  // add them here as well. Withdrawn entries are part of the selection too.
  if (iface_area && *iface_area != kOspfExternalArea) for_area(ospf, *iface_area, add);
  for_area(ospf, kOspfExternalArea, add);
  return out;
}

Ipv4Addr network_of(const Ipv4Cidr& c) { return c.network(); }

}  // namespace

// Rebuilds the full set from the current interfaces and neighbours rather than patching it. Links
// are gathered per area, giving one Router LSA for each area with an addressed interface that is
// up; ospf_install_own_lsas then finds out what really changed.
void ospf_build_lsas(World& world, DeviceKey dev) {
  const auto id = ospf_router_id(world, dev);
  if (!id) return;
  const IpStack& ip = *world.device(dev).l3;
  const Ospf& ospf = *ip.ospf;
  std::map<uint32_t, std::vector<RouterLink>> links;
  std::vector<OwnLsa> networks;
  for (std::size_t iface : ospf_interface_positions(world, dev)) {
    const L3If& i = ip.ifaces[iface];
    if (!i.v4) continue;
    const uint32_t area = *ospf_interface_area(world, dev, iface);
    const uint32_t cost = ospf_interface_cost(world, dev, iface);
    std::vector<RouterLink>& out = links[area];
    const Ipv4Addr own = i.v4->addr;
    const StubLink stub{network_of(*i.v4), i.v4->mask(), cost};
    if (std::holds_alternative<bind::Loopback>(i.bind)) {
      // A loopback is announced as a single host at cost 1, whatever its mask and configured cost
      // are.
      out.push_back(StubLink{own, kHostMask, 1});
      continue;
    }
    // A serial link gets one point-to-point link for each Full neighbour, and its subnet as a stub
    // in any case, so the subnet stays reachable before an adjacency forms.
    if (on_serial_link(world, dev, iface)) {
      for (const OspfNeighbor& n : ospf.neighbors)
        if (n.iface == iface && n.state == OspfNeighborState::Full)
          out.push_back(PointToPointLink{n.router_id, own, cost});
      out.push_back(stub);
      continue;
    }
    const auto entry = ospf.dr_bdr.find(iface);
    // The designated router is known by its interface address, so it is compared with `addr`
    // below, while `full` collects router IDs. An empty address means none is elected.
    const Ipv4Addr dr = entry == ospf.dr_bdr.end() ? Ipv4Addr{} : entry->second.first;
    std::vector<Ipv4Addr> full;
    bool dr_is_full = false;
    for (const OspfNeighbor& n : ospf.neighbors) {
      if (n.iface != iface || n.state != OspfNeighborState::Full) continue;
      full.push_back(n.router_id);
      if (n.addr == dr) dr_is_full = true;
    }
    // The segment counts as transit only with a Full adjacency to the designated router or, when
    // this router holds that role, to at least one neighbour. A designated router that is alone on
    // its segment therefore still announces a stub.
    const bool own_dr = own == dr && !full.empty();
    const bool transit = dr != Ipv4Addr{} && (own_dr || dr_is_full) &&
                         !interface_passive(ospf.passive, ospf.passive_default, i.name);
    if (!transit) {
      out.push_back(stub);
      continue;
    }
    out.push_back(TransitLink{dr, own, cost});
    if (own_dr) {
      // The list of attached routers includes this one. It is sorted because the install step
      // compares bodies: the same routers in another order would look like a change and be flooded
      // again.
      full.push_back(*id);
      std::sort(full.begin(), full.end());
      networks.push_back(OwnLsa{area, LsaKey{LsaType::Network, own, *id}, NetworkLsa{i.v4->mask(), full}});
    }
  }
  std::vector<OwnLsa> lsas;
  for (auto& [area, list] : links)
    lsas.push_back(OwnLsa{area, LsaKey{LsaType::Router, *id, *id}, RouterLsa{std::move(list)}});
  for (OwnLsa& n : networks) lsas.push_back(std::move(n));
  if (ospf.default_originate && has_non_ospf_default(world, dev))
    lsas.push_back(
        OwnLsa{kOspfExternalArea, LsaKey{LsaType::External, Ipv4Addr{}, *id}, ExternalLsa{Ipv4Addr{}, 1}});
  // The kinds are named even when no LSA of that kind was built, since that absence is what gets
  // an old one withdrawn. Summary kinds are not named, so they are left untouched.
  ospf_install_own_lsas(world, dev, lsas, {LsaType::Router, LsaType::Network, LsaType::External});
}

// Compares whether the default is announced with whether a non-OSPF default exists, and rebuilds
// and runs SPF only when the two disagree. A withdrawn instance counts as not announced.
void ospf_follow_table_default(World& world, DeviceKey dev) {
  const Device* d = world.devices.get(dev);
  if (!d || !d->l3 || !d->l3->ospf || !d->l3->ospf->default_originate) return;
  const auto id = ospf_router_id(world, dev);
  if (!id) return;
  const Ospf& ospf = *d->l3->ospf;
  const auto own = ospf.lsdb.find(LsdbKey{kOspfExternalArea, LsaKey{LsaType::External, Ipv4Addr{}, *id}});
  const bool announced = own != ospf.lsdb.end() && !own->second.withdrawn;
  if (announced == has_non_ospf_default(world, dev)) return;
  ospf_build_lsas(world, dev);
  ospf_run_spf(world, dev);
}

void ospf_install_own_lsas(World& world, DeviceKey dev, const std::vector<OwnLsa>& lsas,
                           const std::vector<LsaType>& kinds) {
  const auto id = ospf_router_id(world, dev);
  if (!id) return;
  Ospf& ospf = *world.device(dev).l3->ospf;
  std::set<LsdbKey> given;
  std::vector<std::pair<LsdbKey, Lsa>> created;
  for (const OwnLsa& own : lsas) {
    const LsdbKey key{own.area, own.key};
    given.insert(key);
    const auto it = ospf.lsdb.find(key);
    // An unchanged live LSA keeps its number and is not flooded. A withdrawn one is originated
    // anew even when its body is the same.
    if (it != ospf.lsdb.end() && !it->second.withdrawn && *it->second.body == own.body) continue;
    created.emplace_back(key, Lsa{LsaHeader{own.key, next_seq(ospf)}, false, own.body});
  }
  // Visited area by area and kind by kind, so that only the ranges of the
  // given kinds are walked.
  for (auto area_it = ospf.lsdb.begin(); area_it != ospf.lsdb.end();) {
    const uint32_t area = area_it->first.area;
    for (LsaType kind :
         {LsaType::Router, LsaType::Network, LsaType::Summary, LsaType::AsbrSummary, LsaType::External}) {
      if (!in_kinds(kind, kinds)) continue;
      for (auto it = ospf.lsdb.lower_bound(LsdbKey{area, LsaKey{kind, {}, {}}});
           it != ospf.lsdb.end() && it->first.area == area && it->first.key.kind == kind; ++it) {
        const auto& [key, lsa] = *it;
        // Only this router's own live LSAs that the caller no longer lists are withdrawn. The
        // withdrawal keeps the old body but takes a higher number, because receivers drop an
        // instance that is not newer than theirs.
        if (key.key.adv_router != *id || given.contains(key) || lsa.withdrawn) continue;
        created.emplace_back(key, Lsa{LsaHeader{key.key, next_seq(ospf)}, true, lsa.body});
      }
    }
    // Stopping at the external area also means that `area + 1` is never formed from it.
    if (area == kOspfExternalArea) break;
    area_it = ospf.lsdb.lower_bound(LsdbKey{area + 1, {}});
  }
  if (created.empty()) return;
  std::vector<std::pair<uint32_t, Lsa>> flood;
  flood.reserve(created.size());
  for (auto& [key, lsa] : created) {
    // The copy for flooding is made first, since the store below moves the LSA away.
    flood.emplace_back(key.area, lsa);
    store(world, ospf, key, std::move(lsa));
  }
  ospf_flood(world, dev, flood, std::nullopt);
}

// Each Full neighbour gets at most one LS Update, holding just the entries that may travel to its
// interface's area; a neighbour for which nothing is left gets no packet.
void ospf_flood(World& world, DeviceKey dev, const std::vector<std::pair<uint32_t, Lsa>>& lsas,
                std::optional<std::pair<std::size_t, Ipv4Addr>> exclude) {
  const Device* d = world.devices.get(dev);
  if (!d || !d->l3 || !d->l3->ospf) return;
  // Works on a copy, so the loop does not depend on the neighbour table staying unchanged while
  // packets are sent.
  const std::vector<OspfNeighbor> neighbors = d->l3->ospf->neighbors;
  for (const OspfNeighbor& n : neighbors) {
    if (n.state != OspfNeighborState::Full) continue;
    if (exclude && n.iface == exclude->first && n.router_id == exclude->second) continue;
    const auto area = ospf_interface_area(world, dev, n.iface);
    std::vector<Lsa> selection;
    for (const auto& [a, lsa] : lsas)
      if (travels(a, area)) selection.push_back(lsa);
    if (selection.empty()) continue;
    ospf_send_packet(world, dev, n.iface, n.addr, OspfLsUpdate{std::move(selection)});
  }
}

// Both packets come from one selection, so the headers described match the LSAs that follow. The
// full update is sent without waiting for a request.
void ospf_exchange_database(World& world, DeviceKey dev, std::size_t iface, Ipv4Addr neighbor) {
  const auto area = ospf_interface_area(world, dev, iface);
  std::vector<Lsa> selection = database_selection(*world.device(dev).l3->ospf, area);
  OspfDbDescription dbd;
  dbd.headers.reserve(selection.size());
  for (const Lsa& lsa : selection) dbd.headers.push_back(lsa.header);
  ospf_send_packet(world, dev, iface, neighbor, std::move(dbd));
  ospf_send_packet(world, dev, iface, neighbor, OspfLsUpdate{std::move(selection)});
}

void ospf_send_database(World& world, DeviceKey dev, std::size_t iface, Ipv4Addr neighbor) {
  const auto area = ospf_interface_area(world, dev, iface);
  ospf_send_packet(world, dev, iface, neighbor,
                   OspfLsUpdate{database_selection(*world.device(dev).l3->ospf, area)});
}

// Sorts each received LSA into one of three cases: a stray instance of our own LSA to be renewed,
// news to be stored and passed on, or something already known. The device and its OSPF process
// must exist, as they are not checked here.
void ospf_ls_update_received(World& world, DeviceKey dev, std::size_t iface, Ipv4Addr sender,
                             const OspfLsUpdate& update) {
  const auto id = ospf_router_id(world, dev);
  const uint32_t area = ospf_interface_area(world, dev, iface).value_or(0);
  Ospf& ospf = *world.device(dev).l3->ospf;
  // What was news here goes on to the other neighbours; the rest they have.
  std::vector<std::pair<uint32_t, Lsa>> stored;
  std::vector<std::pair<LsdbKey, Lsa>> renewed;
  // An update lists its entries in database order, so each is looked for a
  // few steps on from the one before instead of from the root.
  auto hint = ospf.lsdb.begin();
  for (const Lsa& lsa : update.lsas) {
    const LsdbKey key{lsa.header.key.kind == LsaType::External ? kOspfExternalArea : area, lsa.header.key};
    auto it = hint;
    for (int steps = 0; it != ospf.lsdb.end() && it->first < key && steps < 4; ++steps) ++it;
    // Accepts the stepped position only if it is the first entry not below the key, which the
    // entry before it proves. Otherwise, as with an unordered update or a gap of more than four
    // entries, it searches from the root.
    if (it == ospf.lsdb.end() || it->first < key ||
        (it != ospf.lsdb.begin() && !(std::prev(it)->first < key)))
      it = ospf.lsdb.lower_bound(key);
    // The hint keeps the position even when the key is absent, while `it` becomes end() to say so.
    // It is used again after store(), so insertions must not invalidate iterators.
    hint = it;
    if (it != ospf.lsdb.end() && it->first != key) it = ospf.lsdb.end();
    if (id && lsa.header.key.adv_router == *id) {
      // An instance of our own LSA that is not the one we hold (a copy from
      // before a restart, say) would otherwise live on in the neighbours'
      // databases: number past it and originate what we have now, or a
      // withdrawn instance when we no longer originate it.
      const bool differs = it == ospf.lsdb.end() || it->second.header.seq < lsa.header.seq ||
                           (it->second.header.seq == lsa.header.seq &&
                            (it->second.body != lsa.body || it->second.withdrawn != lsa.withdrawn));
      if (!differs) continue;
      // Moves the counter past the received number. With a count of 2 and 0x80000005 received, the
      // count becomes 5 and the next instance is 0x80000006. A lower number needs no jump.
      if (lsa.header.seq >= kFirstSeq + ospf.seq_count) ospf.seq_count = lsa.header.seq - kFirstSeq + 1;
      const bool current = it != ospf.lsdb.end() && !it->second.withdrawn;
      // A withdrawn instance needs a body too, so the received one is borrowed when the database
      // holds none.
      const SharedValue<LsaBody>& body = it != ospf.lsdb.end() ? it->second.body : lsa.body;
      renewed.emplace_back(key, Lsa{LsaHeader{lsa.header.key, next_seq(ospf)}, !current, body});
      continue;
    }
    // Only a strictly higher number is news. Dropping equal and lower ones is what ends flooding
    // around a loop of routers.
    if (it != ospf.lsdb.end() && it->second.header.seq >= lsa.header.seq) continue;
    store(world, ospf, key, lsa);
    stored.emplace_back(key.area, lsa);
  }
  if (!renewed.empty()) {
    world.note_in_owned(
        3, "OSPF LSU from " + sender.to_text() + " holds an old instance of my own LSA: originate it anew.");
    std::vector<std::pair<uint32_t, Lsa>> flood;
    for (auto& [key, lsa] : renewed) {
      flood.emplace_back(key.area, lsa);
      store(world, ospf, key, std::move(lsa));
    }
    // Nobody is excluded, because the sender itself holds the outdated instance. Renewals repeat
    // what this router already held or withdraw it, so on their own they ask for no SPF run.
    ospf_flood(world, dev, flood, std::nullopt);
  }
  if (stored.empty()) {
    if (renewed.empty()) world.note_in(3, "OSPF LSU: nothing new.");
    return;
  }
  world.note_in_owned(3, "OSPF LSU from " + sender.to_text() + ": database updated; flood and run SPF.");
  ospf_flood(world, dev, stored, std::pair{iface, sender});
  ospf_schedule_spf(world, dev);
}

// The pointers lead into `ospf.lsdb` itself, so use them before the database changes.
std::vector<const Lsa*> ospf_lsa_list(const Ospf& ospf, uint32_t area, LsaType kind) {
  std::vector<const Lsa*> out;
  for (auto it = ospf.lsdb.lower_bound(LsdbKey{area, LsaKey{kind, {}, {}}});
       it != ospf.lsdb.end() && it->first.area == area && it->first.key.kind == kind; ++it) {
    if (!it->second.withdrawn) out.push_back(&it->second);
  }
  return out;
}

}  // namespace qmx
