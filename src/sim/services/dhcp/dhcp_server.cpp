#include "sim/services/dhcp/dhcp_server.h"

#include <algorithm>
#include <string>

#include "base/saturating.h"
#include "sim/hooks.h"
#include "sim/ipv4/ip_interface.h"
#include "sim/kernel/world.h"
#include "sim/services/applications/udp_service.h"

namespace qmx {

namespace {

// How a client's message reached the server: broadcast on its link (or
// through a relay), or sent to one of the server's addresses.
enum class Arrival : uint8_t { Broadcast, Unicast };

constexpr uint64_t kOfferHold = 60'000'000;         // 60 s
constexpr uint64_t kBindingTime = 86'400'000'000;   // one day
constexpr uint32_t kLeaseSecs = 86'400;
// How long the server waits for an answer to its probe before it offers the
// address, so a client waits half a second longer: two echoes a quarter of a
// second apart, since a router drops the first while it resolves the address
// (the emulated software's "ip dhcp ping packets" and "ip dhcp ping timeout"
// are 2 and 500 ms).
constexpr uint64_t kProbeWait = 500'000;
constexpr uint64_t kProbeSpacing = kProbeWait / 2;

std::string op_name(DhcpOp op) { return std::string(kDhcpOpNames[static_cast<std::size_t>(op)]); }

bool is_ios_box(DeviceKind k) {
  return k == DeviceKind::Switch || k == DeviceKind::L3Switch || k == DeviceKind::Router;
}

const DhcpPool* pool_for(const Services& s, Ipv4Addr subnet) {
  for (const DhcpPool& p : s.dhcp_pools)
    if (p.network && p.network->contains(subnet)) return &p;
  for (const DhcpPool& p : s.dhcp_pools)
    if (p.start && !p.network) return &p;
  return nullptr;
}

// First and last address a pool hands out, as 64-bit numbers so that an
// empty range (first above last) needs no special value.
std::pair<uint64_t, uint64_t> pool_range(const DhcpPool& pool) {
  if (pool.start) {
    const uint64_t first = pool.start->value;
    const uint64_t users = pool.max_users ? std::max<uint64_t>(*pool.max_users, 1) : 256;
    uint64_t last = std::min<uint64_t>(first + users - 1, 0xFFFF'FFFFull);
    if (pool.network) last = std::min<uint64_t>(last, uint64_t{pool.network->broadcast().value} - 1);
    return {first, last};
  }
  if (pool.network)
    return {uint64_t{pool.network->network().value} + 1, uint64_t{pool.network->broadcast().value} - 1};
  return {1, 0};
}

bool serves(const Device& d) {
  if (is_ios_box(d.kind) && d.ios.no_service_dhcp) return false;
  return !d.services.dhcp_pools.empty() && (is_ios_box(d.kind) || d.services.dhcp_on);
}

const DhcpPool* pool_named(const Services& s, std::string_view name) {
  for (const DhcpPool& p : s.dhcp_pools)
    if (p.name == name) return &p;
  return nullptr;
}

bool is_excluded(const Services& s, Ipv4Addr a) {
  return std::any_of(s.dhcp_excluded.begin(), s.dhcp_excluded.end(),
                     [&](const auto& r) { return r.first <= a && a <= r.second; });
}

// Whether the pool hands out `a` now: inside its range (and so inside its
// network) and excluded by no range. A lease the learner's later narrowing,
// renumbering or exclusion left outside is no longer the pool's to give.
bool pool_holds(const Services& s, const DhcpPool& pool, Ipv4Addr a) {
  const auto [first, last] = pool_range(pool);
  return first <= a.value && a.value <= last && !is_excluded(s, a);
}

bool is_own_address(const Device& d, Ipv4Addr a) {
  if (!d.l3) return false;
  return std::any_of(d.l3->ifaces.begin(), d.l3->ifaces.end(),
                     [&](const L3If& i) { return i.v4 && i.v4->addr == a; });
}

// The client's Discover of this transaction is still waiting for its probe.
bool probing(const World& world, DeviceKey dev, const MacAddr& mac, uint32_t xid) {
  bool found = false;
  world.jobs.for_each([&](JobKey, const Job& j) {
    if (found || j.device != dev) return;
    const auto* app = std::get_if<job::App>(&j.kind);
    const auto* probe = app ? std::get_if<DhcpProbeJob>(&app->app) : nullptr;
    found = probe && probe->request.client_mac == mac && probe->request.xid == xid;
  });
  return found;
}

// The probe's echo identifier, from the client's transaction so that
// probing draws nothing from the world's random stream.
uint16_t probe_id(uint32_t xid) { return static_cast<uint16_t>(xid ^ (xid >> 16)); }

void send_probe(World& world, DeviceKey dev, Ipv4Addr server, Ipv4Addr address, uint16_t id, uint16_t seq) {
  IpStack& ip = *world.device(dev).l3;
  ip.next_id = static_cast<uint16_t>(ip.next_id + 1);
  Ipv4Packet packet{server, address, static_cast<uint8_t>(ip.host ? 128 : 255), ip.next_id,
                    IcmpMessage{IcmpEchoRequest{id, seq, 32}}};
  (void)send_ipv4(world, dev, std::move(packet));
}

// The client's offer of `address` is already held in the leases, so that
// the next Discover probes another address meanwhile.
void start_probe(World& world, DeviceKey dev, std::size_t iface, Ipv4Addr server, const DhcpMessage& m,
                 const std::string& pool, Ipv4Addr address) {
  const uint16_t id = probe_id(m.xid);
  const JobKey key = world.insert_job(
      Job{{}, job::App::of(DhcpProbeJob{m, iface, server, pool, address, id}), dev, 0, false});
  send_probe(world, dev, server, address, id, 1);
  world.schedule_job_step(key, kProbeSpacing);
}

// The address whose subnet chooses the pool: the relay's, else, for a
// renewal sent straight to this server from a subnet of its own, the
// client's, else the receiving interface's, the client's link.
Ipv4Addr client_subnet(const World& world, DeviceKey dev, std::size_t iface, Ipv4Addr server,
                       const DhcpMessage& m, Arrival arrival) {
  if (m.giaddr != Ipv4Addr{}) return m.giaddr;
  if (arrival == Arrival::Unicast && m.ciaddr != Ipv4Addr{}) {
    const L3If* in = ip_interface(world, dev, iface);
    if (in && in->v4 && !in->v4->contains(m.ciaddr)) return m.ciaddr;
  }
  return server;
}

void serve(World& world, DeviceKey dev, std::size_t iface, Ipv4Addr server, const DhcpMessage& m, Arrival arrival) {
  Services& s = world.device(dev).services;
  const Ipv4Addr subnet = client_subnet(world, dev, iface, server, m, arrival);
  const DhcpPool* found = pool_for(s, subnet);
  if (!found) {
    world.note_in_outcome_owned(7, "No DHCP pool for subnet of " + subnet.to_text() + ".");
    return;
  }
  const DhcpPool pool = *found;
  const MacAddr mac = m.client_mac;
  auto same_client_offer = [&](const Lease& l) { return l.mac == mac && !l.bound; };
  switch (m.op) {
    case DhcpOp::Discover: {
      // The same transaction again, a copy through a second relay agent of
      // the client's subnet or a retry whose Offer was lost, is answered as
      // the first was: its offer stands, and a probe under way is not begun
      // again.
      const auto same = std::find_if(s.leases.begin(), s.leases.end(), [&](const Lease& l) {
        return l.mac == mac && !l.bound && l.xid == m.xid && l.pool == pool.name && pool_holds(s, pool, l.ip);
      });
      if (same != s.leases.end()) {
        const Ipv4Addr held = same->ip;
        if (probing(world, dev, mac, m.xid)) {
          world.note_in_outcome_owned(7, "DHCP Discover from " + format_mac(mac) +
                                             " repeats a transaction whose offer of " + held.to_text() +
                                             " waits for its probe; nothing more to send.");
          return;
        }
        world.note_in_owned(7, "DHCP Discover from " + format_mac(mac) + " repeats its transaction; offer " +
                                   held.to_text() + " from pool " + pool.name + " again.");
        dhcp_server_reply(world, dev, iface, server, m, DhcpOp::Offer, held, pool);
        return;
      }
      const auto address = choose_dhcp_address(world, dev, pool, mac, server, m.requested_ip);
      if (!address) {
        world.note_in_outcome_owned(7, "DHCP pool " + pool.name + " has no free addresses.");
        return;
      }
      // A bound client asking again is offered its own binding at once: a
      // second lease of the same address would make the Request bind it
      // twice, and the host that would answer a probe is the client.
      const bool bound = std::any_of(s.leases.begin(), s.leases.end(), [&](const Lease& l) {
        return l.mac == mac && l.ip == *address && l.bound;
      });
      if (bound) {
        world.note_in_owned(7, "DHCP Discover from " + format_mac(mac) + "; offer " + address->to_text() +
                                   " from pool " + pool.name + ".");
        std::erase_if(s.leases, same_client_offer);
        dhcp_server_reply(world, dev, iface, server, m, DhcpOp::Offer, *address, pool);
        return;
      }
      world.note_in_owned(7, "DHCP Discover from " + format_mac(mac) + "; probe " + address->to_text() +
                                 " of pool " + pool.name + " with an echo before offering it.");
      std::erase_if(s.leases, same_client_offer);
      s.leases.push_back(Lease{*address, mac, pool.name, later_by(world.clock, kOfferHold), false, m.xid});
      start_probe(world, dev, iface, server, m, pool.name, *address);
      return;
    }
    case DhcpOp::Request: {
      const Ipv4Addr requested = m.requested_ip.value_or(m.ciaddr);
      // The identifier names this server whichever of its interfaces it
      // came from: the copy a second relay agent brings arrives elsewhere.
      if (m.server_id && !is_own_address(world.device(dev), *m.server_id)) {
        std::erase_if(s.leases, same_client_offer);
        world.note_in_outcome(7, "DHCP Request for another server; withdrawn offer.");
        return;
      }
      // An address the pool no longer hands out (narrowed, renumbered or
      // excluded since) is refused, so the client starts over and gets one
      // that works on its subnet.
      if (!pool_holds(s, pool, requested)) {
        std::erase_if(s.leases, [&](const Lease& l) { return l.mac == mac && l.ip == requested; });
        world.note_in_owned(7, "DHCP Request for " + requested.to_text() + ", which pool " + pool.name +
                                   " does not hand out: NAK.");
        dhcp_server_reply(world, dev, iface, server, m, DhcpOp::Nak, Ipv4Addr{}, pool);
        return;
      }
      bool matched = false;
      for (Lease& l : s.leases) {
        if (l.mac != mac || l.ip != requested) continue;
        l.bound = true;
        l.expires = later_by(world.clock, kBindingTime);
        l.xid = 0;
        matched = true;
      }
      if (!matched) {
        world.note_in_owned(7, "DHCP Request for " + requested.to_text() + " has no matching offer: NAK.");
        dhcp_server_reply(world, dev, iface, server, m, DhcpOp::Nak, Ipv4Addr{}, pool);
        return;
      }
      world.note_in_owned(7, "DHCP Request for " + requested.to_text() + ": acknowledge.");
      dhcp_server_reply(world, dev, iface, server, m, DhcpOp::Ack, requested, pool);
      return;
    }
    default:
      return;
  }
}

}  // namespace

std::vector<Ipv4Addr> interface_addresses(const Device& device) {
  std::vector<Ipv4Addr> out;
  if (!device.l3) return out;
  for (const L3If& i : device.l3->ifaces)
    if (i.v4) out.push_back(i.v4->addr);
  return out;
}

std::optional<Ipv4Addr> choose_dhcp_address(const World& world, DeviceKey dev, const DhcpPool& pool,
                                            const MacAddr& mac, Ipv4Addr server, std::optional<Ipv4Addr> requested) {
  const Device& d = world.device(dev);
  const Services& s = d.services;
  for (const Lease& l : s.leases)
    if (l.mac == mac && l.pool == pool.name && pool_holds(s, pool, l.ip)) return l.ip;
  const auto [first, last] = pool_range(pool);
  const std::vector<Ipv4Addr> own = interface_addresses(d);
  auto taken = [&](Ipv4Addr a) {
    if (a == server || (pool.default_router && a == *pool.default_router)) return true;
    if (std::find(own.begin(), own.end(), a) != own.end()) return true;
    return std::any_of(s.leases.begin(), s.leases.end(), [&](const Lease& l) { return l.ip == a; });
  };
  if (requested && pool_holds(s, pool, *requested) && !taken(*requested)) return requested;
  // An excluded range is stepped over whole, so a pool covered by a wide
  // exclusion is searched in a few steps, not one per address.
  uint64_t a = first;
  while (a <= last) {
    const Ipv4Addr addr{static_cast<uint32_t>(a)};
    const auto excluded = std::find_if(s.dhcp_excluded.begin(), s.dhcp_excluded.end(), [&](const auto& r) {
      return r.first <= addr && addr <= r.second;
    });
    if (excluded != s.dhcp_excluded.end()) {
      a = uint64_t{excluded->second.value} + 1;
      continue;
    }
    if (!taken(addr)) return addr;
    ++a;
  }
  return std::nullopt;
}

void dhcp_server_reply(World& world, DeviceKey dev, std::size_t iface, Ipv4Addr server, const DhcpMessage& request,
                       DhcpOp op, Ipv4Addr address, const DhcpPool& pool) {
  DhcpMessage m;
  m.op = op;
  m.xid = request.xid;
  m.client_mac = request.client_mac;
  m.yiaddr = address;
  m.giaddr = request.giaddr;
  m.server_id = server;
  if (op != DhcpOp::Nak) {
    if (pool.network) {
      m.mask = prefix_mask(pool.network->effective_len());
    } else {
      const L3If* i = ip_interface(world, dev, iface);
      m.mask = i && i->v4 ? i->v4->mask() : prefix_mask(24);
    }
    m.router = pool.default_router;
    m.dns = pool.dns;
    m.wlc = pool.wlc;
    m.domain = pool.domain;
    m.lease_secs = kLeaseSecs;
  }
  world.note_out_owned(7, "Send DHCP " + op_name(op) + ".");
  const Ipv4Addr giaddr = request.giaddr;
  if (giaddr != Ipv4Addr{}) {
    send_udp(world, dev, UdpCast::Unicast, iface, server, giaddr, 67, 67, std::move(m));
    return;
  }
  // A client renewing from its address is answered at that address, routed
  // to wherever it is; a Nak is broadcast on the link, which reaches a
  // client whose address no longer fits it (RFC 2131 4.1).
  const Ipv4Addr ciaddr = request.ciaddr;
  if (ciaddr != Ipv4Addr{} && op == DhcpOp::Ack) {
    send_udp(world, dev, UdpCast::Unicast, iface, server, ciaddr, 67, 68, std::move(m));
    return;
  }
  send_udp(world, dev, UdpCast::Broadcast, iface, server, kLimitedBroadcast, 67, 68, std::move(m));
}

void dhcp_probe_step(World& world, JobKey key) {
  const Job* j = world.jobs.get(key);
  if (!j) return;
  const auto* probe = std::get_if<DhcpProbeJob>(&std::get<job::App>(j->kind).app);
  if (!probe) return;
  const DhcpProbeJob p = *probe;
  const DeviceKey dev = j->device;
  const Device* d = world.devices.get(dev);
  if (d && d->powered && d->l3 && !p.second) {
    std::get<DhcpProbeJob>(std::get<job::App>(world.jobs.get(key)->kind).app).second = true;
    send_probe(world, dev, p.server, p.address, p.id, 2);
    world.schedule_job_step(key, kProbeSpacing);
    return;
  }
  world.jobs.remove(key);
  if (!d || !d->powered || !d->l3 || !serves(*d)) return;
  // A newer Discover, a Release or a reload took the held offer away.
  const Services& s = d->services;
  const bool held = std::any_of(s.leases.begin(), s.leases.end(), [&](const Lease& l) {
    return l.mac == p.request.client_mac && l.ip == p.address && !l.bound;
  });
  const DhcpPool* pool = pool_named(s, p.pool);
  const L3If* in = ip_interface(world, dev, p.iface);
  if (!held || !pool || !in || !in->v4 || in->v4->addr != p.server) return;
  const DhcpPool offered = *pool;
  world.note_out_owned(7, "DHCP: nobody answered the probe of " + p.address.to_text() + "; offer it.");
  dhcp_server_reply(world, dev, p.iface, p.server, p.request, DhcpOp::Offer, p.address, offered);
}

void dhcp_probe_answered(World& world, JobKey key) {
  Job* j = world.jobs.get(key);
  if (!j) return;
  auto* probe = std::get_if<DhcpProbeJob>(&std::get<job::App>(j->kind).app);
  if (!probe) return;
  const DhcpProbeJob p = *probe;
  const DeviceKey dev = j->device;
  // The client's held offer becomes the answering host's, known by its MAC
  // when it is on an attached subnet: the address stays out of every pool's
  // choice, and that host is offered it again should it ask.
  const MacAddr holder = arp_lookup(world, dev, p.address).value_or(MacAddr{});
  Services& s = world.device(dev).services;
  for (Lease& l : s.leases)
    if (l.mac == p.request.client_mac && l.ip == p.address && !l.bound) l.mac = holder;
  const DhcpPool* found = pool_named(s, p.pool);
  const auto next =
      found ? choose_dhcp_address(world, dev, *found, p.request.client_mac, p.server) : std::nullopt;
  if (!next) {
    world.note_in_outcome_owned(7, "DHCP: " + p.address.to_text() +
                                       " answered the probe, so it is in use; pool " + p.pool +
                                       " has no free addresses.");
    world.jobs.remove(key);
    return;
  }
  world.note_in_owned(7, "DHCP: " + p.address.to_text() + " answered the probe, so it is in use; probe " +
                             next->to_text() + ".");
  s.leases.push_back(
      Lease{*next, p.request.client_mac, p.pool, later_by(world.clock, kOfferHold), false, p.request.xid});
  DhcpProbeJob& now = std::get<DhcpProbeJob>(std::get<job::App>(world.jobs.get(key)->kind).app);
  now.address = *next;
  now.second = false;
  send_probe(world, dev, p.server, *next, p.id, 1);
  world.schedule_job_step(key, kProbeSpacing);
}

void drop_stray_dhcp_leases(Services& s) {
  std::erase_if(s.leases, [&](const Lease& l) {
    // A deleted pool takes its bindings with it: its clients keep their
    // addresses until they ask again, and a pool of their subnet then
    // leases them afresh, once each.
    const DhcpPool* pool = pool_named(s, l.pool);
    if (!pool) return true;
    // A pool without network or start is still being written: it serves
    // nobody and takes nothing away.
    return (pool->network || pool->start) && !pool_holds(s, *pool, l.ip);
  });
}

std::vector<Lease> dhcp_binding_rows(const std::vector<Lease>& leases) {
  std::vector<Lease> out;
  for (const Lease& l : leases)
    if (l.bound) out.push_back(l);
  return out;
}

void dhcp_server_received(World& world, DeviceKey dev, std::size_t iface, const Ipv4Packet& packet,
                          const UdpDatagram& datagram) {
  const auto* msg = std::get_if<DhcpMessage>(&datagram.payload);
  if (!msg) return;
  const DhcpMessage& m = *msg;
  const Device& d = world.device(dev);
  if (is_ios_box(d.kind) && d.ios.no_service_dhcp) {
    world.note_in_outcome(7, "The DHCP service is off (no service dhcp): no server or relay agent.");
    return;
  }
  const IpStack& ip = *d.l3;
  if (m.op == DhcpOp::Offer || m.op == DhcpOp::Ack || m.op == DhcpOp::Nak) {
    for (std::size_t i = 0; i < ip.ifaces.size(); ++i) {
      if (!ip.ifaces[i].v4 || ip.ifaces[i].v4->addr != m.giaddr) continue;
      world.note_out_owned(7, "DHCP relay: broadcast the " + op_name(m.op) + " to the client subnet.");
      if (world.current_record) world.current_record->outcome = outcome::Forwarded{};
      send_udp(world, dev, UdpCast::Broadcast, i, m.giaddr, kLimitedBroadcast, 67, 68, m);
      return;
    }
    world.note_in_outcome(7, "DHCP reply for an unknown relay address.");
    return;
  }
  const L3If* in = ip_interface(world, dev, iface);
  if (in && !in->helpers.empty() && packet.dst == kLimitedBroadcast && m.giaddr == Ipv4Addr{}) {
    if (!in->v4) return;
    const Ipv4Addr relay = in->v4->addr;
    const std::vector<Ipv4Addr> helpers = in->helpers;
    world.note_out_owned(7, "DHCP relay: forward the " + op_name(m.op) +
                                " to helper address(es) as unicast, setting GIADDR " + relay.to_text() + ".");
    DhcpMessage relayed = m;
    relayed.giaddr = relay;
    for (const Ipv4Addr& helper : helpers)
      send_udp(world, dev, UdpCast::Unicast, iface, relay, helper, 67, 67, relayed);
    if (world.current_record) world.current_record->outcome = outcome::Forwarded{};
    return;
  }
  if (!serves(d)) {
    world.note_in_outcome(7, "No DHCP server on this device.");
    return;
  }
  if (!in || !in->v4) {
    world.note_in_outcome(7, "DHCP server interface has no address.");
    return;
  }
  drop_stray_dhcp_leases(world.device(dev).services);
  if (m.op == DhcpOp::Release) {
    // A Release frees the client whatever pool its address came from: a
    // relayed client's Release carries no relay address to choose a pool by.
    world.note_in(7, "DHCP Release: free the lease.");
    std::erase_if(world.device(dev).services.leases, [&](const Lease& l) { return l.mac == m.client_mac; });
    return;
  }
  serve(world, dev, iface, in->v4->addr, m, packet.dst == kLimitedBroadcast ? Arrival::Broadcast : Arrival::Unicast);
}

}  // namespace qmx
