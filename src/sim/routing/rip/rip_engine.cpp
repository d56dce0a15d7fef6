// RIP versions 1 and 2: classful network statements pick the interfaces,
// full updates go out every 30 s and after every change, learned routes age
// out after 180 s and are flushed 60 s later.
#include "sim/routing/rip/rip_engine.h"

#include <algorithm>
#include <bit>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "base/saturating.h"
#include "sim/hooks.h"
#include "sim/ipv4/ip_interface.h"
#include "sim/ipv4/ip_output.h"
#include "sim/ipv4/route_table.h"
#include "sim/kernel/world.h"

namespace qmx {

namespace {

// In microseconds: a connected network that disappears is still advertised at metric 16 for 60 s,
// unless it comes back sooner.
constexpr uint64_t kWithdrawnLifetime = 60'000'000;
// Limit on equal-metric next hops for one prefix; apply_entry refuses a new one once four entries
// exist.
constexpr std::size_t kMaxPaths = 4;

Ipv4Cidr masked(Ipv4Addr addr, uint8_t len) { return Ipv4Cidr{Ipv4Addr{addr.value & prefix_mask(len).value}, len}; }

// Null both without an IP stack and without a RIP process, so callers need a single test.
Rip* rip_of(World& world, DeviceKey dev) {
  IpStack* ip = ip_stack_mut(world, dev);
  return ip && ip->rip ? &*ip->rip : nullptr;
}

// An unset version sends version 1. rip_message_received tests `version` itself instead, so an
// unset one accepts either version.
uint8_t effective_version(const Rip& rip) { return rip.version.value_or(1); }

// Version 1 entries carry no mask, so version 1 summarises whatever auto_summary says.
bool summarises(const Rip& rip) { return effective_version(rip) == 1 || rip.auto_summary; }

struct Connected {
  Ipv4Cidr net;
  std::size_t iface;
};

// The dereferences rely on rip_interface_positions, which returns a position only when the stack
// exists and the interface has an address. Two interfaces on one network give two entries;
// update_sources counts them.
std::vector<Connected> rip_connected_networks(const World& world, DeviceKey dev) {
  std::vector<Connected> out;
  const IpStack* ip = ip_stack(world, dev);
  for (std::size_t i : rip_interface_positions(world, dev)) {
    const Ipv4Cidr& v4 = *ip->ifaces[i].v4;
    out.push_back({masked(v4.addr, v4.effective_len()), i});
  }
  return out;
}

void rip_send_message(World& world, DeviceKey dev, std::size_t iface, uint8_t version, RipMessage message) {
  IpStack* ip = ip_stack_mut(world, dev);
  if (!ip || iface >= ip->ifaces.size() || !ip->ifaces[iface].v4) return;
  // The cast wraps the 16-bit packet id from 65535 to 0.
  ip->next_id = static_cast<uint16_t>(ip->next_id + 1);
  const bool v2 = version == 2;
  Ipv4Packet packet;
  packet.src = ip->ifaces[iface].v4->addr;
  packet.dst = v2 ? Ipv4Addr::from_octets(224, 0, 0, 9) : Ipv4Addr::from_octets(255, 255, 255, 255);
  packet.ttl = v2 ? 2 : 1;
  packet.id = ip->next_id;
  message.version = version;
  packet.payload = UdpDatagram{520, 520, std::move(message)};
  // Taken before the call, because packet.dst should not be read in the same argument list that
  // moves `packet`.
  const Ipv4Addr next_hop = packet.dst;
  output_ipv4(world, dev, iface, next_hop, std::move(packet));
}

// Prefix length of a received entry: its mask when it has one, else what a
// classful receiver infers.
uint8_t entry_length(const RipEntry& e, const Ipv4Cidr& rx) {
  if (e.mask) {
    const uint32_t m = e.mask->value;
    if (m == 0) return 0;
    const auto ones = static_cast<uint8_t>(std::countl_one(m));
    return prefix_mask(ones).value == m ? ones : 32;
  }
  if (e.net.value == 0) return 0;
  const Ipv4Cidr cls = classful_network(e.net);
  if (cls == classful_network(rx.addr)) return rx.effective_len();
  return cls.len;
}

std::string change_text(const Ipv4Cidr& p, uint8_t m) {
  std::string s = p.addr.to_text() + "/" + std::to_string(p.len);
  return m >= kRipInfinity ? s + " unreachable" : s + " metric " + std::to_string(m);
}

// The table rules for one received entry; true when a change was recorded.
bool apply_entry(Rip& rip, const Ipv4Cidr& p, uint8_t m, Ipv4Addr h, std::size_t iface, uint64_t now) {
  auto same_prefix = [&](const RipRoute& r) { return r.net == p; };
  RipRoute* existing = nullptr;
  std::optional<uint8_t> best;
  std::size_t count = 0;
  // One pass finds the entry from this next hop, the best usable metric for the prefix and the
  // number of entries held for it.
  for (RipRoute& r : rip.learned) {
    if (!same_prefix(r)) continue;
    ++count;
    if (r.next_hop == h) existing = &r;
    if (r.metric < kRipInfinity && (!best || r.metric < *best)) best = r.metric;
  }
  if (existing) {
    bool changed = false;
    if (existing->metric != m) {
      existing->metric = m;
      changed = true;
    }
    // Only a reachable metric refreshes the age. An unreachable one must not, or a neighbour
    // repeating metric 16 would keep the dead route from being flushed.
    if (m < kRipInfinity) {
      existing->updated = now;
      // An improved path drops the worse ones: with A and B both at 3, A announcing 2 removes B.
      // If A announces 5 instead, both stay, at 5 and 3. The erase can move elements, so
      // `existing` must not be used after it.
      std::erase_if(rip.learned, [&](const RipRoute& r) { return same_prefix(r) && r.next_hop != h && r.metric > m; });
    }
    return changed;
  }
  // An unreachable route from a next hop that never supplied this prefix has nothing to withdraw.
  if (m >= kRipInfinity) return false;
  // A strictly better metric replaces all paths for the prefix, as does any usable metric when the
  // held paths are all unreachable and `best` is empty.
  if (!best || m < *best) {
    std::erase_if(rip.learned, same_prefix);
    rip.learned.push_back(RipRoute{iface, now, h, p, m});
    return true;
  }
  // An equal metric adds a parallel path. A worse one falls through and is ignored.
  if (m == *best && count < kMaxPaths) {
    rip.learned.push_back(RipRoute{iface, now, h, p, m});
    return true;
  }
  return false;
}

// Covers interfaces outside RIP too, so a neighbour cannot teach a route to any network that is
// directly connected. The caller must already know that the device has an IP stack.
std::vector<Ipv4Cidr> usable_interface_networks(const World& world, DeviceKey dev) {
  std::vector<Ipv4Cidr> out;
  const IpStack* ip = ip_stack(world, dev);
  for (std::size_t i = 0; i < ip->ifaces.size(); ++i) {
    const auto& v4 = ip->ifaces[i].v4;
    if (v4 && ip_interface_is_up(world, dev, i)) out.push_back(masked(v4->addr, v4->effective_len()));
  }
  return out;
}

}  // namespace

// A listed name flips the default: listed under passive_default false is passive, listed under
// true is active. An index out of range just gets the default.
bool rip_interface_is_passive(const IpStack& ip, const Rip& rip, std::size_t iface) {
  if (iface >= ip.ifaces.size()) return rip.passive_default;
  const bool listed = std::find(rip.passive.begin(), rip.passive.end(), ip.ifaces[iface].name) != rip.passive.end();
  return rip.passive_default != listed;
}

bool rip_enabled_on_interface(const World& world, DeviceKey dev, std::size_t iface) {
  const IpStack* ip = ip_stack(world, dev);
  if (!ip || !ip->rip || !ip->ip_routing || iface >= ip->ifaces.size()) return false;
  const auto& v4 = ip->ifaces[iface].v4;
  if (!v4) return false;
  const Ipv4Addr cls = classful_network_address(v4->addr);
  const auto& nets = ip->rip->networks;
  if (std::find(nets.begin(), nets.end(), cls) == nets.end()) return false;
  return ip_interface_is_up(world, dev, iface);
}

std::vector<std::size_t> rip_interface_positions(const World& world, DeviceKey dev) {
  std::vector<std::size_t> out;
  const IpStack* ip = ip_stack(world, dev);
  if (!ip) return out;
  for (std::size_t i = 0; i < ip->ifaces.size(); ++i)
    if (rip_enabled_on_interface(world, dev, i)) out.push_back(i);
  return out;
}

namespace {

// What every interface's update is made of, gathered once for a round of
// updates: the connected networks, each once with the number of RIP
// interfaces on it, and which learned routes the route table holds. A
// router with thousands of interfaces then builds each update from its
// distinct networks instead of walking every interface and the whole route
// table again for each interface.
struct UpdateSources {
  std::vector<std::pair<Ipv4Cidr, std::size_t>> networks;  // ascending, with the interfaces on each
  std::vector<bool> installed;                              // by position in `learned`
};

UpdateSources update_sources(const World& world, DeviceKey dev) {
  UpdateSources out;
  const IpStack* ip = ip_stack(world, dev);
  if (!ip || !ip->rip) return out;
  std::map<Ipv4Cidr, std::size_t> counted;
  for (const Connected& c : rip_connected_networks(world, dev)) counted[c.net] += 1;
  out.networks.assign(counted.begin(), counted.end());
  const std::vector<RipRoute>& learned = ip->rip->learned;
  out.installed.assign(learned.size(), false);
  const bool any_usable = std::any_of(learned.begin(), learned.end(),
                                      [](const RipRoute& r) { return r.metric < kRipInfinity; });
  // Unreachable routes are advertised without consulting `installed`, so with no usable route the
  // table need not be built.
  if (!any_usable) return out;
  std::set<std::pair<Ipv4Cidr, std::optional<Ipv4Addr>>> held;
  for (const Route& t : build_route_table(world, dev))
    if (std::holds_alternative<route_source::Rip>(t.source)) held.emplace(t.net, t.next_hop);
  // Matches network and next hop together, so of several paths to one network only those the route
  // table really uses are marked.
  for (std::size_t k = 0; k < learned.size(); ++k)
    out.installed[k] = held.contains({learned[k].net, std::optional<Ipv4Addr>(learned[k].next_hop)});
  return out;
}

// `from` must have been gathered from the current `learned` list, because `installed` is matched
// to it by position.
std::vector<RipEntry> build_update(const World& world, DeviceKey dev, std::size_t iface, const UpdateSources& from) {
  const IpStack* ip = ip_stack(world, dev);
  if (!ip || !ip->rip || iface >= ip->ifaces.size() || !ip->ifaces[iface].v4) return {};
  const Rip& rip = *ip->rip;
  const Ipv4Cidr own = *ip->ifaces[iface].v4;
  const Ipv4Cidr own_class = classful_network(own.addr);
  const bool v2 = effective_version(rip) == 2;
  const bool summary = summarises(rip);

  // Split horizon leaves out what this interface itself connects, unless
  // another interface connects the same network.
  const bool own_runs_rip = rip_enabled_on_interface(world, dev, iface);
  const Ipv4Cidr own_net = masked(own.addr, own.effective_len());
  std::vector<std::pair<Ipv4Cidr, uint8_t>> candidates;
  for (const auto& [net, interfaces] : from.networks)
    if (!(own_runs_rip && net == own_net && interfaces == 1)) candidates.emplace_back(net, 1);
  for (std::size_t k = 0; k < rip.learned.size(); ++k) {
    const RipRoute& r = rip.learned[k];
    // The other half of split horizon: a route is not advertised back out of the interface it was
    // learned on.
    if (r.iface == iface) continue;
    if (r.metric >= kRipInfinity) {
      candidates.emplace_back(r.net, kRipInfinity);
      continue;
    }
    // The sender adds the hop, since received metrics are stored as they came. A route held at 15
    // is therefore advertised as 16, unreachable.
    if (k < from.installed.size() && from.installed[k])
      candidates.emplace_back(r.net, static_cast<uint8_t>(std::min<int>(r.metric + 1, kRipInfinity)));
  }
  for (const RipWithdrawn& w : rip.withdrawn) candidates.emplace_back(w.net, kRipInfinity);
  if (rip.default_originate) candidates.emplace_back(Ipv4Cidr{}, 1);

  // Keyed by (network, length); std::map keeps them in ascending order.
  std::map<std::pair<uint32_t, uint8_t>, uint8_t> keyed;
  for (const auto& [net, metric] : candidates) {
    std::pair<uint32_t, uint8_t> key;
    if (net.len == 0) {
      key = {0, 0};
    } else if (summary && classful_network(net.addr) != own_class) {
      const Ipv4Cidr cls = classful_network(net.addr);
      key = {cls.addr.value, cls.len};
    } else if (!v2 && net.len != own.effective_len()) {
      continue;
    } else {
      key = {net.addr.value, net.len};
    }
    auto [it, fresh] = keyed.emplace(key, metric);
    if (!fresh) it->second = std::min(it->second, metric);
  }
  std::vector<RipEntry> out;
  for (const auto& [key, metric] : keyed) {
    RipEntry e;
    e.net = Ipv4Addr{key.first};
    if (v2) e.mask = prefix_mask(key.second);
    e.metric = metric;
    out.push_back(e);
  }
  return out;
}

}  // namespace

std::vector<RipEntry> rip_build_update(const World& world, DeviceKey dev, std::size_t iface) {
  return build_update(world, dev, iface, update_sources(world, dev));
}

void rip_send_update(World& world, DeviceKey dev) {
  const IpStack* ip = ip_stack(world, dev);
  if (!ip || !ip->rip) return;
  const uint8_t version = effective_version(*ip->rip);
  // Sending changes neither the connected networks nor the learned routes.
  const UpdateSources sources = update_sources(world, dev);
  for (std::size_t i : rip_interface_positions(world, dev)) {
    // Looked up again on each turn, as sending takes the world mutably.
    ip = ip_stack(world, dev);
    if (rip_interface_is_passive(*ip, *ip->rip, i)) continue;
    std::vector<RipEntry> entries = build_update(world, dev, i, sources);
    if (entries.empty()) continue;
    rip_send_message(world, dev, i, version, RipMessage{true, version, std::move(entries)});
  }
}

// Brings the RIP state in line with the interfaces: routes through lost interfaces become
// unreachable, lost networks are queued as withdrawn, and then RIP either starts or sends a
// triggered update.
void rip_refresh(World& world, DeviceKey dev) {
  if (!rip_of(world, dev)) return;
  const std::vector<Connected> current = rip_connected_networks(world, dev);
  const std::vector<std::size_t> ifaces = rip_interface_positions(world, dev);
  Rip& rip = *rip_of(world, dev);
  const uint64_t now = world.clock;
  for (RipRoute& r : rip.learned) {
    if (r.metric <= 15 && std::find(ifaces.begin(), ifaces.end(), r.iface) == ifaces.end()) {
      r.metric = kRipInfinity;
      // Restarts the age, so the flush time runs from the loss and the route can be advertised at
      // 16 meanwhile.
      r.updated = now;
    }
  }
  std::vector<Ipv4Cidr> nets;
  for (const Connected& c : current) nets.push_back(c.net);
  for (const Ipv4Cidr& old : rip.last_connected) {
    if (std::find(nets.begin(), nets.end(), old) != nets.end()) continue;
    // Erasing first keeps one entry per network, even when last_connected lists it twice because
    // two interfaces shared it.
    std::erase_if(rip.withdrawn, [&](const RipWithdrawn& w) { return w.net == old; });
    rip.withdrawn.push_back(RipWithdrawn{old, later_by(now, kWithdrawnLifetime)});
  }
  std::erase_if(rip.withdrawn,
                [&](const RipWithdrawn& w) { return std::find(nets.begin(), nets.end(), w.net) != nets.end(); });
  rip.last_connected = nets;
  if (ifaces.empty()) return;
  if (rip.next_update != 0) {
    rip_send_update(world, dev);
    return;
  }
  // A zero next_update means RIP has not started here. Starting sets the timer, asks the
  // neighbours for their routes with an empty request, then sends the first update.
  rip.next_update = later_by(now, kRipUpdateInterval);
  const uint8_t version = effective_version(rip);
  for (std::size_t i : ifaces) {
    const IpStack& ip = *ip_stack(world, dev);
    if (rip_interface_is_passive(ip, *ip.rip, i)) continue;
    rip_send_message(world, dev, i, version, RipMessage{false, version, {}});
  }
  rip_send_update(world, dev);
}

void rip_tick(World& world, DeviceKey dev) {
  // Re-armed before the RIP check, so the one-second tick goes on while no process exists and
  // picks up one configured later.
  world.schedule_device_timer(dev, timer::RipTick{}, 1'000'000);
  Rip* rip = rip_of(world, dev);
  if (!rip) return;
  const uint64_t now = world.clock;
  bool timed_out = false;
  for (RipRoute& r : rip->learned) {
    if (r.metric < kRipInfinity && now >= r.updated + kRipInvalidAfter) {
      r.metric = kRipInfinity;
      // Without this reset the erase below would drop the route in the same pass. Last refreshed
      // at 0 s, it turns unreachable at 180 s and leaves at 240 s.
      r.updated = now;
      timed_out = true;
    }
  }
  std::erase_if(rip->learned,
                [&](const RipRoute& r) { return r.metric >= kRipInfinity && now >= r.updated + kRipFlushAfter; });
  std::erase_if(rip->withdrawn, [&](const RipWithdrawn& w) { return now >= w.until; });
  // A periodic update already carries any timeouts, so the triggered one is sent only when none is
  // due.
  if (rip->next_update != 0 && now >= rip->next_update) {
    rip->next_update = later_by(now, kRipUpdateInterval);
    rip_send_update(world, dev);
  } else if (timed_out) {
    rip_send_update(world, dev);
  }
}

void rip_message_received(World& world, DeviceKey dev, std::size_t iface, Ipv4Addr src, const RipMessage& message) {
  IpStack* ip = ip_stack_mut(world, dev);
  if (!ip || !ip->rip) {
    world.note_in_outcome(7, "RIP is not running on this device.");
    return;
  }
  if (!rip_enabled_on_interface(world, dev, iface)) {
    world.note_in_outcome(7, "RIP is not enabled on this interface.");
    return;
  }
  if (ip->rip->version && *ip->rip->version != message.version) {
    world.note_in_outcome_owned(7, "RIP: ignored v" + std::to_string(message.version) + " packet from " +
                                       src.to_text() + " (illegal version).");
    return;
  }
  const Ipv4Cidr rx = *ip->ifaces[iface].v4;
  const uint32_t mask = prefix_mask(rx.effective_len()).value;
  if (rx.effective_len() != 0 && ((src.value ^ rx.addr.value) & mask) != 0) {
    world.note_in_outcome(7, "RIP update from outside this subnet; ignored.");
    return;
  }
  if (world.current_record) world.current_record->outcome = outcome::Processed{};
  if (!message.response) {
    world.note_in(7, "RIP request: answer with a full update.");
    if (rip_interface_is_passive(*ip, *ip->rip, iface)) return;
    std::vector<RipEntry> entries = rip_build_update(world, dev, iface);
    if (entries.empty()) return;
    const uint8_t version = effective_version(*ip->rip);
    rip_send_message(world, dev, iface, version, RipMessage{true, version, std::move(entries)});
    return;
  }
  const uint64_t now = world.clock;
  const std::vector<Ipv4Cidr> own = usable_interface_networks(world, dev);
  Rip& rip = *ip_stack_mut(world, dev)->rip;
  rip.sources[src] = now;
  std::string changes;
  for (const RipEntry& e : message.entries) {
    const uint8_t len = entry_length(e, rx);
    const Ipv4Cidr p = masked(e.net, len);
    if (std::find(own.begin(), own.end(), p) != own.end()) continue;
    const uint8_t m = std::min<uint8_t>(e.metric, kRipInfinity);
    // A zero next hop means the sender itself.
    const Ipv4Addr h = e.next_hop.value == 0 ? src : e.next_hop;
    if (apply_entry(rip, p, m, h, iface, now)) {
      if (!changes.empty()) changes += ", ";
      changes += change_text(p, m);
    }
  }
  // apply_entry appends, so sorting makes the list order independent of the order in which entries
  // arrived.
  std::stable_sort(rip.learned.begin(), rip.learned.end(), [](const RipRoute& a, const RipRoute& b) {
    return std::tuple(a.net.addr.value, a.net.len, a.next_hop.value) <
           std::tuple(b.net.addr.value, b.net.len, b.next_hop.value);
  });
  if (changes.empty()) {
    world.note_in_owned(7, "RIP update from " + src.to_text() + ": no changes.");
    return;
  }
  world.note_in_owned(7, "RIP update from " + src.to_text() + ": " + changes + ". Send a triggered update.");
  // A triggered update sends the full table, not just the changed entries.
  rip_send_update(world, dev);
}

}  // namespace qmx
