/*
 * Answers questions about a device's IP interfaces: whether they are up, how fast they are, which
 * IPv4 addresses the device answers for and which ARP entries still count. Nothing is cached; each
 * answer is worked out from the current state of the world, so it can change whenever a port, link
 * or setting does. Most functions start from ip_stack or ip_interface, whose null result stands
 * for a missing device, stack or position and is turned into false, zero or an empty result. The
 * pointers they return lead into the device itself and must not outlive it.
 */
#include "sim/ipv4/ip_interface.h"

#include <limits>

#include "sim/hooks.h"
#include "sim/l2/stp.h"
#include "sim/l2/switch.h"
#include "sim/kernel/world.h"

namespace qmx {

const IpStack* ip_stack(const World& world, DeviceKey dev) {
  const Device* d = world.devices.get(dev);
  if (!d || !d->l3) return nullptr;
  return &*d->l3;
}

IpStack* ip_stack_mut(World& world, DeviceKey dev) {
  Device* d = world.devices.get(dev);
  if (!d || !d->l3) return nullptr;
  return &*d->l3;
}

const L3If* ip_interface(const World& world, DeviceKey dev, std::size_t iface) {
  const IpStack* ip = ip_stack(world, dev);
  if (!ip || iface >= ip->ifaces.size()) return nullptr;
  return &ip->ifaces[iface];
}

namespace {

const Port* port_at(const Device& d, std::size_t port) { return port < d.ports.size() ? &d.ports[port] : nullptr; }

// A VLAN interface is up when the VLAN exists on the device and at least one port forwards it, so
// finding the first such port is enough.
bool svi_up(const World& world, DeviceKey dev, const Device& d, uint16_t vlan) {
  if (!d.l2 || !d.l2->vlans.contains(vlan)) return false;
  std::size_t pos = 0;
  return next_vlan_forwarding_port(world, dev, pos, vlan).has_value();
}

}  // namespace

bool ip_interface_is_up(const World& world, DeviceKey dev, std::size_t iface) {
  const Device* d = world.devices.get(dev);
  return d && ip_interface_is_up(world, dev, *d, iface);
}

// Here dev and d must name the same device, as both are used. The cases follow the order of the
// bind variant: port, sub-interface, VLAN interface, then the rest. A port-bound interface follows
// the port's admin state, while a sub-interface needs its own, its port's and a VLAN.
bool ip_interface_is_up(const World& world, DeviceKey dev, const Device& d, std::size_t iface) {
  if (!d.l3 || !d.powered || iface >= d.l3->ifaces.size()) return false;
  const L3If& i = d.l3->ifaces[iface];
  switch (i.bind.index()) {
    case 0: {
      const std::size_t p = std::get<bind::Port>(i.bind).port;
      const Port* port = port_at(d, p);
      // Only a serial port has an encapsulation to agree on.
      return port && port->admin_up && world.port_link_up(d, p) &&
             (port->medium != Medium::Serial || serial_encapsulation_matches(world, dev, p));
    }
    case 1: {
      const auto& sub = std::get<bind::Sub>(i.bind);
      const Port* port = port_at(d, sub.port);
      return port && sub.vlan && i.admin_up && port->admin_up && world.port_link_up(d, sub.port);
    }
    case 2:
      return i.admin_up && svi_up(world, dev, d, std::get<bind::Svi>(i.bind).vlan);
    default:
      return i.admin_up;
  }
}

// Looks at configuration only: power, link state, VLANs and encapsulation play no part, so this
// can be true while ip_interface_is_up is false.
bool interface_admin_up(const World& world, DeviceKey dev, std::size_t iface) {
  const Device* d = world.devices.get(dev);
  if (!d || !d->l3 || iface >= d->l3->ifaces.size()) return false;
  const L3If& i = d->l3->ifaces[iface];
  if (const auto* p = std::get_if<bind::Port>(&i.bind)) {
    const Port* port = port_at(*d, p->port);
    return port && port->admin_up;
  }
  if (const auto* s = std::get_if<bind::Sub>(&i.bind)) {
    const Port* port = port_at(*d, s->port);
    return i.admin_up && port && port->admin_up;
  }
  return i.admin_up;
}

namespace {

struct KindSpeed {
  uint32_t kbps;
  bool negotiated;
};

// Nominal speed by interface kind. Where negotiated is set, port_speed_kbps goes on to consider
// configured speeds and the far end; otherwise the figure is final.
KindSpeed kind_speed(IfKind kind) {
  switch (kind) {
    case IfKind::Ethernet:
    case IfKind::Port:
      return {10'000, true};
    case IfKind::FastEthernet:
      return {100'000, true};
    case IfKind::GigabitEthernet:
      return {1'000'000, true};
    case IfKind::Serial:
      return {1'544, false};
    case IfKind::Vlan:
    case IfKind::Loopback:
    case IfKind::PortChannel:
      return {1'000'000, false};
    case IfKind::Console:
    case IfKind::Rs232:
      return {9, false};
    case IfKind::Wireless:
      return {54'000, false};
    case IfKind::Internet:
      return {100'000, false};
    case IfKind::Modem:
    case IfKind::Coaxial:
      return {10'000, false};
    case IfKind::Null:
      return {10'000'000, false};
  }
  return {10'000, false};
}

// A configured speed in Mbit/s as kbit/s; a value too large for 32 bits
// saturates rather than wrapping to a tiny speed.
uint32_t mbps_to_kbps(uint32_t mbps) {
  // Multiplied in 64 bits so that the overflow can be seen: 4,294,967 Mbit/s still fits, 4,294,968
  // is capped.
  const uint64_t k = uint64_t{mbps} * 1000;
  return k > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                  : static_cast<uint32_t>(k);
}

}  // namespace

// The first rule that applies wins: a fixed kind, the port's own configured speed, its nominal
// speed if the link is down or has no usable peer, the peer's configured speed, then the slower of
// both nominal speeds. GigabitEthernet linked to FastEthernet with nothing configured gives
// min(100,000, 1,000,000), so 100,000 kbit/s.
uint32_t port_speed_kbps(const World& world, DeviceKey dev, std::size_t port) {
  const Device* d = world.devices.get(dev);
  if (!d) return 0;
  const Port* p = port_at(*d, port);
  if (!p) return 0;
  const KindSpeed own = kind_speed(p->name.kind);
  if (!own.negotiated) return own.kbps;
  if (p->speed) return mbps_to_kbps(*p->speed);
  if (!world.port_link_up(dev, port)) return own.kbps;
  const auto peer = world.peer_port(PortRef{dev, port});
  if (!peer) return own.kbps;
  const Device* fd = world.devices.get(peer->dev);
  const Port* fp = fd ? port_at(*fd, peer->port) : nullptr;
  if (!fp) return own.kbps;
  if (fp->speed) return mbps_to_kbps(*fp->speed);
  const KindSpeed far = kind_speed(fp->name.kind);
  if (far.negotiated) return std::min(far.kbps, own.kbps);
  return own.kbps;
}

PortDuplex port_duplex(const World& world, DeviceKey dev, std::size_t port) {
  const Device* d = world.devices.get(dev);
  const Port* p = d ? port_at(*d, port) : nullptr;
  if (!p) return {};
  if (p->duplex == Duplex::Full) return {true, false};
  if (p->duplex == Duplex::Half) return {false, false};
  // A fixed speed with automatic duplex means the port does not negotiate, and it falls back to
  // half duplex.
  if (p->speed) return {false, false};
  const auto peer = world.peer_port(PortRef{dev, port});
  if (!peer) return {true, true};
  const Device* fd = world.devices.get(peer->dev);
  const Port* fp = fd ? port_at(*fd, peer->port) : nullptr;
  if (!fp) return {true, true};
  // A far end with fixed duplex does not negotiate either, so this side ends at half even when the
  // other is set to full. A fixed speed over there has the same effect below.
  if (fp->duplex != Duplex::Auto) return {false, true};
  return {!fp->speed.has_value(), true};
}

uint32_t interface_bandwidth_kbps(const World& world, DeviceKey dev, std::size_t iface) {
  const L3If* i = ip_interface(world, dev, iface);
  if (!i) return 0;
  if (i->bandwidth_kbps) return *i->bandwidth_kbps;
  if (const auto* p = std::get_if<bind::Port>(&i->bind)) return port_speed_kbps(world, dev, p->port);
  if (const auto* s = std::get_if<bind::Sub>(&i->bind)) return port_speed_kbps(world, dev, s->port);
  if (std::holds_alternative<bind::Svi>(i->bind)) return 1'000'000;
  return 8'000'000;
}

uint32_t interface_delay_us(const World& world, DeviceKey dev, std::size_t iface) {
  const L3If* i = ip_interface(world, dev, iface);
  if (!i) return 0;
  if (i->eigrp.delay) {
    // The configured delay counts tens of microseconds, so 100 gives 1,000. The product is formed
    // in 64 bits and capped instead of wrapping.
    const uint64_t us = uint64_t{*i->eigrp.delay} * 10;
    return us > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                     : static_cast<uint32_t>(us);
  }
  std::optional<std::size_t> port;
  if (const auto* p = std::get_if<bind::Port>(&i->bind)) port = p->port;
  if (const auto* s = std::get_if<bind::Sub>(&i->bind)) port = s->port;
  if (port) {
    const Device& d = world.device(dev);
    // Serial is tested before the speed, since its 1,544 kbit/s would otherwise fall through to
    // the 1,000 microseconds of slow ports.
    if (*port < d.ports.size() && d.ports[*port].name.kind == IfKind::Serial) return 20'000;
    const uint32_t s = port_speed_kbps(world, dev, *port);
    if (s >= 1'000'000) return 10;
    if (s >= 100'000) return 100;
    return 1'000;
  }
  if (std::holds_alternative<bind::Svi>(i->bind)) return 10;
  return 5'000;
}

// Reports a mismatch only when both ends are known and their ppp settings differ. Other media, an
// unlinked port or an absent peer count as matching, so this test alone does not bring an
// interface down.
bool serial_encapsulation_matches(const World& world, DeviceKey dev, std::size_t port) {
  const Device* d = world.devices.get(dev);
  const Port* p = d ? port_at(*d, port) : nullptr;
  if (!p || p->medium != Medium::Serial || !p->link) return true;
  const auto peer = world.peer_port(PortRef{dev, port});
  if (!peer) return true;
  const Device* fd = world.devices.get(peer->dev);
  const Port* fp = fd ? port_at(*fd, peer->port) : nullptr;
  if (!fp) return true;
  return fp->ppp == p->ppp;
}

// An interface address counts only while that interface is up. The global addresses of NAT count
// whatever the interfaces do, with both ends of a pool included, and an HSRP virtual address
// counts only where the group is Active and its interface is up.
bool is_own_ipv4_address(const World& world, DeviceKey dev, Ipv4Addr addr) {
  const IpStack* ip = ip_stack(world, dev);
  if (!ip) return false;
  for (std::size_t i = 0; i < ip->ifaces.size(); ++i) {
    const auto& v4 = ip->ifaces[i].v4;
    if (v4 && v4->addr == addr && ip_interface_is_up(world, dev, i)) return true;
  }
  for (const auto& [local, global] : ip->nat.statics)
    if (global == addr) return true;
  for (const StaticPort& sp : ip->nat.static_ports)
    if (sp.global.first == addr) return true;
  for (const NatPool& pool : ip->nat.pools)
    if (pool.start.value <= addr.value && addr.value <= pool.end.value) return true;
  for (std::size_t i = 0; i < ip->ifaces.size(); ++i) {
    for (const HsrpGroup& g : ip->ifaces[i].hsrp.groups) {
      if (g.state != HsrpState::Active) continue;
      const std::optional<Ipv4Addr> vip = g.ip ? g.ip : g.learned_ip;
      if (vip != addr) continue;
      if (ip_interface_is_up(world, dev, i)) return true;
      // The interface is down, so its other groups cannot help; the search goes on with the next
      // interface.
      break;
    }
  }
  return false;
}

uint64_t arp_lifetime(const IpStack& stack) { return stack.host ? 120'000'000ull : 14'400'000'000ull; }

bool arp_entry_valid(const IpStack& stack, const ArpEntry& entry, uint64_t clock) {
  if (entry.is_static) return true;
  // A learning time ahead of the clock gives age 0 instead of wrapping to a huge one. On a host an
  // entry aged 119,999,999 microseconds is valid and one aged 120,000,000 is not.
  const uint64_t age = clock > entry.learned ? clock - entry.learned : 0;
  return age < arp_lifetime(stack);
}

std::optional<MacAddr> arp_lookup(const World& world, DeviceKey dev, Ipv4Addr addr) {
  const IpStack* ip = ip_stack(world, dev);
  if (!ip) return std::nullopt;
  auto it = ip->arp.find(addr);
  if (it == ip->arp.end() || !arp_entry_valid(*ip, it->second, world.clock)) return std::nullopt;
  return it->second.mac;
}

std::vector<std::pair<Ipv4Addr, ArpEntry>> arp_table_rows(const World& world, DeviceKey dev) {
  std::vector<std::pair<Ipv4Addr, ArpEntry>> out;
  const IpStack* ip = ip_stack(world, dev);
  if (!ip) return out;
  for (const auto& [addr, entry] : ip->arp)
    if (arp_entry_valid(*ip, entry, world.clock)) out.emplace_back(addr, entry);
  return out;
}

// Set pos to 0 and call repeatedly to walk the ports; it moves past each port examined, including
// the one returned. With ports 1 and 3 of four forwarding, the calls return 1 (pos 2), 3 (pos 4),
// then nothing.
std::optional<std::size_t> next_vlan_forwarding_port(const World& world, DeviceKey dev, std::size_t& pos,
                                                     uint16_t vlan) {
  const Device* d = world.devices.get(dev);
  if (!d) return std::nullopt;
  while (pos < d->ports.size()) {
    const std::size_t p = pos++;
    if (!d->ports[p].link || !world.port_link_up(dev, p)) continue;
    if (!port_carries_vlan(world, dev, p, vlan) || !stp_port_forwarding(world, dev, p, vlan)) continue;
    return p;
  }
  return std::nullopt;
}

std::optional<Ipv4Addr> directed_broadcast(const Ipv4Cidr& cidr) {
  const uint8_t len = cidr.effective_len();
  if (len >= 31) return std::nullopt;
  return cidr.broadcast();
}

}  // namespace qmx
