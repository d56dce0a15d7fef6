// EIGRP for IPv4: hellos and the neighbour table with its hold timer, the
// topology table, DUAL with its queries and replies, and the update pass.
// Every event changes paths first, then runs DUAL (or ends the active state)
// for the touched destinations, then one update pass.
#include "sim/routing/eigrp/eigrp_engine.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "base/saturating.h"
#include "sim/devices/config_queries.h"
#include "sim/hooks.h"
#include "sim/ipv4/ip_interface.h"
#include "sim/ipv4/ip_output.h"
#include "sim/ipv4/route_table.h"
#include "sim/kernel/world.h"

namespace qmx {

namespace {

constexpr uint64_t kDefaultHelloUs = 5'000'000;
constexpr uint16_t kDefaultHold = 15;
constexpr std::size_t kMaxSuccessors = 4;
const Ipv4Addr kAllEigrpRouters = Ipv4Addr::from_octets(224, 0, 0, 10);

Eigrp* eigrp_of(World& world, DeviceKey dev) {
  IpStack* ip = ip_stack_mut(world, dev);
  if (!ip || !ip->eigrp) return nullptr;
  return &*ip->eigrp;
}

std::string prefix_text(const Ipv4Cidr& p) { return p.addr.to_text() + "/" + std::to_string(p.len); }

Ipv4Cidr masked(Ipv4Addr addr, uint8_t len) {
  len = std::min<uint8_t>(len, 32);
  return Ipv4Cidr{Ipv4Addr{addr.value & prefix_mask(len).value}, len};
}

uint64_t saturating_add(uint64_t a, uint64_t b) { return a > kEigrpInfinity - b ? kEigrpInfinity : a + b; }

struct IfMetric {
  uint32_t bw_kbps = 0;
  uint64_t delay = 0;
};

// A saved delay of 0 (the command takes 1 to 16777215) counts as 1. Over a
// link that added nothing, a neighbour's path could cost exactly what this
// router's own does: its reported distance would equal the feasible
// distance it gave, the one successor would fail the feasibility condition
// and the destination would go active again and again.
IfMetric interface_metric(const World& world, DeviceKey dev, std::size_t iface) {
  const uint64_t delay = interface_delay_us(world, dev, iface) / 10;
  return {interface_bandwidth_kbps(world, dev, iface), std::max<uint64_t>(delay, 1)};
}

bool passive_at(const IpStack& ip, std::size_t iface) {
  return iface < ip.ifaces.size() && eigrp_interface_passive(*ip.eigrp, ip.ifaces[iface].name);
}

EigrpRoute unreachable_route(const Ipv4Cidr& p) {
  EigrpRoute r;
  r.net = p.addr;
  r.len = p.len;
  r.delay = kEigrpUnreachableDelay;
  return r;
}

EigrpRoute route_of(const Ipv4Cidr& p, const EigrpPath& s) {
  return EigrpRoute{p.addr, p.len, s.min_bw_kbps, s.delay, s.external};
}

void send_packet(World& world, DeviceKey dev, std::size_t iface, Ipv4Addr dst, EigrpOp op) {
  IpStack* ip = ip_stack_mut(world, dev);
  if (!ip || !ip->eigrp || iface >= ip->ifaces.size() || !ip->ifaces[iface].v4) return;
  // An interface that has just stopped running EIGRP, or become passive,
  // still has neighbours while the refresh drops them one after the other;
  // what DUAL sends meanwhile would only restart their hold timers for a
  // router that no longer listens there.
  if (!eigrp_enabled_on_interface(world, dev, iface) || passive_at(*ip, iface)) return;
  ip->next_id = static_cast<uint16_t>(ip->next_id + 1);
  Ipv4Packet packet;
  packet.src = ip->ifaces[iface].v4->addr;
  packet.dst = dst;
  packet.ttl = dst == kAllEigrpRouters ? 2 : 255;
  packet.id = ip->next_id;
  packet.payload = EigrpPacket{ip->eigrp->asn, std::move(op)};
  output_ipv4(world, dev, iface, dst, std::move(packet));
}

// Tells the neighbours on `iface` that this router no longer runs EIGRP
// there, so that they drop it now rather than when its hold time runs out.
// It goes as long as the link still carries it; `asn` is passed, as the
// process may be gone already.
void send_goodbye(World& world, DeviceKey dev, std::size_t iface, uint16_t asn) {
  IpStack* ip = ip_stack_mut(world, dev);
  if (!ip || iface >= ip->ifaces.size() || !ip->ifaces[iface].v4 || !ip_interface_is_up(world, dev, iface))
    return;
  world.note_out_owned(3, "EIGRP stops on " + ip->ifaces[iface].name.to_text() + "; send a goodbye.");
  ip->next_id = static_cast<uint16_t>(ip->next_id + 1);
  Ipv4Packet packet;
  packet.src = ip->ifaces[iface].v4->addr;
  packet.dst = kAllEigrpRouters;
  packet.ttl = 2;
  packet.id = ip->next_id;
  packet.payload = EigrpPacket{asn, EigrpHello{0}};
  output_ipv4(world, dev, iface, kAllEigrpRouters, std::move(packet));
}

// One goodbye out of each interface of `gone`, in the order given, repeats
// sent once.
void send_goodbyes(World& world, DeviceKey dev, std::vector<std::size_t> gone, uint16_t asn) {
  std::vector<std::size_t> sent;
  for (std::size_t iface : gone) {
    if (std::find(sent.begin(), sent.end(), iface) != sent.end()) continue;
    sent.push_back(iface);
    send_goodbye(world, dev, iface, asn);
  }
}

std::vector<std::size_t> neighbor_interfaces(const Eigrp& e) {
  std::vector<std::size_t> out;
  for (const EigrpNeighbor& n : e.neighbors) out.push_back(n.iface);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

const EigrpNeighbor* find_neighbor(const Eigrp& e, Ipv4Addr a) {
  for (const EigrpNeighbor& n : e.neighbors)
    if (n.addr == a) return &n;
  return nullptr;
}

// Only a feasible path is ever a successor. Once a successor's distance
// has risen above the feasible distance, another path can cost as much
// without being feasible: its neighbour may route through this router, and
// the two would hand traffic to each other.
bool feasible(const EigrpTopologyEntry& entry, const EigrpPath& x) {
  return !x.neighbor || x.reported_distance < entry.feasible_distance;
}

// At variance 1 the successors are the feasible paths at the entry's
// distance, in path order: the first of them is the first successor.
const EigrpPath* first_successor(const EigrpTopologyEntry& entry) {
  if (entry.active || entry.distance == kEigrpInfinity) return nullptr;
  for (const EigrpPath& x : entry.paths)
    if (eigrp_path_distance(x) == entry.distance && feasible(entry, x)) return &x;
  return nullptr;
}

// What the advertisements of a destination follow from: its first
// successor's route and the interface that split horizon holds the route
// back from (a learned successor's own). Nothing while the destination has
// no successor. Equal-cost paths keep their order in `paths`, so the first
// successor can change hands while the distance stays (a path of a lower
// neighbour address joins at the same distance).
struct Advertised {
  std::optional<EigrpRoute> route;
  std::optional<std::size_t> held_back_on;
  friend bool operator==(const Advertised&, const Advertised&) = default;
};

Advertised advertised(const EigrpTopologyEntry& entry) {
  const EigrpPath* s = first_successor(entry);
  if (!s) return {};
  return {route_of(entry.prefix, *s), s->neighbor ? std::optional(s->iface) : std::nullopt};
}

Advertised advertised(const Eigrp& e, const Ipv4Cidr& p) {
  auto it = e.topology.find(p);
  return it == e.topology.end() ? Advertised{} : advertised(it->second);
}

// What the prefix is advertised as out of `iface`; none under split horizon.
std::optional<EigrpRoute> best_path(const Eigrp& e, const Ipv4Cidr& p, std::size_t iface) {
  auto it = e.topology.find(p);
  if (it == e.topology.end()) return std::nullopt;
  const EigrpPath* s = first_successor(it->second);
  if (!s) return unreachable_route(p);
  if (s->neighbor && s->iface == iface) return std::nullopt;
  return route_of(p, *s);
}

Ipv4Cidr route_prefix(const EigrpRoute& r) { return masked(r.net, r.len); }

// The local path first, then the learned ones by neighbour address. Equal
// distances keep this order in the successors, in what is advertised and
// in the listings, so that a change and its undoing give back the same
// tables whatever order the answers came in.
void place_path(std::vector<EigrpPath>& paths, const EigrpPath& path) {
  auto before = [](const EigrpPath& a, const EigrpPath& b) {
    if (!a.neighbor || !b.neighbor) return !a.neighbor && b.neighbor;
    return a.neighbor->value < b.neighbor->value;
  };
  paths.insert(std::upper_bound(paths.begin(), paths.end(), path, before), path);
}

// Stores or withdraws one neighbour's path; the route's prefix.
Ipv4Cidr route_received(World& world, DeviceKey dev, std::size_t iface, Ipv4Addr from, const EigrpRoute& r) {
  const Ipv4Cidr p = route_prefix(r);
  Eigrp& e = *eigrp_of(world, dev);
  auto from_n = [&](const EigrpPath& x) { return x.neighbor == from; };
  if (r.unreachable()) {
    auto it = e.topology.find(p);
    if (it != e.topology.end()) std::erase_if(it->second.paths, from_n);
    return p;
  }
  const IfMetric m = interface_metric(world, dev, iface);
  auto [it, fresh] = e.topology.try_emplace(p);
  if (fresh) {
    it->second.prefix = p;
    it->second.changed_at = world.clock;
  }
  std::erase_if(it->second.paths, from_n);
  EigrpPath path;
  path.reported_bw_kbps = r.bw_kbps;
  path.reported_delay = r.delay;
  path.iface = iface;
  path.delay = saturating_add(r.delay, m.delay);
  path.reported_distance = eigrp_composite_metric(r.delay, r.bw_kbps);
  path.min_bw_kbps = std::min(m.bw_kbps, r.bw_kbps);
  path.neighbor = from;
  path.external = r.external;
  place_path(it->second.paths, path);
  return p;
}

void mark_changed(Eigrp& e, EigrpTopologyEntry& entry, uint64_t now) {
  entry.changed_at = now;
  e.pending_updates.push_back(entry.prefix);
}

// A distance that stays can still leave the advertisements changed: when
// the first successor handed over to an equal-cost path through another
// interface, split horizon no longer holds the route back from the old one,
// and no other packet would tell that neighbour (the process sends no
// periodic updates). The prefix then goes into an update pass; its
// `changed_at` stays, since its distance did not change. That pass is the
// next tick's, not this event's: the loss that removed the old successor's
// path may have reached the new successor at the same instant, and its
// query or withdrawal is then still on its way here. Sent at once, the
// route could be one the new successor no longer has, and in a ring it
// would chase its own withdrawal round for ever; a second later the
// withdrawals have arrived and the pass sends what is true.
void same_distance(Eigrp& e, const EigrpTopologyEntry& entry, const Advertised& before) {
  if (advertised(entry) != before) e.successor_updates.push_back(entry.prefix);
}

// Sends the queries of a destination that has no feasible path left and
// waits for every neighbour's answer.
void go_active(World& world, DeviceKey dev, EigrpTopologyEntry& entry) {
  Eigrp& e = *eigrp_of(world, dev);
  const Ipv4Cidr p = entry.prefix;
  entry.distance = kEigrpInfinity;
  EigrpActive active;
  for (const EigrpNeighbor& n : e.neighbors) active.awaiting.push_back(n.addr);
  active.since = world.clock;
  entry.active = std::move(active);
  entry.changed_at = world.clock;
  world.note_out_owned(3, "EIGRP: " + prefix_text(p) + " has no feasible successor; go active and query neighbours.");
  for (std::size_t i : neighbor_interfaces(e))
    send_packet(world, dev, i, kAllEigrpRouters, EigrpQuery{{unreachable_route(p)}});
}

// DUAL for a passive destination. It stays passive only when a feasible
// path has the least distance of all its paths (an equal one counts): a
// cheaper path that is not feasible may be a neighbour's that still routes
// through this router, or a true one that only the neighbours' answers can
// tell apart; so without such a path, and with neighbours to ask, the
// destination goes active, whether paths are left or not, and the end of
// the active state takes the least distance. The feasible distance rises
// only there, or with the router's own path: a rise against a learned path
// would make feasible the stale paths of neighbours that still route
// through this router, and a metric that rises would then count up round
// every loop of the topology. A local path loops through nobody. `before`
// is what the destination advertised before its paths changed.
void destination_update(World& world, DeviceKey dev, const Ipv4Cidr& p, const Advertised& before) {
  Eigrp& e = *eigrp_of(world, dev);
  auto it = e.topology.find(p);
  if (it == e.topology.end() || it->second.active) return;
  EigrpTopologyEntry& entry = it->second;
  const uint64_t old = entry.distance;
  const uint64_t now = world.clock;
  uint64_t lowest = kEigrpInfinity;
  uint64_t best = kEigrpInfinity;
  bool local_lowest = false;
  for (const EigrpPath& x : entry.paths) {
    const uint64_t d = eigrp_path_distance(x);
    if (d == kEigrpInfinity) continue;
    if (d < lowest) local_lowest = false;
    lowest = std::min(lowest, d);
    if (d == lowest && !x.neighbor) local_lowest = true;
    if (feasible(entry, x)) best = std::min(best, d);
  }
  if (best != kEigrpInfinity && best == lowest) {
    entry.distance = best;
    entry.feasible_distance = local_lowest ? best : std::min(entry.feasible_distance, best);
    if (best != old) {
      mark_changed(e, entry, now);
    } else {
      same_distance(e, entry, before);
    }
    return;
  }
  // Unreachable before and after: there is nothing to ask about.
  if (old == kEigrpInfinity && lowest == kEigrpInfinity) {
    entry.feasible_distance = kEigrpInfinity;
    return;
  }
  if (!e.neighbors.empty()) {
    go_active(world, dev, entry);
    return;
  }
  entry.feasible_distance = entry.distance = lowest;
  if (lowest != old) {
    mark_changed(e, entry, now);
  } else {
    same_distance(e, entry, before);
  }
}

void reply_to_neighbor(World& world, DeviceKey dev, const Ipv4Cidr& p, Ipv4Addr to) {
  Eigrp& e = *eigrp_of(world, dev);
  const EigrpNeighbor* n = find_neighbor(e, to);
  if (!n) return;
  const std::size_t iface = n->iface;
  EigrpRoute answer = unreachable_route(p);
  auto it = e.topology.find(p);
  if (it != e.topology.end()) {
    const EigrpPath* s = first_successor(it->second);
    // Poisoned reply: a path learned through the asker's interface is never
    // offered back to it.
    if (s && (!s->neighbor || s->iface != iface)) answer = route_of(p, *s);
  }
  send_packet(world, dev, iface, to, EigrpReply{{answer}});
}

void end_active(World& world, DeviceKey dev, const Ipv4Cidr& p) {
  Eigrp& e = *eigrp_of(world, dev);
  auto it = e.topology.find(p);
  if (it == e.topology.end() || !it->second.active) return;
  EigrpTopologyEntry& entry = it->second;
  const std::vector<Ipv4Addr> queriers = entry.active->queriers;
  entry.active.reset();
  uint64_t h = kEigrpInfinity;
  for (const EigrpPath& x : entry.paths) h = std::min(h, eigrp_path_distance(x));
  entry.feasible_distance = entry.distance = h;
  mark_changed(e, entry, world.clock);
  world.note_out_owned(3, h == kEigrpInfinity
                              ? "EIGRP: all replies in; " + prefix_text(p) + " is unreachable."
                              : "EIGRP: all replies in; " + prefix_text(p) + " passive again (FD " +
                                    std::to_string(h) + ").");
  for (const Ipv4Addr& q : queriers) reply_to_neighbor(world, dev, p, q);
}

// Removes `who` from the awaited list; true when nobody is awaited any more.
bool stop_awaiting(EigrpActive& a, Ipv4Addr who) {
  std::erase(a.awaiting, who);
  return a.awaiting.empty();
}

void send_multicast(World& world, DeviceKey dev) {
  IpStack* ip = ip_stack_mut(world, dev);
  if (!ip || !ip->eigrp) return;
  const uint64_t now = world.clock;
  std::vector<std::pair<std::size_t, uint16_t>> due;
  for (auto& [iface, at] : ip->eigrp->hello_due) {
    if (at > now || passive_at(*ip, iface) || iface >= ip->ifaces.size()) continue;
    const EigrpIf& cfg = ip->ifaces[iface].eigrp;
    // A saved interval or hold of 0 counts as one second, so a hello never
    // re-arms for the same instant.
    const uint16_t hold = cfg.hold ? std::max<uint16_t>(cfg.hold->second, 1) : kDefaultHold;
    at = later_by(
        now, cfg.hello ? uint64_t{std::max<uint16_t>(cfg.hello->second, 1)} * 1'000'000 : kDefaultHelloUs);
    due.emplace_back(iface, hold);
  }
  for (const auto& [iface, hold] : due) send_packet(world, dev, iface, kAllEigrpRouters, EigrpHello{hold});
}

void send_full_table(World& world, DeviceKey dev, std::size_t iface, Ipv4Addr to) {
  const Eigrp& e = *eigrp_of(world, dev);
  std::vector<EigrpRoute> routes;
  for (const auto& [p, entry] : e.topology)
    if (auto r = best_path(e, p, iface)) routes.push_back(*r);
  if (!routes.empty()) send_packet(world, dev, iface, to, EigrpUpdate{std::move(routes)});
}

// A neighbour new to this router: it is listed, and gets a hello at once
// and the full table.
void adjacency_up(World& world, DeviceKey dev, std::size_t iface, Ipv4Addr addr, uint16_t hold) {
  Eigrp& e = *eigrp_of(world, dev);
  const uint64_t now = world.clock;
  e.neighbors.push_back(EigrpNeighbor{iface, addr, now, now, hold});
  log_device_message(world, dev,
                     "%DUAL-5-NBRCHANGE: EIGRP-IPv4 " + std::to_string(e.asn) + ": Neighbor " +
                         addr.to_text() + " (" + ip_stack(world, dev)->ifaces[iface].name.to_text() +
                         ") is up: new adjacency",
                     1);
  world.note_out_owned(3, "EIGRP: new neighbor " + addr.to_text() + "; send a hello and the full table.");
  eigrp_of(world, dev)->hello_due[iface] = now;
  send_multicast(world, dev);
  send_full_table(world, dev, iface, addr);
}

struct Candidate {
  Ipv4Cidr prefix;
  EigrpPath path;
};

std::vector<Candidate> local_candidates(const World& world, DeviceKey dev) {
  std::vector<Candidate> out;
  const IpStack* ip = ip_stack(world, dev);
  auto local_path = [&](std::size_t iface, bool external) {
    const IfMetric m = interface_metric(world, dev, iface);
    EigrpPath path;
    path.iface = iface;
    path.delay = m.delay;
    path.min_bw_kbps = m.bw_kbps;
    path.external = external;
    return path;
  };
  for (std::size_t i : eigrp_interface_positions(world, dev)) {
    const Ipv4Cidr& v4 = *ip->ifaces[i].v4;
    out.push_back({masked(v4.addr, v4.effective_len()), local_path(i, false)});
  }
  if (!ip->eigrp->redistribute_static) return out;
  // A route to Null0 has neither interface nor next hop. It is redistributed
  // as any other, through no interface, at the metric of Null0 (10 Gbit/s,
  // no delay): a default or a summary to Null0 is the usual thing to
  // redistribute, and the router keeps discarding what it routes there.
  EigrpPath discard;
  discard.iface = kEigrpNoInterface;
  discard.min_bw_kbps = 10'000'000;
  discard.external = true;
  for (const Route& r : build_route_table(world, dev)) {
    if (!std::holds_alternative<route_source::Static>(r.source)) continue;
    std::optional<std::size_t> iface = r.iface;
    if (!iface && r.next_hop) {
      auto hop = lookup_route(world, dev, *r.next_hop);
      if (!hop) continue;
      iface = hop->iface;
    }
    const Ipv4Cidr p = masked(r.net.addr, r.net.effective_len());
    if (std::any_of(out.begin(), out.end(), [&](const Candidate& c) { return c.prefix == p; })) continue;
    out.push_back({p, iface ? local_path(*iface, true) : discard});
  }
  return out;
}

// Whether the topology table holds exactly the redistributed paths of
// `candidates`: a static that left the routing table, pushed out by a better
// route or its next hop lost, is still offered while this is false.
bool redistributed_current(const Eigrp& e, const std::vector<Candidate>& candidates) {
  std::size_t wanted = 0;
  for (const Candidate& c : candidates) {
    if (!c.path.external) continue;
    ++wanted;
    const auto it = e.topology.find(c.prefix);
    if (it == e.topology.end()) return false;
    const std::vector<EigrpPath>& paths = it->second.paths;
    if (std::find(paths.begin(), paths.end(), c.path) == paths.end()) return false;
  }
  std::size_t held = 0;
  for (const auto& [p, entry] : e.topology)
    for (const EigrpPath& x : entry.paths)
      if (!x.neighbor && x.external) ++held;
  return held == wanted;
}

}  // namespace

uint64_t eigrp_path_distance(const EigrpPath& path) { return eigrp_composite_metric(path.delay, path.min_bw_kbps); }

bool eigrp_enabled_on_interface(const World& world, DeviceKey dev, std::size_t iface) {
  const IpStack* ip = ip_stack(world, dev);
  if (!ip || !ip->eigrp || !ip->ip_routing || iface >= ip->ifaces.size()) return false;
  const auto& v4 = ip->ifaces[iface].v4;
  if (!v4 || !eigrp_network_covers(ip->eigrp->networks, v4->addr)) return false;
  return ip_interface_is_up(world, dev, iface);
}

std::vector<std::size_t> eigrp_interface_positions(const World& world, DeviceKey dev) {
  std::vector<std::size_t> out;
  const IpStack* ip = ip_stack(world, dev);
  if (!ip) return out;
  for (std::size_t i = 0; i < ip->ifaces.size(); ++i)
    if (eigrp_enabled_on_interface(world, dev, i)) out.push_back(i);
  return out;
}

std::vector<EigrpPath> eigrp_successors(const EigrpTopologyEntry& entry, uint8_t variance) {
  if (entry.active || entry.distance == kEigrpInfinity) return {};
  std::vector<std::pair<uint64_t, EigrpPath>> picked;
  const uint64_t best = entry.distance;
  const uint64_t limit = best > kEigrpInfinity / std::max<uint8_t>(variance, 1)
                             ? kEigrpInfinity
                             : best * std::max<uint8_t>(variance, 1);
  for (const EigrpPath& p : entry.paths) {
    if (!feasible(entry, p)) continue;
    const uint64_t d = eigrp_path_distance(p);
    if (d == best || (variance > 1 && d <= limit && p.reported_distance < best)) picked.emplace_back(d, p);
  }
  std::stable_sort(picked.begin(), picked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<EigrpPath> out;
  for (std::size_t i = 0; i < picked.size() && i < kMaxSuccessors; ++i) out.push_back(picked[i].second);
  return out;
}

std::vector<EigrpPath> eigrp_feasible_successors(const EigrpTopologyEntry& entry) {
  return eigrp_feasible_paths(entry.paths, entry.feasible_distance, eigrp_successors(entry, 1));
}

std::optional<Ipv4Addr> eigrp_router_id(World& world, DeviceKey dev) {
  IpStack* ip = ip_stack_mut(world, dev);
  if (!ip || !ip->eigrp) return std::nullopt;
  if (ip->eigrp->adopted_router_id) return ip->eigrp->adopted_router_id;
  std::optional<Ipv4Addr> id = ip->eigrp->router_id;
  for (int pass = 0; pass < 2 && !id; ++pass) {
    for (std::size_t i = 0; i < ip->ifaces.size(); ++i) {
      const L3If& f = ip->ifaces[i];
      if (!f.v4) continue;
      const bool ok = pass == 0 ? f.name.kind == IfKind::Loopback && interface_admin_up(world, dev, i)
                                : ip_interface_is_up(world, dev, i);
      if (ok && (!id || f.v4->addr.value > id->value)) id = f.v4->addr;
    }
  }
  ip->eigrp->adopted_router_id = id;
  return id;
}

void eigrp_neighbor_down(World& world, DeviceKey dev, Ipv4Addr addr, const char* reason) {
  Eigrp* e = eigrp_of(world, dev);
  if (!e) return;
  auto n = std::find_if(e->neighbors.begin(), e->neighbors.end(), [&](const EigrpNeighbor& x) { return x.addr == addr; });
  if (n == e->neighbors.end()) return;
  const std::size_t iface = n->iface;
  e->neighbors.erase(n);
  std::vector<Ipv4Cidr> finished;
  std::vector<std::pair<Ipv4Cidr, Advertised>> changed;
  for (auto& [p, entry] : e->topology) {
    const std::size_t before = entry.paths.size();
    const bool through_it = std::any_of(entry.paths.begin(), entry.paths.end(),
                                        [&](const EigrpPath& x) { return x.neighbor == addr; });
    const Advertised was = through_it && !entry.active ? advertised(entry) : Advertised{};
    std::erase_if(entry.paths, [&](const EigrpPath& x) { return x.neighbor == addr; });
    if (entry.active) {
      std::erase(entry.active->queriers, addr);
      const bool awaited = std::find(entry.active->awaiting.begin(), entry.active->awaiting.end(), addr) !=
                           entry.active->awaiting.end();
      if (awaited && stop_awaiting(*entry.active, addr)) finished.push_back(p);
    } else if (entry.paths.size() != before) {
      changed.emplace_back(p, was);
    }
  }
  const IpStack* ip = ip_stack(world, dev);
  const std::string where = iface < ip->ifaces.size() ? ip->ifaces[iface].name.to_text() : std::string("?");
  log_device_message(world, dev,
                     "%DUAL-5-NBRCHANGE: EIGRP-IPv4 " + std::to_string(e->asn) + ": Neighbor " + addr.to_text() +
                         " (" + where + ") is down: " + reason,
                     1);
  for (const Ipv4Cidr& p : finished) end_active(world, dev, p);
  for (const auto& [p, was] : changed) destination_update(world, dev, p, was);
}

void eigrp_recompute(World& world, DeviceKey dev) {
  Eigrp* e = eigrp_of(world, dev);
  if (!e || e->pending_updates.empty()) return;
  std::vector<Ipv4Cidr> pending = std::move(e->pending_updates);
  e->pending_updates.clear();
  std::sort(pending.begin(), pending.end());
  pending.erase(std::unique(pending.begin(), pending.end()), pending.end());
  for (std::size_t i : neighbor_interfaces(*e)) {
    std::vector<EigrpRoute> routes;
    for (const Ipv4Cidr& p : pending)
      if (auto r = best_path(*e, p, i)) routes.push_back(*r);
    if (!routes.empty()) send_packet(world, dev, i, kAllEigrpRouters, EigrpUpdate{std::move(routes)});
    e = eigrp_of(world, dev);
  }
  std::erase_if(e->topology, [](const auto& kv) { return kv.second.paths.empty() && !kv.second.active; });
}

void eigrp_packet_received(World& world, DeviceKey dev, std::size_t iface, Ipv4Addr src, Ipv4Addr dst,
                           const EigrpPacket& packet) {
  IpStack* ip = ip_stack_mut(world, dev);
  if (!ip || !ip->eigrp) {
    world.note_in_outcome(3, "EIGRP is not running on this device.");
    return;
  }
  if (packet.asn != ip->eigrp->asn) {
    world.note_in_outcome_owned(3, "EIGRP AS " + std::to_string(packet.asn) + " doesn't match this router's AS " +
                                       std::to_string(ip->eigrp->asn) + "; ignored.");
    return;
  }
  if (!eigrp_enabled_on_interface(world, dev, iface)) {
    world.note_in_outcome(3, "EIGRP is not enabled on this interface.");
    return;
  }
  if (passive_at(*ip, iface)) {
    world.note_in_outcome(3, "Passive interface: EIGRP packets ignored.");
    return;
  }
  const Ipv4Cidr rx = *ip->ifaces[iface].v4;
  const uint32_t mask = prefix_mask(rx.effective_len()).value;
  if (rx.effective_len() != 0 && ((src.value ^ rx.addr.value) & mask) != 0) {
    world.note_in_outcome_owned(3, "EIGRP: neighbor " + src.to_text() + " not on common subnet; ignored.");
    return;
  }
  Eigrp& e = *ip->eigrp;
  const uint64_t now = world.clock;
  auto known = std::find_if(e.neighbors.begin(), e.neighbors.end(), [&](const EigrpNeighbor& n) { return n.addr == src; });
  if (const auto* hello = std::get_if<EigrpHello>(&packet.op)) {
    if (hello->goodbye()) {
      if (known == e.neighbors.end()) {
        world.note_in_outcome_owned(3, "EIGRP goodbye from " + src.to_text() + ", which is not a neighbor.");
        return;
      }
      world.note_in_owned(3, "EIGRP goodbye from neighbor " + src.to_text() + ".");
      eigrp_neighbor_down(world, dev, src, "Interface Goodbye received");
      eigrp_recompute(world, dev);
      return;
    }
    if (known != e.neighbors.end()) {
      known->last_heard = now;
      known->hold = hello->hold;
      world.note_in_owned(3, "EIGRP hello from neighbor " + src.to_text() + ".");
      return;
    }
    adjacency_up(world, dev, iface, src, hello->hold);
    return;
  }
  if (known == e.neighbors.end()) {
    world.note_in_outcome_owned(3, "EIGRP packet from " + src.to_text() + ", which is not a neighbor yet.");
    return;
  }
  known->last_heard = now;
  if (std::holds_alternative<EigrpUpdate>(packet.op) && dst != kAllEigrpRouters) {
    if (known->full_table_heard) {
      // The neighbour took this router for new: it started over while its
      // hellos kept the old adjacency alive here (powered off and on within
      // the hold time, its goodbye lost), so what it had sent is void and it
      // holds none of this router's table.
      const uint16_t hold = known->hold;
      eigrp_neighbor_down(world, dev, src, "peer restarted");
      adjacency_up(world, dev, iface, src, hold);
      known = std::find_if(eigrp_of(world, dev)->neighbors.begin(), eigrp_of(world, dev)->neighbors.end(),
                           [&](const EigrpNeighbor& n) { return n.addr == src; });
    }
    known->full_table_heard = true;
  }
  if (const auto* u = std::get_if<EigrpUpdate>(&packet.op)) {
    world.note_in_owned(3, "EIGRP update from " + src.to_text() + ": " + std::to_string(u->routes.size()) + " routes.");
    for (const EigrpRoute& r : u->routes) {
      const Advertised before = advertised(*eigrp_of(world, dev), route_prefix(r));
      destination_update(world, dev, route_received(world, dev, iface, src, r), before);
    }
  } else if (const auto* q = std::get_if<EigrpQuery>(&packet.op)) {
    world.note_in_owned(3, "EIGRP query from " + src.to_text() + ".");
    for (const EigrpRoute& r : q->routes) {
      const Advertised before = advertised(*eigrp_of(world, dev), route_prefix(r));
      const Ipv4Cidr p = route_received(world, dev, iface, src, r);
      Eigrp& cur = *eigrp_of(world, dev);
      auto it = cur.topology.find(p);
      if (it == cur.topology.end()) {
        reply_to_neighbor(world, dev, p, src);
        continue;
      }
      // Already active: the answer is unreachable, at once, and the asker
      // is still awaited. Its query is no answer to this router's own: the
      // asker answers when its own computation ends, and a router that
      // took the query for the answer could end its computation on the
      // stale path of a third router that still routes through the asker,
      // and close a loop.
      if (it->second.active) {
        reply_to_neighbor(world, dev, p, src);
        continue;
      }
      destination_update(world, dev, p, before);
      it = eigrp_of(world, dev)->topology.find(p);
      if (it == eigrp_of(world, dev)->topology.end() || !it->second.active) {
        reply_to_neighbor(world, dev, p, src);
        continue;
      }
      // Gone active on this query: the asker, itself active, would answer
      // this router's query unreachable at once, so its query stands for
      // that answer; it is owed a reply once this computation ends.
      EigrpActive& a = *it->second.active;
      a.queriers.push_back(src);
      if (stop_awaiting(a, src)) end_active(world, dev, p);
    }
  } else if (const auto* rep = std::get_if<EigrpReply>(&packet.op)) {
    world.note_in_owned(3, "EIGRP reply from " + src.to_text() + ".");
    for (const EigrpRoute& r : rep->routes) {
      const Advertised before = advertised(*eigrp_of(world, dev), route_prefix(r));
      const Ipv4Cidr p = route_received(world, dev, iface, src, r);
      Eigrp& cur = *eigrp_of(world, dev);
      auto it = cur.topology.find(p);
      if (it != cur.topology.end() && it->second.active) {
        if (stop_awaiting(*it->second.active, src)) end_active(world, dev, p);
      } else {
        destination_update(world, dev, p, before);
      }
    }
  }
  eigrp_recompute(world, dev);
}

void eigrp_tick(World& world, DeviceKey dev) {
  world.schedule_device_timer(dev, timer::EigrpTick{}, 1'000'000);
  Eigrp* e = eigrp_of(world, dev);
  if (!e) return;
  const uint64_t now = world.clock;
  // Handed over before this tick; what this tick's own losses hand over
  // waits for the next one.
  std::vector<Ipv4Cidr> handed_over = std::move(e->successor_updates);
  e->successor_updates.clear();
  std::vector<Ipv4Addr> expired;
  for (const EigrpNeighbor& n : e->neighbors)
    if (now >= n.last_heard + uint64_t{n.hold} * 1'000'000) expired.push_back(n.addr);
  for (const Ipv4Addr& a : expired) eigrp_neighbor_down(world, dev, a, "holding time expired");
  std::vector<Ipv4Addr> stuck;
  if ((e = eigrp_of(world, dev)))
    for (const auto& [p, entry] : e->topology)
      if (entry.active && now >= entry.active->since + kEigrpStuckInActive)
        stuck.insert(stuck.end(), entry.active->awaiting.begin(), entry.active->awaiting.end());
  for (const Ipv4Addr& a : stuck) eigrp_neighbor_down(world, dev, a, "stuck in active");
  // One that has gone active since is advertised when its replies are in.
  if ((e = eigrp_of(world, dev)))
    for (const Ipv4Cidr& p : handed_over)
      if (auto it = e->topology.find(p); it != e->topology.end() && !it->second.active) e->pending_updates.push_back(p);
  send_multicast(world, dev);
  eigrp_recompute(world, dev);
  // Redistributed statics follow the routing table, which the other
  // engines change without a configuration change; they are weighed again
  // only after the table was built anew.
  if ((e = eigrp_of(world, dev)) && e->redistribute_static) {
    (void)route_table(world, dev);
    const uint64_t build = route_table_builds(world, dev);
    if (build != e->statics_table_build) {
      e->statics_table_build = build;
      if (!redistributed_current(*e, local_candidates(world, dev))) eigrp_refresh(world, dev);
    }
  }
}

void eigrp_refresh(World& world, DeviceKey dev) {
  if (!eigrp_of(world, dev)) return;
  std::vector<std::size_t> enabled = eigrp_interface_positions(world, dev);
  {
    const IpStack& ip = *ip_stack(world, dev);
    std::vector<std::pair<Ipv4Addr, const char*>> gone;
    for (const EigrpNeighbor& n : ip.eigrp->neighbors) {
      if (std::find(enabled.begin(), enabled.end(), n.iface) == enabled.end()) {
        gone.emplace_back(n.addr, "interface down");
      } else if (passive_at(ip, n.iface)) {
        gone.emplace_back(n.addr, "interface passive");
      }
    }
    std::vector<std::size_t> leaving;
    for (const auto& [a, reason] : gone) leaving.push_back(find_neighbor(*ip.eigrp, a)->iface);
    send_goodbyes(world, dev, std::move(leaving), ip.eigrp->asn);
    for (const auto& [a, reason] : gone) eigrp_neighbor_down(world, dev, a, reason);
  }
  enabled = eigrp_interface_positions(world, dev);
  const std::vector<Candidate> candidates = local_candidates(world, dev);
  std::vector<IfMetric> metrics;
  const std::size_t iface_count = ip_stack(world, dev)->ifaces.size();
  for (std::size_t i = 0; i < iface_count; ++i) metrics.push_back(interface_metric(world, dev, i));

  Eigrp& e = *eigrp_of(world, dev);
  const uint64_t now = world.clock;
  std::erase_if(e.hello_due, [&](const auto& kv) {
    return std::find(enabled.begin(), enabled.end(), kv.first) == enabled.end();
  });
  for (std::size_t i : enabled) e.hello_due.try_emplace(i, now);

  // What each destination advertised before this refresh touched it; only
  // the marked ones are asked.
  std::map<Ipv4Cidr, Advertised> before;
  std::vector<Ipv4Cidr> marked;
  for (auto& [p, entry] : e.topology) {
    const Advertised was = advertised(entry);
    bool mark = false;
    for (EigrpPath& x : entry.paths) {
      if (!x.neighbor || x.iface >= metrics.size()) continue;
      const uint32_t bw = std::min(metrics[x.iface].bw_kbps, x.reported_bw_kbps);
      const uint64_t delay = saturating_add(x.reported_delay, metrics[x.iface].delay);
      if (bw != x.min_bw_kbps || delay != x.delay) mark = true;
      x.min_bw_kbps = bw;
      x.delay = delay;
    }
    const std::size_t count = entry.paths.size();
    std::erase_if(entry.paths, [&](const EigrpPath& x) {
      return !x.neighbor && std::none_of(candidates.begin(), candidates.end(), [&](const Candidate& c) {
        return c.prefix == entry.prefix && c.path == x;
      });
    });
    if (entry.paths.size() != count) mark = true;
    if (mark) {
      marked.push_back(p);
      before.emplace(p, was);
    }
  }
  for (const Candidate& c : candidates) {
    const Advertised was = advertised(e, c.prefix);
    auto [it, fresh] = e.topology.try_emplace(c.prefix);
    if (fresh) {
      it->second.prefix = c.prefix;
      it->second.changed_at = now;
    }
    auto& paths = it->second.paths;
    if (std::find(paths.begin(), paths.end(), c.path) != paths.end()) continue;
    std::erase_if(paths, [](const EigrpPath& x) { return !x.neighbor; });
    place_path(paths, c.path);
    marked.push_back(c.prefix);
    before.emplace(c.prefix, was);
  }
  // A prefix marked twice (its local path replaced) runs twice; the second
  // run starts from what the first left advertised, which this event's
  // update pass sends, so it hands nothing over to the next tick.
  for (const Ipv4Cidr& p : marked) {
    destination_update(world, dev, p, before.at(p));
    before[p] = advertised(*eigrp_of(world, dev), p);
  }
  send_multicast(world, dev);
  eigrp_recompute(world, dev);
}

void eigrp_process_removed(World& world, DeviceKey dev, uint16_t asn, const std::vector<IfName>& adjacent) {
  const IpStack* ip = ip_stack(world, dev);
  if (!ip) return;
  std::vector<std::size_t> ifaces;
  for (const IfName& name : adjacent)
    for (std::size_t i = 0; i < ip->ifaces.size(); ++i)
      if (ip->ifaces[i].name == name) ifaces.push_back(i);
  send_goodbyes(world, dev, std::move(ifaces), asn);
}

}  // namespace qmx
