// OSPFv3 interfaces, Hellos and neighbours: which interfaces run OSPFv3 and
// at what cost, the router ID, sending Hellos, the receive rules, the
// neighbour table, the DR/BDR election, the per-second tick and the
// re-evaluation after a change.
#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include "base/saturating.h"
#include "sim/hooks.h"
#include "sim/ipv4/ip_interface.h"
#include "sim/ipv6/ipv6.h"
#include "sim/kernel/world.h"
#include "sim/routing/dr_election.h"
#include "sim/routing/ospf6/ospf6.h"
#include "sim/routing/routing_interfaces.h"

namespace qmx {

namespace {

// Drives OSPFv3 adjacencies from three triggers: received packets, a one-second tick and a refresh
// after changes. A Hello updates the neighbour entry, then the DR election runs, then the
// adjacency step moves neighbours between TwoWay and Full, and last the LSAs are rebuilt and SPF
// is run; the election has to come first because it decides who may become Full. All state sits in
// the device's Ospf6 record, keyed by interface position. Sending can change that record before
// the call returns, so code looks the process or neighbour up again after a send instead of
// keeping pointers.
constexpr uint64_t kSecond = 1'000'000;
constexpr uint64_t kHelloInterval = 10 * kSecond;
constexpr uint64_t kDeadInterval = 40 * kSecond;
// Equal to the dead interval, so a DR or BDR already on the link has four Hello intervals to be
// heard before this router elects on its own.
constexpr uint64_t kElectionWait = 40 * kSecond;

const Ipv6Addr& all_spf_routers6() {
  static const Ipv6Addr a = Ipv6Addr::from_groups({0xff02, 0, 0, 0, 0, 0, 0, 5});
  return a;
}

// Null when the device is gone, has no layer 3 or runs no OSPFv3 process. Functions that
// dereference the result directly rely on a caller that has already checked this.
Ospf6* ospf6_of(World& world, DeviceKey dev) {
  Device* d = world.devices.get(dev);
  if (!d || !d->l3 || !d->l3->ospf6) return nullptr;
  return &*d->l3->ospf6;
}

const Ospf6* ospf6_of(const World& world, DeviceKey dev) {
  const Device* d = world.devices.get(dev);
  if (!d || !d->l3 || !d->l3->ospf6) return nullptr;
  return &*d->l3->ospf6;
}

std::pair<Ipv4Addr, Ipv4Addr> dr_bdr_of(const Ospf6& ospf, std::size_t iface) {
  const auto it = ospf.dr_bdr.find(iface);
  return it == ospf.dr_bdr.end() ? std::pair<Ipv4Addr, Ipv4Addr>{} : it->second;
}

uint8_t own_priority(const L3If& i) { return i.ospf6.priority.value_or(1); }

// The binary search needs the list in ascending order, which ospf6_interface_positions guarantees
// by walking the interfaces from position 0 upwards.
bool is_active(const std::vector<std::size_t>& active, std::size_t iface) {
  return std::binary_search(active.begin(), active.end(), iface);
}

void send_hello(World& world, DeviceKey dev, std::size_t iface) {
  const IpStack& ip = *world.device(dev).l3;
  const Ospf6& ospf = *ip.ospf6;
  Ospf3Hello hello;
  // Neighbours still in Init are listed too. The other side reaches TwoWay only when it finds its
  // own ID here, so leaving Init entries out would keep both routers waiting for each other.
  for (const Ospf6Neighbor& n : ospf.neighbors)
    if (n.iface == iface) hello.neighbors.push_back(n.router_id);
  // Position plus one, so position 2 is sent as 3. ospf6_build_lsas numbers its Network LSA the
  // same way, and a neighbour puts the value received here into its transit link to the DR; the
  // two must stay equal for link and LSA to match.
  hello.interface_id = static_cast<uint32_t>(iface + 1);
  const auto [dr, bdr] = dr_bdr_of(ospf, iface);
  hello.dr = dr;
  hello.bdr = bdr;
  // The same 10 and 40 seconds as the constants above. hello_received accepts exactly these
  // values, so changing them in one place alone stops adjacencies from forming.
  hello.hello = 10;
  hello.dead = 40;
  hello.priority = own_priority(ip.ifaces[iface]);
  ospf6_send_packet(world, dev, iface, all_spf_routers6(), std::move(hello));
}

// An interface's election result, and whether it has one at all.
struct Election {
  bool present = false;
  std::pair<Ipv4Addr, Ipv4Addr> dr_bdr{};
  bool operator==(const Election&) const = default;
};

// Taken before and after an election to see whether it moved anything. A first result counts as a
// change even when it names no DR, because `present` differs.
Election election_of(const Ospf6& ospf, std::size_t iface) {
  const auto it = ospf.dr_bdr.find(iface);
  if (it == ospf.dr_bdr.end()) return {};
  return Election{true, it->second};
}

// Rebuilds the neighbour's entry from each accepted Hello, then lets the election and the
// adjacency step act on it. Mismatched timers or a duplicate router ID end the processing before
// the neighbour table is touched.
void hello_received(World& world, DeviceKey dev, std::size_t iface, const Ipv6Addr& src, Ipv4Addr own_id,
                    const Ospf3Packet& packet, const Ospf3Hello& hello) {
  if (hello.hello != 10 || hello.dead != 40) {
    world.note_in_outcome(3, "OSPFv3 hello/dead interval mismatch; no adjacency.");
    return;
  }
  if (packet.router_id == own_id) {
    world.note_in_outcome(3, "OSPFv3 hello with my own router ID (duplicate router ID).");
    return;
  }
  Ospf6& ospf = *ospf6_of(world, dev);
  const bool listed = std::find(hello.neighbors.begin(), hello.neighbors.end(), own_id) != hello.neighbors.end();
  // A neighbour is identified by interface and router ID together, so the same router on two links
  // has two entries, and a changed link-local address just replaces the old one.
  auto it = std::find_if(ospf.neighbors.begin(), ospf.neighbors.end(), [&](const Ospf6Neighbor& n) {
    return n.iface == iface && n.router_id == packet.router_id;
  });
  const bool is_new = it == ospf.neighbors.end();
  const bool was_full = !is_new && it->state == OspfNeighborState::Full;
  // A Hello alone brings a neighbour no further than TwoWay; Full is kept if it was already
  // reached and this router is still listed. The promotion is left to ospf6_adjacency_step, which
  // also exchanges the databases.
  OspfNeighborState state = listed ? OspfNeighborState::TwoWay : OspfNeighborState::Init;
  if (was_full && listed) state = OspfNeighborState::Full;
  Ospf6Neighbor entry{src,      iface,     world.clock,    packet.router_id, hello.interface_id,
                      hello.dr, hello.bdr, hello.priority, state};
  // A neighbour that no longer lists this router has forgotten it (it came
  // back before its dead interval ran out): the adjacency is gone, and the
  // next one starts with an exchange of its own.
  entry.dbd_seen = !is_new && listed && it->dbd_seen;
  if (is_new) {
    ospf.neighbors.push_back(entry);
  } else {
    *it = entry;
  }
  world.note_in_owned(3, "OSPFv3 hello from " + packet.router_id.to_text() + " (" + src.to_text() + ").");
  if (is_new) {
    // The answering Hello leaves at once, so the newcomer sees itself listed.
    ospf.hello_due[iface] = world.clock;
    // Setting the due time to now gets this interface past the waiting check in ospf6_send_hellos.
    // Other interfaces send only if their own Hello is due.
    ospf6_send_hellos(world, dev);
  }
  const Election old = election_of(*ospf6_of(world, dev), iface);
  ospf6_elect_dr(world, dev, iface);
  const bool elected_anew = election_of(*ospf6_of(world, dev), iface) != old;
  // The LSAs follow an adjacency torn down here, and a DR or BDR that moved
  // while every neighbour kept its state.
  if (!ospf6_adjacency_step(world, dev, iface) && (elected_anew || (was_full && !listed))) {
    ospf6_build_lsas(world, dev);
    ospf6_run_spf(world, dev);
  }
}

// A neighbour sends its database description once per adjacency, as it
// becomes Full. A second one while this router still holds it Full means
// the neighbour came back and started the adjacency anew without ever
// leaving this router out of a Hello: it is given this router's database,
// as on a new adjacency. Only the LS Update goes, so that the neighbour
// does not take the answer for a restart of this router's own.
void dbd_received(World& world, DeviceKey dev, std::size_t iface, Ipv4Addr sender, std::size_t listing) {
  world.note_in_owned(
      3, "OSPFv3 DBD from " + sender.to_text() + " listing " + std::to_string(listing) + " LSAs.");
  Ospf6& ospf = *ospf6_of(world, dev);
  const auto it = std::find_if(ospf.neighbors.begin(), ospf.neighbors.end(), [&](const Ospf6Neighbor& n) {
    return n.iface == iface && n.router_id == sender;
  });
  if (it == ospf.neighbors.end()) return;
  // Read before the flag is set. The first description finds dbd_seen false and only marks it; the
  // next one, with the neighbour Full, is the repeat that gets an answer.
  const bool again = it->state == OspfNeighborState::Full && it->dbd_seen;
  it->dbd_seen = true;
  if (!again) return;
  // Copied out, because sending may change the neighbour list and invalidate the iterator.
  const Ipv6Addr addr = it->addr;
  world.note_out_owned(3, "OSPFv3 adjacency with " + sender.to_text() + " formed anew: send the database.");
  ospf6_send_database(world, dev, iface, addr);
}

}  // namespace

std::optional<Ipv4Addr> ospf6_router_id(World& world, DeviceKey dev) {
  Ospf6* ospf = ospf6_of(world, dev);
  if (!ospf) return std::nullopt;
  // The choice sticks: while chosen_router_id is set, later address or configuration changes have
  // no effect here.
  if (ospf->chosen_router_id) return ospf->chosen_router_id;
  std::optional<Ipv4Addr> chosen = ospf->router_id;
  const IpStack& ip = *world.device(dev).l3;
  if (!chosen) {
    for (const L3If& i : ip.ifaces) {
      if (!std::holds_alternative<bind::Loopback>(i.bind) || !i.admin_up || !i.v4) continue;
      if (!chosen || i.v4->addr > *chosen) chosen = i.v4->addr;
    }
  }
  if (!chosen) {
    for (std::size_t k = 0; k < ip.ifaces.size(); ++k) {
      if (!ip.ifaces[k].v4 || !ip_interface_is_up(world, dev, k)) continue;
      if (!chosen || ip.ifaces[k].v4->addr > *chosen) chosen = ip.ifaces[k].v4->addr;
    }
  }
  if (chosen) {
    ospf->chosen_router_id = chosen;
    return chosen;
  }
  if (!ospf->nortrid_logged) {
    ospf->nortrid_logged = true;
    log_device_message(world, dev,
                       "%OSPFv3-4-NORTRID: OSPFv3 process " + std::to_string(ospf->pid) +
                           " could not pick a router-id, please configure manually",
                       1);
  }
  return std::nullopt;
}

std::optional<uint32_t> ospf6_interface_area(const World& world, DeviceKey dev, std::size_t iface) {
  const Device* d = world.devices.get(dev);
  if (!d || !d->l3 || !d->l3->ospf6 || iface >= d->l3->ifaces.size()) return std::nullopt;
  const auto& area = d->l3->ifaces[iface].ospf6.area;
  // The interface stores a process ID with its area; one configured for another process does not
  // take part in this one.
  if (!area || area->first != d->l3->ospf6->pid) return std::nullopt;
  return area->second;
}

std::vector<std::size_t> ospf6_interface_positions(const World& world, DeviceKey dev) {
  std::vector<std::size_t> out;
  const Device* d = world.devices.get(dev);
  if (!d || !d->l3 || !d->l3->ospf6) return out;
  for (std::size_t i = 0; i < d->l3->ifaces.size(); ++i) {
    if (!ospf6_interface_area(world, dev, i) || !ip_interface_is_up(world, dev, i)) continue;
    // Packets are sent from the link-local address, so an interface without one could not send
    // anything.
    if (link_local_address(world, dev, i)) out.push_back(i);
  }
  return out;
}

std::vector<std::size_t> ospf6_active_interfaces(const World& world, DeviceKey dev) {
  const Device* d = world.devices.get(dev);
  // With IPv6 unicast routing off no interface is active, so ospf6_refresh then drops the
  // neighbours, elections and routes.
  if (!d || !d->l3 || !d->l3->ospf6 || !d->l3->v6.unicast_routing) return {};
  return ospf6_interface_positions(world, dev);
}

std::vector<uint32_t> ospf6_areas(const World& world, DeviceKey dev) {
  std::vector<uint32_t> out;
  for (std::size_t i : ospf6_active_interfaces(world, dev)) out.push_back(*ospf6_interface_area(world, dev, i));
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

bool ospf6_is_abr(const World& world, DeviceKey dev) {
  const std::vector<uint32_t> areas = ospf6_areas(world, dev);
  // The list is sorted and free of repeats, so area 0 can only be in front. Areas {0, 1} make an
  // ABR, {1, 2} do not.
  return areas.size() >= 2 && areas.front() == 0;
}

uint32_t ospf6_interface_cost(const World& world, DeviceKey dev, std::size_t iface) {
  const L3If* i = ip_interface(world, dev, iface);
  if (!i) return 1;
  if (i->ospf6.cost) return std::max<uint32_t>(*i->ospf6.cost, 1);
  const Ospf6* ospf = ospf6_of(world, dev);
  // Multiplying by 1000 turns Mbit/s into kbit/s, widened to 64 bits first so that a large
  // reference cannot overflow. A setting of 100 gives 100'000, the same as the fallback without a
  // process.
  const uint64_t reference = ospf ? uint64_t{ospf->ref_bw_mbps} * 1000 : 100'000;
  return bandwidth_cost(world, dev, *i, reference);
}

bool ospf6_interface_passive(const World& world, DeviceKey dev, const IfName& name) {
  const Ospf6* ospf = ospf6_of(world, dev);
  return ospf && interface_passive(ospf->passive, ospf->passive_default, name);
}

// Drops the packet silently when there is no router ID or no link-local source. Each body type
// goes out through here, so the header's router ID and area are filled in one place.
void ospf6_send_packet(World& world, DeviceKey dev, std::size_t iface, const Ipv6Addr& dst, Ospf3Body body) {
  const auto id = ospf6_router_id(world, dev);
  if (!id) return;
  const auto src = link_local_address(world, dev, iface);
  if (!src) return;
  Ipv6Packet packet{*src, dst, 1,
                    Ospf3Packet{*id, ospf6_interface_area(world, dev, iface).value_or(0), std::move(body)}};
  output_ipv6(world, dev, iface, dst, std::move(packet));
}

void ospf6_send_hellos(World& world, DeviceKey dev) {
  if (!ospf6_of(world, dev) || !ospf6_router_id(world, dev)) return;
  for (std::size_t iface : ospf6_active_interfaces(world, dev)) {
    Ospf6* ospf = ospf6_of(world, dev);
    if (!ospf) return;
    if (ospf6_interface_passive(world, dev, world.device(dev).l3->ifaces[iface].name)) continue;
    const auto due = ospf->hello_due.find(iface);
    if (due != ospf->hello_due.end() && world.clock < due->second) continue;
    // The next due time is stored before sending, since the frame may be delivered at once and an
    // answer could lead back into this function. Sent at 30 s, the next Hello is due at 40 s.
    ospf->hello_due[iface] = later_by(world.clock, kHelloInterval);
    send_hello(world, dev, iface);
  }
}

void ospf6_receive(World& world, DeviceKey dev, std::size_t iface, const Ipv6Packet& packet) {
  const auto* p = std::get_if<Ospf3Packet>(&packet.payload);
  const Device* d = world.devices.get(dev);
  if (!p) return;
  if (!d || !d->l3 || !d->l3->ospf6 || iface >= d->l3->ifaces.size()) {
    world.note_in_outcome(3, "OSPFv3 is not running on this device.");
    return;
  }
  const auto area = ospf6_interface_area(world, dev, iface);
  // An area alone is not enough: the interface must also be up, have a link-local address and
  // belong to a device with unicast routing on.
  if (!area || !is_active(ospf6_active_interfaces(world, dev), iface)) {
    world.note_in_outcome(3, "OSPFv3 is not enabled on this interface.");
    return;
  }
  if (ospf6_interface_passive(world, dev, d->l3->ifaces[iface].name)) {
    world.note_in_outcome(3, "Passive interface: OSPFv3 packets ignored.");
    return;
  }
  if (p->area != *area) {
    world.note_in_outcome_owned(3, "OSPFv3 area mismatch (received area " + std::to_string(p->area) +
                                       ", interface area " + std::to_string(*area) + ").");
    return;
  }
  const auto id = ospf6_router_id(world, dev);
  if (!id) {
    world.note_in_outcome(3, "OSPFv3 has no router ID; packet ignored.");
    return;
  }
  if (const auto* hello = std::get_if<Ospf3Hello>(&p->body)) {
    hello_received(world, dev, iface, packet.src, *id, *p, *hello);
  } else if (const auto* dbd = std::get_if<Ospf3DbDescription>(&p->body)) {
    dbd_received(world, dev, iface, p->router_id, dbd->headers.size());
  } else if (const auto* lsu = std::get_if<Ospf3LsUpdate>(&p->body)) {
    ospf6_receive_update(world, dev, iface, p->router_id, lsu->lsas.items());
  }
}

void ospf6_elect_dr(World& world, DeviceKey dev, std::size_t iface) {
  // Serial links have no DR, so no entry is written for them and ospf6_adjacency_step treats their
  // neighbours as adjacent without one.
  if (on_serial_link(world, dev, iface)) return;
  const auto id = ospf6_router_id(world, dev);
  if (!id) return;
  IpStack& ip = *world.device(dev).l3;
  if (iface >= ip.ifaces.size()) return;
  Ospf6& ospf = *ip.ospf6;
  const auto stored = dr_bdr_of(ospf, iface);

  // Reused between calls to save allocations, so it must be cleared before it is filled.
  thread_local std::vector<DrCandidate> all;
  all.clear();
  for (const Ospf6Neighbor& n : ospf.neighbors) {
    // Candidates need two-way contact and a non-zero priority. This router follows the same
    // priority rule below, and enters with the roles it currently stores.
    if (n.iface != iface || n.state == OspfNeighborState::Init || n.priority == 0) continue;
    all.push_back(DrCandidate{n.router_id, n.router_id, n.priority, n.dr, n.bdr});
  }
  const uint8_t priority = own_priority(ip.ifaces[iface]);
  if (priority != 0) all.push_back(DrCandidate{*id, *id, priority, stored.first, stored.second});
  // A passive interface hears no Hellos, so there is nobody to wait for.
  const bool passive = interface_passive(ospf.passive, ospf.passive_default, ip.ifaces[iface].name);
  const auto started = ospf.wait_started.find(iface);
  // Without a recorded start the wait counts as just begun. With a start at 5 s, the election
  // still waits at 44 s and is free to go ahead at 45 s.
  const uint64_t start = started == ospf.wait_started.end() ? world.clock : started->second;
  const uint64_t waited = world.clock > start ? world.clock - start : 0;
  const DrWait wait = passive || waited >= kElectionWait ? DrWait::Over : DrWait::Running;
  ospf.dr_bdr[iface] = elect_dr_bdr(all, *id, stored, wait);
}

// Works in two passes: states are changed first without sending anything, then databases are
// exchanged with those that became Full. Sending inside the first loop could alter the list being
// walked.
bool ospf6_adjacency_step(World& world, DeviceKey dev, std::size_t iface) {
  const auto id = ospf6_router_id(world, dev);
  if (!id) return false;
  IpStack& ip = *world.device(dev).l3;
  if (iface >= ip.ifaces.size()) return false;
  const auto [dr, bdr] = dr_bdr_of(*ip.ospf6, iface);
  // On a shared link only pairs that include the DR or BDR become Full; two routers that are
  // neither stay at TwoWay with each other.
  const bool direct = on_serial_link(world, dev, iface) || *id == dr || *id == bdr;
  std::vector<Ipv4Addr> became_full;
  bool changed = false;
  for (Ospf6Neighbor& n : ip.ospf6->neighbors) {
    if (n.iface != iface || n.state == OspfNeighborState::Init) continue;
    const bool adjacent = direct || n.router_id == dr || n.router_id == bdr;
    if (adjacent && n.state == OspfNeighborState::TwoWay) {
      n.state = OspfNeighborState::Full;
      became_full.push_back(n.router_id);
      changed = true;
    } else if (!adjacent && n.state == OspfNeighborState::Full) {
      n.state = OspfNeighborState::TwoWay;
      // Cleared so that the first description of the next adjacency is not taken for a repeat.
      n.dbd_seen = false;
      changed = true;
    }
  }
  for (Ipv4Addr router : became_full) {
    const Ospf6* ospf = ospf6_of(world, dev);
    if (!ospf) return changed;
    const auto n = std::find_if(ospf->neighbors.begin(), ospf->neighbors.end(), [&](const Ospf6Neighbor& x) {
      return x.iface == iface && x.router_id == router;
    });
    if (n == ospf->neighbors.end()) continue;
    const Ipv6Addr addr = n->addr;
    world.note_out_owned(3, "OSPFv3 adjacency with " + router.to_text() + " is FULL: exchange databases.");
    // Built before the exchange, so that the database sent already holds the link to this
    // neighbour.
    ospf6_build_lsas(world, dev);
    ospf6_exchange_database(world, dev, iface, addr);
  }
  if (changed) {
    // Needed when neighbours only fell back to TwoWay and the loop above had nothing to do. After
    // a promotion it costs little, as LSAs with unchanged contents get no new instance.
    ospf6_build_lsas(world, dev);
    ospf6_run_spf(world, dev);
  }
  return changed;
}

void ospf6_tick(World& world, DeviceKey dev) {
  // Rescheduled before the process check, so the tick goes on while no OSPFv3 process is
  // configured.
  world.schedule_device_timer(dev, timer::Ospf6Tick{}, kSecond);
  Ospf6* ospf = ospf6_of(world, dev);
  if (!ospf) return;
  const uint64_t now = world.clock;
  const std::size_t before = ospf->neighbors.size();
  // A neighbour last heard at 12 s is removed by the first tick at or after 52 s. Removal comes
  // before the elections, so a silent DR is no longer a candidate in them.
  std::erase_if(ospf->neighbors, [&](const Ospf6Neighbor& n) {
    const uint64_t silent = now > n.last_heard ? now - n.last_heard : 0;
    return silent >= kDeadInterval;
  });
  bool changed = ospf->neighbors.size() != before;
  for (std::size_t iface : ospf6_active_interfaces(world, dev)) {
    const Ospf6* o = ospf6_of(world, dev);
    if (!o) return;
    const Election old = election_of(*o, iface);
    ospf6_elect_dr(world, dev, iface);
    const Ospf6* after = ospf6_of(world, dev);
    if (!after) return;
    const Election fresh = election_of(*after, iface);
    // Neighbours that reach TwoWay are promoted by the Hello that brought them there, so the tick
    // repeats the adjacency step only where the DR or BDR moved.
    if (old == fresh) continue;
    ospf6_adjacency_step(world, dev, iface);
    changed = true;
  }
  if (changed) {
    ospf6_build_lsas(world, dev);
    ospf6_run_spf(world, dev);
  }
  // Sent last, so that the Hellos carry the DR and BDR just elected and no longer list the
  // neighbours just removed.
  ospf6_send_hellos(world, dev);
}

void ospf6_refresh(World& world, DeviceKey dev) {
  Ospf6* ospf = ospf6_of(world, dev);
  if (!ospf) return;
  const std::vector<std::size_t> active = ospf6_active_interfaces(world, dev);
  const IpStack& ip = *world.device(dev).l3;
  const auto passive = [&](std::size_t iface) {
    return iface < ip.ifaces.size() && interface_passive(ospf->passive, ospf->passive_default, ip.ifaces[iface].name);
  };
  // An interface that went down, left the process or turned passive starts
  // afresh when it comes back: no neighbours, no DR, and the full wait
  // before it elects one. One that is back drops what it elected while
  // passive.
  const auto gone = [&](std::size_t iface) { return !is_active(active, iface) || passive(iface); };
  std::erase_if(ospf->neighbors, [&](const Ospf6Neighbor& n) { return gone(n.iface); });
  // An active, non-passive interface with a result but no wait start was passive until now. This
  // check must run before the loop below adds the missing start, or the old result would survive.
  std::erase_if(ospf->dr_bdr,
                [&](const auto& e) { return gone(e.first) || !ospf->wait_started.contains(e.first); });
  std::erase_if(ospf->wait_started, [&](const auto& e) { return gone(e.first); });
  std::erase_if(ospf->hello_due, [&](const auto& e) { return gone(e.first); });
  for (std::size_t iface : active) {
    if (passive(iface)) continue;
    // try_emplace leaves existing entries alone, so a refresh for some unrelated change neither
    // restarts a running wait nor shifts the Hello schedule.
    ospf->wait_started.try_emplace(iface, world.clock);
    ospf->hello_due.try_emplace(iface, world.clock);
  }
  // Cleared directly, because the SPF run requested below may be put off to join one that is
  // already waiting.
  if (active.empty()) ospf->routes.clear();
  ospf6_build_lsas(world, dev);
  ospf6_run_spf(world, dev);
  ospf6_send_hellos(world, dev);
}

// Returns a copy, so the caller's list is unaffected by later SPF runs; it is empty when no
// process runs.
std::vector<Route6> ospf6_routes(const World& world, DeviceKey dev) {
  const Ospf6* ospf = ospf6_of(world, dev);
  return ospf ? ospf->routes : std::vector<Route6>{};
}

}  // namespace qmx
