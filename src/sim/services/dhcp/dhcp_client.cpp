#include "sim/services/dhcp/dhcp_client.h"

#include <algorithm>
#include <bit>
#include <string>

#include "sim/devices/device_kind.h"
#include "sim/hooks.h"
#include "sim/ipv4/ip_config_summary.h"
#include "sim/ipv4/ip_interface.h"
#include "sim/ipv4/ip_output.h"
#include "sim/ipv4/route_table.h"
#include "sim/kernel/world.h"
#include "sim/services/applications/udp_service.h"

namespace qmx {

namespace {

constexpr uint64_t kRetryDelay = 3'000'000;
// A client that fell back to its link-local address asks again every 30 s,
// keeping that address meanwhile, so a server that becomes reachable later (a
// switch port past listening and learning, a pool configured afterwards, a
// reopened lab) still gives it an address without anyone typing "/renew".
// The exchange keeps its transaction identifier, so the background asking
// draws nothing from the world's random stream.
constexpr uint64_t kFallbackRetryDelay = 30'000'000;
// Clients that gave up together (a lab opened, a switch that came up late)
// would otherwise ask on one beat for ever: each takes its own place in a
// 10 s window around the first round, derived from its MAC address, so a
// run is the same every time and nothing more is saved.
constexpr uint64_t kRoundSpread = 10'000'000;
// A client whose interface cannot pass traffic when it would start (a VLAN
// interface before a port of its VLAN forwards, a subinterface without its
// encapsulation) looks again every second and starts once it can.
constexpr uint64_t kInterfaceWait = 1'000'000;
// How long the client listens after the ARP probe of a link-local address
// before it takes it; a neighbour on the link answers in well under that.
constexpr uint64_t kClaimWait = 500'000;
// Candidates found taken before the client takes one unprobed, so that a
// link that answers every probe cannot keep it without an address.
constexpr uint8_t kMostConflicts = 10;
constexpr MacAddr kAllOnes{{0xff, 0xff, 0xff, 0xff, 0xff, 0xff}};
constexpr uint64_t kPollDelay = 500'000;
constexpr uint8_t kMaxPolls = 40;
// The Requests of a renewal before the client gives up and keeps its
// address, 3 s apart: the renewal ends 12 s after it began, as an exchange
// that no server answers does.
constexpr uint8_t kRenewalRequests = 4;

uint64_t mixed(uint64_t x) {
  x += 0x9e37'79b9'7f4a'7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58'476d'1ce4'e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d0'49bb'1331'11ebull;
  return x ^ (x >> 31);
}

uint64_t mac_value(const MacAddr& mac) {
  uint64_t v = 0;
  for (uint8_t b : mac.bytes) v = (v << 8) | b;
  return v;
}

// When the first background round follows the fall-back: 30 s on average,
// each client at its own place in the spread.
uint64_t first_round_delay(const MacAddr& mac) {
  const uint64_t place = mixed(mac_value(mac)) % (kRoundSpread / 1000) * 1000;
  return kFallbackRetryDelay - kRoundSpread / 2 + place;
}

// The link-local candidate number `attempt` of an interface: drawn from the
// whole MAC address over 169.254.1.0 to 169.254.254.255, the range a host
// may take, so two hosts of one link rarely start from the same one.
Ipv4Addr link_local_candidate(const MacAddr& mac, uint8_t attempt) {
  const uint64_t h = mixed(mac_value(mac) ^ (uint64_t{attempt} << 48));
  const auto third = static_cast<uint8_t>(1 + (h >> 8) % 254);
  return Ipv4Addr::from_octets(169, 254, third, static_cast<uint8_t>(h & 0xff));
}

// The devices whose interface takes a link-local address when no server
// answers; a router, switch or firewall interface configured for DHCP does
// not.
bool takes_link_local(DeviceKind kind) {
  switch (kind) {
    case DeviceKind::Router:
    case DeviceKind::Switch:
    case DeviceKind::L3Switch:
    case DeviceKind::Firewall:
      return false;
    default:
      return true;
  }
}

bool exchanging(const DhcpClient& c) {
  return c.state == DhcpState::Selecting || c.state == DhcpState::Requesting;
}

// Hosts, and devices that do not route, take a gateway and DNS server from
// the server; routers take a default route instead.
bool takes_gateway(const Device& d) { return is_host_kind(d.kind) || !d.l3->ip_routing; }

// A router's or switch's default route or gateway from its lease is used
// while the lease lasts but is not its configuration: the running
// configuration, "write memory" and a reload never see it.
bool keeps_lease_apart(const Device& d) {
  return d.kind == DeviceKind::Router || d.kind == DeviceKind::Switch || d.kind == DeviceKind::L3Switch;
}

uint8_t prefix_from_mask(std::optional<Ipv4Addr> mask) {
  if (!mask) return 24;
  const uint32_t v = mask->value;
  const int ones = std::countl_one(v);
  // Contiguous: nothing but zeros after the leading ones.
  if (ones < 32 && (v << ones) != 0) return 24;
  return static_cast<uint8_t>(ones);
}

DhcpMessage client_message(DhcpOp op, uint32_t xid, const MacAddr& mac) {
  DhcpMessage m;
  m.op = op;
  m.xid = xid;
  m.client_mac = mac;
  return m;
}

// A message of the client's current exchange asking for the address it
// held, if any (a server may hand it out again when it is free), broadcast
// out of the client's interface.
void broadcast_asking(World& world, DeviceKey dev, DhcpOp op) {
  const IpStack& ip = *world.device(dev).l3;
  const DhcpClient& c = ip.dhcp_client;
  DhcpMessage m = client_message(op, c.xid, ip.ifaces[c.iface].mac);
  m.requested_ip = c.previous;
  send_udp(world, dev, UdpCast::Broadcast, c.iface, Ipv4Addr{}, kLimitedBroadcast, 68, 67, std::move(m));
}

// The Discover of the client's current exchange, out of its interface.
void broadcast_discover(World& world, DeviceKey dev) {
  world.note_out(7, "DHCP client: broadcast a Discover.");
  broadcast_asking(world, dev, DhcpOp::Discover);
}

// A client that restarted with an address from a server asks that server
// for it straight away (RFC 2131 INIT-REBOOT): a Request without server
// identifier, which the server that holds its binding acknowledges. No
// answer falls back to a Discover with the retry; a Nak starts over.
void request_previous(World& world, DeviceKey dev) {
  const DhcpClient& c = world.device(dev).l3->dhcp_client;
  const uint32_t xid = c.xid;
  world.note_out_owned(7, "DHCP client: broadcast a Request for " + c.previous->to_text() +
                              ", the address it held before.");
  broadcast_asking(world, dev, DhcpOp::Request);
  world.schedule_device_timer(dev, timer::DhcpRetry{xid}, kRetryDelay);
}

// One background exchange of a client on its link-local address. The state
// stays Failed and the address stays until an Ack replaces them, so the host
// shows and uses what it has while nobody answers; the Offer of this round is
// the one the client takes (see the Offer and Ack handling).
void fallback_round(World& world, DeviceKey dev) {
  DhcpClient& c = world.device(dev).l3->dhcp_client;
  const uint32_t xid = c.xid;
  c.offer.reset();
  // An interface that cannot pass traffic now (a shut subinterface or VLAN
  // interface) sends nothing, but keeps its turn for when it can again.
  if (ip_interface_is_up(world, dev, c.iface)) broadcast_discover(world, dev);
  world.schedule_device_timer(dev, timer::DhcpRetry{xid}, kFallbackRetryDelay);
}

bool renewing(const DhcpClient& c) { return c.state == DhcpState::Bound && c.renewing > 0; }

// A fallen-back client takes the first Offer of a round and the Ack to the
// Request that Offer made; a renewing one the Ack that extends its lease.
bool taking_offer(const DhcpClient& c) {
  return c.state == DhcpState::Selecting || (c.state == DhcpState::Failed && !c.offer);
}
bool awaiting_ack(const DhcpClient& c) {
  return c.state == DhcpState::Requesting || (c.state == DhcpState::Failed && c.offer) || renewing(c);
}

// One Request of a renewal (RFC 2131 RENEWING, then REBINDING), from the
// address the client holds and names in `ciaddr`: the first goes to the
// server that bound it, routed like any unicast, the later ones are
// broadcast, so that any server of the subnet, or the relay that brought the
// lease, may answer; a server that no longer hands the address out refuses
// it. Each arms the retry.
void send_renewal(World& world, DeviceKey dev) {
  const IpStack& ip = *world.device(dev).l3;
  const DhcpClient& c = ip.dhcp_client;
  const L3If& iface = ip.ifaces[c.iface];
  const Ipv4Addr held = iface.v4->addr;
  const uint32_t xid = c.xid;
  const std::size_t at = c.iface;
  const std::optional<Ipv4Addr> server = c.renewing == 1 ? c.server : std::nullopt;
  DhcpMessage m = client_message(DhcpOp::Request, xid, iface.mac);
  m.ciaddr = held;
  if (server) {
    world.note_out_owned(7, "DHCP client: ask server " + server->to_text() + " to renew the lease of " +
                                held.to_text() + ".");
    send_udp(world, dev, UdpCast::Unicast, at, held, *server, 68, 67, std::move(m));
  } else {
    world.note_out_owned(7, "DHCP client: broadcast a Request to renew the lease of " + held.to_text() + ".");
    send_udp(world, dev, UdpCast::Broadcast, at, held, kLimitedBroadcast, 68, 67, std::move(m));
  }
  world.schedule_device_timer(dev, timer::DhcpRetry{xid}, kRetryDelay);
}

// The retry of a renewal: the next Request, or, after the last, the end of
// the renewal with the address kept as it is.
void renewal_retry(World& world, DeviceKey dev) {
  IpStack& ip = *world.device(dev).l3;
  DhcpClient& c = ip.dhcp_client;
  if (ip.ifaces[c.iface].v4 && c.renewing < kRenewalRequests) {
    c.renewing += 1;
    send_renewal(world, dev);
    return;
  }
  c.renewing = 0;
  c.renewal_unanswered = true;
}

// Asks the link whether anyone holds the candidate the client means to take:
// an ARP request from 0.0.0.0, which a holder answers and a host probing the
// same address hears.
void probe_link_local(World& world, DeviceKey dev) {
  const IpStack& ip = *world.device(dev).l3;
  const DhcpClient& c = ip.dhcp_client;
  const Ipv4Addr candidate = *c.claiming;
  const uint32_t xid = c.xid;
  const std::size_t iface = c.iface;
  const MacAddr mac = ip.ifaces[iface].mac;
  world.note_out_owned(7, "DHCP client: no server answered; probe the link-local address " +
                              candidate.to_text() + " with ARP.");
  send_frame_on_interface(
      world, dev, iface,
      Frame{kAllOnes, mac, std::nullopt, ArpPacket{ArpOp::Request, mac, Ipv4Addr{}, MacAddr{}, candidate}});
  world.schedule_device_timer(dev, timer::DhcpClaim{xid, candidate}, kClaimWait);
}

// The fall-back: the interface takes the candidate, says so to the link with
// a gratuitous ARP, and the background rounds begin.
void take_link_local(World& world, DeviceKey dev) {
  IpStack& ip = *world.device(dev).l3;
  DhcpClient& c = ip.dhcp_client;
  const Ipv4Addr address = *c.claiming;
  c.claiming.reset();
  c.conflicts = 0;
  c.state = DhcpState::Failed;
  L3If& iface = ip.ifaces[c.iface];
  iface.v4 = Ipv4Cidr::make(address, 16);
  // A host on its link-local address has no lease, so neither the gateway
  // nor the DNS server an earlier lease gave it (one saved with the
  // network, say): it shows and uses only what it has now.
  if (takes_gateway(world.device(dev))) {
    ip.default_gateway.reset();
    ip.dns_server.reset();
  }
  const MacAddr mac = iface.mac;
  const uint32_t xid = c.xid;
  const std::size_t at = c.iface;
  world.note_out_owned(7,
                       "DHCP client: take the link-local address " + address.to_text() + " and announce it.");
  send_frame_on_interface(
      world, dev, at,
      Frame{kAllOnes, mac, std::nullopt, ArpPacket{ArpOp::Request, mac, address, MacAddr{}, address}});
  world.schedule_device_timer(dev, timer::DhcpRetry{xid}, first_round_delay(mac));
}

void finish_dhcp_job(World& world, JobKey key, bool detached) {
  world.finish_job(key);
  if (detached) world.jobs.remove(key);
}

}  // namespace

std::optional<std::size_t> first_dhcp_interface(const World& world, DeviceKey dev) {
  const Device* d = world.devices.get(dev);
  if (!d || !d->l3) return std::nullopt;
  for (std::size_t i = 0; i < d->l3->ifaces.size(); ++i)
    if (d->l3->ifaces[i].dhcp) return i;
  return std::nullopt;
}

void dhcp_client_start(World& world, DeviceKey dev) {
  const auto iface = first_dhcp_interface(world, dev);
  if (!iface) return;
  if (!ip_interface_is_up(world, dev, *iface)) {
    // One look a second for as long as it cannot: a second start while one
    // is waiting adds no second timer.
    Device& d = world.device(dev);
    DhcpClient& c = d.l3->dhcp_client;
    if (!d.powered || c.waiting) return;
    c.waiting = true;
    world.schedule_device_timer(dev, timer::DhcpWait{c.xid}, kInterfaceWait);
    return;
  }
  const uint32_t xid = world.rand_u32();
  IpStack& ip = *world.device(dev).l3;
  const bool had_default = dhcp_learned_router(ip).has_value();
  const std::optional<Ipv4Addr> previous = ip.dhcp_client.previous;
  // Only a client that starts afresh asks for its old address directly; one
  // that was refused or already asking selects among the offers.
  const bool rebooting = previous && ip.dhcp_client.state == DhcpState::Idle;
  ip.ifaces[*iface].v4.reset();
  ip.dhcp_client = DhcpClient{};
  ip.dhcp_client.state = rebooting ? DhcpState::Requesting : DhcpState::Selecting;
  ip.dhcp_client.iface = *iface;
  ip.dhcp_client.xid = xid;
  ip.dhcp_client.previous = previous;
  if (had_default) ospf_follow_table_default(world, dev);
  if (rebooting) {
    request_previous(world, dev);
    return;
  }
  dhcp_send_discover(world, dev);
}

void dhcp_send_discover(World& world, DeviceKey dev) {
  const IpStack& ip = *world.device(dev).l3;
  const DhcpClient& c = ip.dhcp_client;
  if (c.iface >= ip.ifaces.size()) return;
  const uint32_t xid = c.xid;
  broadcast_discover(world, dev);
  world.schedule_device_timer(dev, timer::DhcpRetry{xid}, kRetryDelay);
}

void dhcp_client_retry(World& world, DeviceKey dev, uint32_t xid) {
  Device& d = world.device(dev);
  if (!d.l3) return;
  IpStack& ip = *d.l3;
  DhcpClient& c = ip.dhcp_client;
  const bool waiting = c.state == DhcpState::Selecting || c.state == DhcpState::Requesting;
  if (c.xid != xid || !(waiting || c.state == DhcpState::Failed || renewing(c))) return;
  if (c.iface >= ip.ifaces.size() || !ip.ifaces[c.iface].dhcp) {
    c = DhcpClient{};
    return;
  }
  if (renewing(c)) {
    renewal_retry(world, dev);
    return;
  }
  if (c.state == DhcpState::Failed) {
    fallback_round(world, dev);
    return;
  }
  if (c.tries < 3) {
    c.tries += 1;
    c.state = DhcpState::Selecting;
    dhcp_send_discover(world, dev);
    return;
  }
  if (!takes_link_local(d.kind)) {
    // A router's interface stays unassigned and keeps asking in the
    // background; only hosts fall back to a link-local address.
    c.state = DhcpState::Failed;
    world.note_out(7, "DHCP client: no server answered; the interface stays unassigned.");
    world.schedule_device_timer(dev, timer::DhcpRetry{xid}, first_round_delay(ip.ifaces[c.iface].mac));
    return;
  }
  c.claiming = link_local_candidate(ip.ifaces[c.iface].mac, 0);
  c.conflicts = 0;
  probe_link_local(world, dev);
}

void dhcp_client_wait(World& world, DeviceKey dev, uint32_t xid) {
  Device& d = world.device(dev);
  if (!d.l3) return;
  DhcpClient& c = d.l3->dhcp_client;
  // A start since the timer was armed drew another transaction identifier.
  if (!c.waiting || c.xid != xid) return;
  c.waiting = false;
  dhcp_client_start(world, dev);
}

void dhcp_client_claim(World& world, DeviceKey dev, uint32_t xid, Ipv4Addr candidate) {
  Device& d = world.device(dev);
  if (!d.l3) return;
  IpStack& ip = *d.l3;
  DhcpClient& c = ip.dhcp_client;
  if (c.xid != xid || c.claiming != candidate || !exchanging(c)) return;
  if (c.iface >= ip.ifaces.size() || !ip.ifaces[c.iface].dhcp) {
    c = DhcpClient{};
    return;
  }
  take_link_local(world, dev);
}

void dhcp_client_arp_seen(World& world, DeviceKey dev, std::size_t iface, const ArpPacket& arp) {
  Device& d = world.device(dev);
  if (!d.l3) return;
  IpStack& ip = *d.l3;
  DhcpClient& c = ip.dhcp_client;
  if (!c.claiming || c.iface != iface || iface >= ip.ifaces.size() || !exchanging(c)) return;
  const Ipv4Addr candidate = *c.claiming;
  const MacAddr own = ip.ifaces[iface].mac;
  if (arp.sender_mac == own) return;
  // A neighbour that holds the address says so as sender; one probing it at
  // the same time asks for it from 0.0.0.0.
  const bool held = arp.sender_ip == candidate;
  const bool probed = arp.op == ArpOp::Request && arp.sender_ip == Ipv4Addr{} && arp.target_ip == candidate;
  if (!held && !probed) return;
  world.note_in_owned(7, "DHCP client: " + candidate.to_text() + " is in use on the link; choose another.");
  c.conflicts = static_cast<uint8_t>(c.conflicts + 1);
  c.claiming = link_local_candidate(own, c.conflicts);
  if (c.conflicts > kMostConflicts) {
    take_link_local(world, dev);
    return;
  }
  probe_link_local(world, dev);
}

void dhcp_client_received(World& world, DeviceKey dev, const Ipv4Packet&, const DhcpMessage& m) {
  Device& d = world.device(dev);
  if (!d.l3) return;
  {
    const IpStack& ip = *d.l3;
    const DhcpClient& c = ip.dhcp_client;
    const bool mine = m.xid == c.xid && c.iface < ip.ifaces.size() && m.client_mac == ip.ifaces[c.iface].mac &&
                      ip.ifaces[c.iface].dhcp;
    if (!mine) {
      world.note_in_outcome(7, "DHCP message for another client; ignored.");
      return;
    }
  }
  if (m.op == DhcpOp::Offer && taking_offer(d.l3->dhcp_client)) {
    world.note_in_owned(7, "DHCP Offer of " + m.yiaddr.to_text() + "; request it.");
    DhcpClient& c = d.l3->dhcp_client;
    const Ipv4Addr server = m.server_id.value_or(Ipv4Addr{});
    if (c.state == DhcpState::Selecting) c.state = DhcpState::Requesting;
    c.offer = std::make_pair(m.yiaddr, server);
    DhcpMessage request = client_message(DhcpOp::Request, m.xid, m.client_mac);
    request.server_id = server;
    request.requested_ip = m.yiaddr;
    send_udp(world, dev, UdpCast::Broadcast, c.iface, Ipv4Addr{}, kLimitedBroadcast, 68, 67, std::move(request));
    return;
  }
  if (m.op == DhcpOp::Ack && awaiting_ack(d.l3->dhcp_client)) {
    const uint8_t len = prefix_from_mask(m.mask);
    world.note_in_owned(7, "DHCP Ack: configure " + m.yiaddr.to_text() + "/" + std::to_string(len) + ".");
    if (d.wireless.lap) d.wireless.lap->learned_controller = m.wlc;
    set_learned_dns_server(world, dev, m.dns);
    Device& now = world.device(dev);
    IpStack& ip = *now.l3;
    DhcpClient& c = ip.dhcp_client;
    if (c.iface < ip.ifaces.size()) ip.ifaces[c.iface].v4 = Ipv4Cidr::make(m.yiaddr, len);
    if (keeps_lease_apart(now)) {
      c.router = m.router;
      if (!ip.ip_routing) ip.dns_server = m.dns;
    } else if (takes_gateway(now)) {
      ip.default_gateway = m.router;
      ip.dns_server = m.dns;
    } else if (m.router) {
      const StaticRoute route{Ipv4Cidr::make(Ipv4Addr{}, 0), *m.router, std::nullopt, 254};
      if (std::find(ip.static_routes.begin(), ip.static_routes.end(), route) == ip.static_routes.end())
        ip.static_routes.push_back(route);
    }
    c.state = DhcpState::Bound;
    c.server = m.server_id;
    c.previous.reset();
    c.renewing = 0;
    c.renewal_unanswered = false;
    if (dhcp_learned_router(ip)) ospf_follow_table_default(world, dev);
    return;
  }
  // A bound client has nothing to be refused, unless it is renewing: a
  // second server's Nak to the Request that the first acknowledged is stale.
  if (m.op == DhcpOp::Nak && (d.l3->dhcp_client.state != DhcpState::Bound || renewing(d.l3->dhcp_client))) {
    world.note_in(7, "DHCP Nak: start over.");
    // A background round that is refused ends there: the host keeps its
    // link-local address and asks again at its next turn.
    IpStack& ip = *d.l3;
    DhcpClient& c = ip.dhcp_client;
    if (c.state == DhcpState::Failed) {
      c.offer.reset();
      return;
    }
    // A refused renewal lets the address go; the Discover that follows
    // suggests it, so a server that may hand it out gives it back.
    if (renewing(c) && ip.ifaces[c.iface].v4) c.previous = ip.ifaces[c.iface].v4->addr;
    dhcp_client_start(world, dev);
    return;
  }
  world.note_in_outcome(7, "Unexpected DHCP message; ignored.");
}

void dhcp_release(World& world, DeviceKey dev) {
  const auto iface = first_dhcp_interface(world, dev);
  if (!iface) return;
  IpStack& ip = *world.device(dev).l3;
  const DhcpClient& c = ip.dhcp_client;
  const auto& v4 = ip.ifaces[*iface].v4;
  if (c.state == DhcpState::Bound && c.server && v4) {
    DhcpMessage m = client_message(DhcpOp::Release, c.xid, ip.ifaces[*iface].mac);
    m.ciaddr = v4->addr;
    m.server_id = *c.server;
    const Ipv4Addr server = *c.server;
    Ipv4Packet packet = make_udp_packet(world, dev, v4->addr, server, 68, 67, std::move(m));
    // Routed like any unicast, so a server behind a relay is reached through
    // the gateway. The address goes away below, and with it the answer to an
    // ARP request: an unresolved next hop gets the frame as a link-layer
    // broadcast rather than a queue the Release would never leave.
    if (const auto route = lookup_route(world, dev, server)) {
      const Ipv4Addr hop = arp_lookup(world, dev, route->next_hop) ? route->next_hop : kLimitedBroadcast;
      output_ipv4(world, dev, route->iface, hop, std::move(packet));
    }
  }
  Device& d = world.device(dev);
  IpStack& now = *d.l3;
  now.ifaces[*iface].v4.reset();
  if (is_host_kind(d.kind)) {
    now.default_gateway.reset();
    now.dns_server.reset();
  }
  now.dhcp_client.state = DhcpState::Idle;
  now.dhcp_client.router.reset();
  now.dhcp_client.renewing = 0;
}

void dhcp_interface_leaving(World& world, DeviceKey dev, std::size_t iface) {
  if (first_dhcp_interface(world, dev) == iface) dhcp_release(world, dev);
}

std::optional<JobKey> start_dhcp_request(World& world, DeviceKey dev, DhcpJobOwner owner) {
  if (!first_dhcp_interface(world, dev)) return std::nullopt;
  dhcp_client_start(world, dev);
  DhcpJob state;
  state.detached = owner == DhcpJobOwner::None;
  const JobKey key = world.insert_job(Job{{}, job::App::of(state), dev, 0, false});
  world.schedule_job_step(key, kPollDelay);
  return key;
}

std::optional<JobKey> renew_dhcp_lease(World& world, DeviceKey dev) {
  const auto iface = first_dhcp_interface(world, dev);
  if (!iface) return std::nullopt;
  IpStack& ip = *world.device(dev).l3;
  DhcpClient& c = ip.dhcp_client;
  const bool leased = c.state == DhcpState::Bound && c.iface == *iface && ip.ifaces[*iface].v4;
  if (!leased || !ip_interface_is_up(world, dev, *iface)) return start_dhcp_request(world, dev);
  c.xid = world.rand_u32();
  c.renewing = 1;
  c.renewal_unanswered = false;
  send_renewal(world, dev);
  DhcpJob state;
  state.renewal = true;
  const JobKey key = world.insert_job(Job{{}, job::App::of(state), dev, 0, false});
  world.schedule_job_step(key, kPollDelay);
  return key;
}

DhcpState dhcp_client_state(const World& world, DeviceKey dev) {
  const Device* d = world.devices.get(dev);
  if (!d || !d->l3) return DhcpState::Idle;
  return d->l3->dhcp_client.state;
}

void dhcp_job_step(World& world, JobKey key) {
  Job* j = world.jobs.get(key);
  if (!j) return;
  auto* app = std::get_if<job::App>(&j->kind);
  if (!app) return;
  auto* dhcp = std::get_if<DhcpJob>(&app->app);
  if (!dhcp) return;
  const bool detached = dhcp->detached;
  const DeviceKey dev = j->device;
  const Device* d = world.devices.get(dev);
  const DhcpState state = d && d->l3 ? d->l3->dhcp_client.state : DhcpState::Idle;
  auto line = [&](std::string text) { world.record_job_result(key, notice::Line{std::move(text)}); };
  switch (state) {
    case DhcpState::Bound: {
      const DhcpClient& c = d->l3->dhcp_client;
      if (dhcp->renewal && c.renewing > 0 && dhcp->polls <= kMaxPolls) {
        dhcp->polls += 1;
        world.schedule_job_step(key, kPollDelay);
        return;
      }
      if (dhcp->renewal && (c.renewing > 0 || c.renewal_unanswered)) {
        // The host keeps the address it holds, and says so.
        const std::string name = c.iface < d->l3->ifaces.size() ? d->l3->ifaces[c.iface].name.to_text() : "";
        line("An error occurred while renewing interface " + name +
             " : unable to contact your DHCP server. Request has timed out.");
        for (std::string& l : ip_config_summary(world.devices, dev)) line(std::move(l));
        finish_dhcp_job(world, key, detached);
        return;
      }
      line("");
      line("   DHCP request successful.");
      for (std::string& l : ip_config_summary(world.devices, dev)) line(std::move(l));
      finish_dhcp_job(world, key, detached);
      return;
    }
    case DhcpState::Idle:
    case DhcpState::Failed:
      if (dhcp->polls == 0) {
        dhcp->polls += 1;
        world.schedule_job_step(key, kPollDelay);
        return;
      }
      line("DHCP request failed. ");
      line("");
      finish_dhcp_job(world, key, detached);
      return;
    case DhcpState::Selecting:
    case DhcpState::Requesting:
      if (dhcp->polls <= kMaxPolls) {
        dhcp->polls += 1;
        world.schedule_job_step(key, kPollDelay);
        return;
      }
      line("DHCP request failed. ");
      finish_dhcp_job(world, key, detached);
      return;
  }
}

}  // namespace qmx
