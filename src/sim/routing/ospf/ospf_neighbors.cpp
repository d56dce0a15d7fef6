// OSPF interfaces, Hellos and neighbours: which interfaces run OSPF and at
// what cost, the router ID, sending Hellos, the receive rules, the neighbour
// table, the DR/BDR election, the per-second tick and the re-evaluation
// after a change.
#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include "base/saturating.h"
#include "sim/hooks.h"
#include "sim/ipv4/ip_interface.h"
#include "sim/ipv4/ip_output.h"
#include "sim/kernel/world.h"
#include "sim/routing/dr_election.h"
#include "sim/routing/ospf/ospf.h"
#include "sim/routing/routing_interfaces.h"

namespace qmx {

namespace {

constexpr uint64_t kSecond = 1'000'000;
constexpr Ipv4Addr kAllSpfRouters = Ipv4Addr::from_octets(224, 0, 0, 5);

Ospf* ospf_of(World& world, DeviceKey dev) {
  Device* d = world.devices.get(dev);
  if (!d || !d->l3 || !d->l3->ospf) return nullptr;
  return &*d->l3->ospf;
}

const Ospf* ospf_of(const World& world, DeviceKey dev) {
  const Device* d = world.devices.get(dev);
  if (!d || !d->l3 || !d->l3->ospf) return nullptr;
  return &*d->l3->ospf;
}

Ipv4Addr own_address(const IpStack& ip, std::size_t iface) {
  const auto& v4 = ip.ifaces[iface].v4;
  return v4 ? v4->addr : Ipv4Addr{};
}

std::pair<Ipv4Addr, Ipv4Addr> dr_bdr_of(const Ospf& ospf, std::size_t iface) {
  const auto it = ospf.dr_bdr.find(iface);
  return it == ospf.dr_bdr.end() ? std::pair<Ipv4Addr, Ipv4Addr>{} : it->second;
}

// Seconds between timed Hellos: a saved interval of 0 sends once a second.
uint64_t hello_period(const L3If& iface) { return std::max<uint64_t>(iface.ospf.hello, 1) * kSecond; }

void send_hello(World& world, DeviceKey dev, std::size_t iface, Ipv4Addr router_id) {
  IpStack& ip = *world.device(dev).l3;
  Ospf& ospf = *ip.ospf;
  const L3If& i = ip.ifaces[iface];
  // A passive interface sends no Hellos, so its wait starts only once it
  // is active again.
  if (interface_passive(ospf.passive, ospf.passive_default, i.name)) return;
  ospf.hello_started.try_emplace(iface, world.clock);
  if (!i.v4) return;
  OspfHello hello;
  hello.mask = i.v4->mask();
  hello.hello_interval = i.ospf.hello;
  hello.dead_interval = i.ospf.dead;
  hello.priority = i.ospf.priority;
  const auto [dr, bdr] = dr_bdr_of(ospf, iface);
  hello.dr = dr;
  hello.bdr = bdr;
  for (const OspfNeighbor& n : ospf.neighbors)
    if (n.iface == iface) hello.neighbors.push_back(n.router_id);
  Ipv4Packet packet;
  packet.src = i.v4->addr;
  packet.dst = kAllSpfRouters;
  packet.ttl = 1;
  packet.id = 0;
  packet.payload =
      OspfPacket{router_id, ospf_interface_area(world, dev, iface).value_or(0), std::move(hello)};
  output_ipv4(world, dev, iface, kAllSpfRouters, std::move(packet));
}

// An interface's election result, and whether it has one at all.
struct Election {
  bool present = false;
  std::pair<Ipv4Addr, Ipv4Addr> dr_bdr;
  bool operator==(const Election&) const = default;
};

Election election_of(const Ospf& ospf, std::size_t iface) {
  const auto it = ospf.dr_bdr.find(iface);
  if (it == ospf.dr_bdr.end()) return {};
  return Election{true, it->second};
}

void hello_received(World& world, DeviceKey dev, std::size_t iface, Ipv4Addr src, const OspfPacket& packet,
                    const OspfHello& hello) {
  const L3If& i = world.device(dev).l3->ifaces[iface];
  if (hello.hello_interval != i.ospf.hello || hello.dead_interval != i.ospf.dead) {
    world.note_in_outcome(3, "OSPF hello/dead interval mismatch; no adjacency.");
    return;
  }
  if (!on_serial_link(world, dev, iface) && (!i.v4 || i.v4->mask() != hello.mask)) {
    world.note_in_outcome(3, "OSPF network mask mismatch; no adjacency.");
    return;
  }
  const auto own_id = ospf_router_id(world, dev);
  if (!own_id) return;
  if (*own_id == packet.router_id) {
    world.note_in_outcome(3, "OSPF hello with my own router ID (duplicate router ID).");
    return;
  }
  Ospf& ospf = *world.device(dev).l3->ospf;
  const bool listed =
      std::find(hello.neighbors.begin(), hello.neighbors.end(), *own_id) != hello.neighbors.end();
  auto it = std::find_if(ospf.neighbors.begin(), ospf.neighbors.end(), [&](const OspfNeighbor& n) {
    return n.iface == iface && n.router_id == packet.router_id;
  });
  const bool is_new = it == ospf.neighbors.end();
  const bool was_full = !is_new && it->state == OspfNeighborState::Full;
  OspfNeighborState state = listed ? OspfNeighborState::TwoWay : OspfNeighborState::Init;
  if (was_full && listed) state = OspfNeighborState::Full;
  OspfNeighbor entry{iface,     world.clock,         packet.router_id, src,  hello.dr,
                     hello.bdr, hello.dead_interval, hello.priority,   state};
  // A neighbour that no longer lists this router has forgotten it (it came
  // back before its dead interval ran out): the adjacency is gone, and the
  // next one starts with an exchange of its own.
  entry.dbd_seen = !is_new && listed && it->dbd_seen;
  if (is_new) {
    ospf.neighbors.push_back(entry);
  } else {
    *it = entry;
  }
  world.note_in_owned(3, "OSPF hello from " + packet.router_id.to_text() + " (" + src.to_text() + ").");
  if (is_new) ospf_send_hellos(world, dev);
  const Election old = election_of(ospf, iface);
  ospf_elect_dr(world, dev, iface);
  const bool elected_anew = election_of(*world.device(dev).l3->ospf, iface) != old;
  // The LSAs follow an adjacency torn down here, and a DR or BDR that moved
  // while every neighbour kept its state. The routes follow from the
  // database and the Full neighbours, and any change to those here changes
  // an own LSA: without one no run is due.
  if (ospf_adjacency_step(world, dev, iface) || !(elected_anew || (was_full && !listed))) return;
  const uint32_t originated = world.device(dev).l3->ospf->seq_count;
  ospf_build_lsas(world, dev);
  if (world.device(dev).l3->ospf->seq_count != originated) ospf_schedule_spf(world, dev);
}

// A neighbour sends its database description once per adjacency, as it
// becomes Full. A second one while this router still holds it Full means
// the neighbour came back and started the adjacency anew without ever
// leaving this router out of a Hello: it is given this router's database,
// as on a new adjacency. Only the LS Update goes, so that the neighbour
// does not take the answer for a restart of this router's own.
void dbd_received(World& world, DeviceKey dev, std::size_t iface, Ipv4Addr sender, std::size_t listing) {
  world.note_in_owned(3,
                      "OSPF DBD from " + sender.to_text() + " listing " + std::to_string(listing) + " LSAs.");
  Ospf& ospf = *world.device(dev).l3->ospf;
  const auto it = std::find_if(ospf.neighbors.begin(), ospf.neighbors.end(), [&](const OspfNeighbor& n) {
    return n.iface == iface && n.router_id == sender;
  });
  if (it == ospf.neighbors.end()) return;
  const bool again = it->state == OspfNeighborState::Full && it->dbd_seen;
  it->dbd_seen = true;
  if (!again) return;
  const Ipv4Addr addr = it->addr;
  world.note_out_owned(3, "OSPF adjacency with " + sender.to_text() + " formed anew: send the database.");
  ospf_send_database(world, dev, iface, addr);
}

}  // namespace

std::optional<Ipv4Addr> ospf_router_id(World& world, DeviceKey dev) {
  Device* d = world.devices.get(dev);
  if (!d || !d->l3 || !d->l3->ospf) return std::nullopt;
  Ospf& ospf = *d->l3->ospf;
  if (ospf.chosen_router_id) return ospf.chosen_router_id;
  std::optional<Ipv4Addr> chosen = ospf.router_id;
  const IpStack& ip = *d->l3;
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
  if (chosen) ospf.chosen_router_id = chosen;
  return chosen;
}

std::optional<uint32_t> ospf_interface_area(const World& world, DeviceKey dev, std::size_t iface) {
  const Device* d = world.devices.get(dev);
  if (!d || !d->l3 || !d->l3->ospf || iface >= d->l3->ifaces.size()) return std::nullopt;
  const Ospf& ospf = *d->l3->ospf;
  const L3If& i = d->l3->ifaces[iface];
  if (i.ospf.area && i.ospf.area->first == ospf.pid) return i.ospf.area->second;
  if (!i.v4) return std::nullopt;
  for (const auto& [addr, wild, area] : ospf.networks) {
    if (((i.v4->addr.value ^ addr.value) & ~wild.value) == 0) return area;
  }
  return std::nullopt;
}

std::vector<std::size_t> ospf_interface_positions(const World& world, DeviceKey dev) {
  std::vector<std::size_t> out;
  const Device* d = world.devices.get(dev);
  if (!d || !d->l3 || !d->l3->ospf) return out;
  for (std::size_t i = 0; i < d->l3->ifaces.size(); ++i) {
    if (ip_interface_is_up(world, dev, i) && ospf_interface_area(world, dev, i)) out.push_back(i);
  }
  return out;
}

std::vector<uint32_t> ospf_areas(const World& world, DeviceKey dev) {
  std::vector<uint32_t> out;
  for (std::size_t i : ospf_interface_positions(world, dev))
    out.push_back(*ospf_interface_area(world, dev, i));
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

bool ospf_is_abr(const World& world, DeviceKey dev) {
  const std::vector<uint32_t> areas = ospf_areas(world, dev);
  return areas.size() >= 2 && areas.front() == 0;
}

uint32_t ospf_interface_cost(const World& world, DeviceKey dev, std::size_t iface) {
  const L3If* i = ip_interface(world, dev, iface);
  if (!i) return 1;
  if (i->ospf.cost) return std::max<uint32_t>(*i->ospf.cost, 1);
  const Ospf* ospf = ospf_of(world, dev);
  const uint64_t reference = ospf ? uint64_t{ospf->ref_bw_mbps} * 1000 : 100'000;
  return bandwidth_cost(world, dev, *i, reference);
}

bool ospf_interface_passive(const World& world, DeviceKey dev, const IfName& name) {
  const Ospf* ospf = ospf_of(world, dev);
  return ospf && interface_passive(ospf->passive, ospf->passive_default, name);
}

std::vector<OspfNeighbor> ospf_neighbors(const World& world, DeviceKey dev) {
  const Ospf* ospf = ospf_of(world, dev);
  return ospf ? ospf->neighbors : std::vector<OspfNeighbor>{};
}

void ospf_send_hellos(World& world, DeviceKey dev) {
  if (!ospf_of(world, dev)) return;
  const auto id = ospf_router_id(world, dev);
  if (!id) return;
  for (std::size_t iface : ospf_interface_positions(world, dev)) {
    Ospf& ospf = *world.device(dev).l3->ospf;
    // A Hello out of turn starts an interface's timed ones, so it does not
    // send a second one within the same second.
    ospf.hello_due.try_emplace(iface,
                               later_by(world.clock, hello_period(world.device(dev).l3->ifaces[iface])));
    send_hello(world, dev, iface, *id);
  }
}

void ospf_hello_timer(World& world, DeviceKey dev) {
  // Re-armed first, so the chain survives whatever the sending does. A
  // one-second beat serves every interval, 0 and 1 s included.
  world.schedule_device_timer(dev, timer::OspfHello{}, kSecond);
  if (!ospf_of(world, dev)) return;
  const auto id = ospf_router_id(world, dev);
  if (!id) return;
  for (std::size_t iface : ospf_interface_positions(world, dev)) {
    const uint64_t period = hello_period(world.device(dev).l3->ifaces[iface]);
    Ospf& ospf = *world.device(dev).l3->ospf;
    auto [due, fresh] = ospf.hello_due.try_emplace(iface, world.clock);
    // A shortened interval takes effect at once rather than after the old one.
    const uint64_t next = later_by(world.clock, period);
    if (due->second > next) due->second = next;
    if (due->second > world.clock) continue;
    due->second = next;
    send_hello(world, dev, iface, *id);
  }
}

void ospf_send_packet(World& world, DeviceKey dev, std::size_t iface, Ipv4Addr dst, OspfBody body) {
  const auto id = ospf_router_id(world, dev);
  const L3If* i = ip_interface(world, dev, iface);
  if (!id || !i || !i->v4) return;
  Ipv4Packet packet;
  packet.src = i->v4->addr;
  packet.dst = dst;
  packet.ttl = 1;
  packet.id = 0;
  packet.payload = OspfPacket{*id, ospf_interface_area(world, dev, iface).value_or(0), std::move(body)};
  output_ipv4(world, dev, iface, dst, std::move(packet));
}

void ospf_packet_received(World& world, DeviceKey dev, std::size_t iface, Ipv4Addr src,
                          const OspfPacket& packet) {
  const Device* d = world.devices.get(dev);
  if (!d || !d->l3 || !d->l3->ospf || iface >= d->l3->ifaces.size()) {
    world.note_in_outcome(3, "OSPF is not running on this device.");
    return;
  }
  const auto area = ospf_interface_area(world, dev, iface);
  if (!area) {
    world.note_in_outcome(3, "OSPF is not enabled on this interface.");
    return;
  }
  if (ospf_interface_passive(world, dev, d->l3->ifaces[iface].name)) {
    world.note_in_outcome(3, "Passive interface: OSPF packets ignored.");
    return;
  }
  if (packet.area != *area) {
    world.note_in_outcome_owned(3, "OSPF area mismatch (received area " + std::to_string(packet.area) +
                                       ", interface area " + std::to_string(*area) + ").");
    return;
  }
  if (world.current_record) world.current_record->outcome = outcome::Processed{};
  switch (packet.body.index()) {
    case 0:
      hello_received(world, dev, iface, src, packet, std::get<OspfHello>(packet.body));
      return;
    case 1:
      dbd_received(world, dev, iface, packet.router_id,
                   std::get<OspfDbDescription>(packet.body).headers.size());
      return;
    case 2:
      ospf_ls_update_received(world, dev, iface, packet.router_id, std::get<OspfLsUpdate>(packet.body));
      return;
    default:
      return;
  }
}

void ospf_elect_dr(World& world, DeviceKey dev, std::size_t iface) {
  if (on_serial_link(world, dev, iface)) return;
  const auto id = ospf_router_id(world, dev);
  IpStack& ip = *world.device(dev).l3;
  if (!id || iface >= ip.ifaces.size() || !ip.ifaces[iface].v4) return;
  Ospf& ospf = *ip.ospf;
  const L3If& i = ip.ifaces[iface];
  const auto stored = dr_bdr_of(ospf, iface);

  thread_local std::vector<DrCandidate> all;
  all.clear();
  for (const OspfNeighbor& n : ospf.neighbors) {
    if (n.iface != iface || n.state == OspfNeighborState::Init || n.priority == 0) continue;
    all.push_back(DrCandidate{n.addr, n.router_id, n.priority, n.dr, n.bdr});
  }
  if (i.ospf.priority != 0)
    all.push_back(DrCandidate{i.v4->addr, *id, i.ospf.priority, stored.first, stored.second});
  // A passive interface hears no Hellos, so there is nobody to wait for.
  const bool passive = interface_passive(ospf.passive, ospf.passive_default, i.name);
  const auto started = ospf.hello_started.find(iface);
  const uint64_t start = started == ospf.hello_started.end() ? world.clock : started->second;
  const uint64_t waited = world.clock > start ? world.clock - start : 0;
  const DrWait wait = passive || waited >= uint64_t{i.ospf.dead} * kSecond ? DrWait::Over : DrWait::Running;
  ospf.dr_bdr[iface] = elect_dr_bdr(all, i.v4->addr, stored, wait);
}

bool ospf_adjacency_step(World& world, DeviceKey dev, std::size_t iface) {
  IpStack& ip = *world.device(dev).l3;
  if (iface >= ip.ifaces.size()) return false;
  const Ipv4Addr own = own_address(ip, iface);
  const auto [dr, bdr] = dr_bdr_of(*ip.ospf, iface);
  const bool direct = on_serial_link(world, dev, iface) || own == dr || own == bdr;
  std::vector<std::size_t> became_full;
  bool changed = false;
  std::vector<OspfNeighbor>& neighbors = ip.ospf->neighbors;
  for (std::size_t k = 0; k < neighbors.size(); ++k) {
    OspfNeighbor& n = neighbors[k];
    if (n.iface != iface || n.state == OspfNeighborState::Init) continue;
    const bool adjacent = direct || n.addr == dr || n.addr == bdr;
    if (adjacent && n.state == OspfNeighborState::TwoWay) {
      n.state = OspfNeighborState::Full;
      became_full.push_back(k);
      changed = true;
    } else if (!adjacent && n.state == OspfNeighborState::Full) {
      n.state = OspfNeighborState::TwoWay;
      n.dbd_seen = false;
      changed = true;
    }
  }
  for (std::size_t k : became_full) {
    const Ospf* ospf = ospf_of(world, dev);
    if (!ospf || k >= ospf->neighbors.size()) break;
    const OspfNeighbor n = ospf->neighbors[k];
    world.note_out_owned(3, "OSPF adjacency with " + n.router_id.to_text() + " is FULL: exchange databases.");
    ospf_build_lsas(world, dev);
    ospf_exchange_database(world, dev, iface, n.addr);
  }
  if (changed) {
    ospf_build_lsas(world, dev);
    ospf_run_spf(world, dev);
  }
  return changed;
}

void ospf_tick(World& world, DeviceKey dev) {
  world.schedule_device_timer(dev, timer::OspfTick{}, kSecond);
  if (!ospf_of(world, dev)) return;
  // The router's LSAs and its SPF run cover every interface, so they are
  // brought up to date once for all the elections of this tick: a router
  // whose thousands of interfaces all elect in one tick does not rebuild
  // them once per interface.
  bool elected_anew = false;
  for (std::size_t iface : ospf_interface_positions(world, dev)) {
    const Election old = election_of(*ospf_of(world, dev), iface);
    ospf_elect_dr(world, dev, iface);
    const Election now = election_of(*ospf_of(world, dev), iface);
    if (old == now) continue;
    ospf_adjacency_step(world, dev, iface);
    elected_anew = true;
  }
  if (elected_anew) {
    ospf_build_lsas(world, dev);
    ospf_run_spf(world, dev);
  }
  Ospf& ospf = *ospf_of(world, dev);
  const uint64_t now = world.clock;
  const std::size_t before = ospf.neighbors.size();
  std::erase_if(ospf.neighbors, [&](const OspfNeighbor& n) {
    const uint64_t silent = now > n.last_heard ? now - n.last_heard : 0;
    return silent >= uint64_t{n.dead_interval} * kSecond;
  });
  if (ospf.neighbors.size() == before) return;
  std::vector<std::size_t> elected;
  for (const auto& [iface, entry] : ospf.dr_bdr) elected.push_back(iface);
  // A DR or BDR that died hands its part on now, and whoever takes it up
  // (or sees it taken) forms the adjacencies that part needs at once rather
  // than at the next Hello.
  for (std::size_t iface : elected) {
    const Election old = election_of(*ospf_of(world, dev), iface);
    ospf_elect_dr(world, dev, iface);
    if (election_of(*ospf_of(world, dev), iface) != old) ospf_adjacency_step(world, dev, iface);
  }
  ospf_build_lsas(world, dev);
  ospf_run_spf(world, dev);
}

void ospf_refresh(World& world, DeviceKey dev) {
  Ospf* ospf = ospf_of(world, dev);
  if (!ospf) return;
  const std::vector<std::size_t> up = ospf_interface_positions(world, dev);
  const IpStack& ip = *world.device(dev).l3;
  // An interface that went down, left the process or turned passive starts
  // afresh when it comes back: no neighbours, no DR, and the full wait
  // before it elects one. One that is back and has not sent its first Hello
  // yet drops what it elected while passive.
  const auto gone = [&](std::size_t iface) {
    return !std::binary_search(up.begin(), up.end(), iface) ||
           interface_passive(ospf->passive, ospf->passive_default, ip.ifaces[iface].name);
  };
  const auto fresh = [&](std::size_t iface) { return gone(iface) || !ospf->hello_started.contains(iface); };
  std::erase_if(ospf->neighbors, [&](const OspfNeighbor& n) { return gone(n.iface); });
  std::erase_if(ospf->dr_bdr, [&](const auto& e) { return fresh(e.first); });
  std::erase_if(ospf->hello_started, [&](const auto& e) { return gone(e.first); });
  std::erase_if(ospf->hello_due, [&](const auto& e) { return gone(e.first); });
  ospf_build_lsas(world, dev);
  ospf_run_spf(world, dev);
  ospf_send_hellos(world, dev);
}

void ospf_reset_runtime(Ospf& ospf) {
  ospf.neighbors.clear();
  ospf.dr_bdr.clear();
  ospf.hello_started.clear();
  ospf.chosen_router_id.reset();
  ospf.seq_count = 0;
  ospf.spf_runs = 0;
  ospf.lsdb.clear();
  ospf.lsa_installed.clear();
  ospf.hello_due.clear();
  ospf.spf_due.reset();
}

std::string ospf_area_text(const IpStack& stack, uint32_t area) {
  if (stack.ospf_dotted_areas.contains(area)) return Ipv4Addr{area}.to_text();
  return std::to_string(area);
}

std::string ospf_area_label(std::string_view text, bool backbone) {
  if (backbone) return "BACKBONE(" + std::string(text) + ")";
  return std::string(text);
}

uint16_t ospf_default_dead(uint16_t hello) {
  return static_cast<uint16_t>(std::min<uint32_t>(uint32_t{hello} * 4, 0xFFFF));
}

}  // namespace qmx
