// The addresses of a device's IPv6 interfaces: when IPv6 is active, the
// link-local address, the device's own addresses and the choice of a source.
#include "base/text.h"
#include "sim/devices/device_kind.h"
#include "sim/ipv4/ip_interface.h"
#include "sim/ipv6/ipv6.h"
#include "sim/kernel/world.h"

namespace qmx {

Ipv6Addr all_nodes6() { return Ipv6Addr::from_groups({0xff02, 0, 0, 0, 0, 0, 0, 1}); }
Ipv6Addr all_routers6() { return Ipv6Addr::from_groups({0xff02, 0, 0, 0, 0, 0, 0, 2}); }
Ipv6Addr all_dhcp_servers6() { return Ipv6Addr::from_groups({0xff02, 0, 0, 0, 0, 0, 1, 2}); }

// The mask keeps the top two bits of the second byte, so fe80 to febf match: 0x9f & 0xc0 is 0x80,
// while 0xc0 & 0xc0 is not.
bool is_link_local6(const Ipv6Addr& a) { return a.bytes[0] == 0xfe && (a.bytes[1] & 0xc0) == 0x80; }

// 2001:db8::12:3456 gives ff02::1:ff12:3456. Addresses with the same last three bytes share a
// group, so a match on the group does not prove a match on the address.
Ipv6Addr solicited_node6(const Ipv6Addr& a) {
  Ipv6Addr g = Ipv6Addr::from_groups({0xff02, 0, 0, 0, 0, 1, 0xff00, 0});
  g.bytes[13] = a.bytes[13];
  g.bytes[14] = a.bytes[14];
  g.bytes[15] = a.bytes[15];
  return g;
}

bool prefix_contains6(const Ipv6Cidr& net, const Ipv6Addr& a) {
  // Both sides are cut to the same length, so host bits in `net` do not matter: 2001:db8::1/64
  // contains 2001:db8::99.
  return Ipv6Cidr{a, net.effective_len()}.truncated().addr == net.truncated().addr;
}

std::array<uint8_t, 8> eui64_interface_id(const MacAddr& m) {
  // MAC 00:11:22:33:44:55 becomes 0211:22ff:fe33:4455; the XOR flips the universal/local bit.
  return {static_cast<uint8_t>(m.bytes[0] ^ 0x02), m.bytes[1], m.bytes[2], 0xff, 0xfe, m.bytes[3], m.bytes[4],
          m.bytes[5]};
}

Ipv6Addr eui64_address(const Ipv6Addr& prefix, const MacAddr& mac) {
  Ipv6Addr a = prefix;
  const auto id = eui64_interface_id(mac);
  for (std::size_t i = 0; i < 8; ++i) a.bytes[8 + i] = id[i];
  return a;
}

std::string v6_upper(const Ipv6Addr& a) { return to_upper_ascii(a.to_text()); }

namespace {

// Any of these settings turns IPv6 on, and a host's port has it without configuration. The `dhcp6`
// flag is not consulted.
bool ipv6_active(const Device& d, const L3If& i) {
  const V6If& v6 = i.v6;
  if (v6.enabled || !v6.addrs.empty() || v6.autoconfig || v6.link_local) return true;
  return is_host_kind(d.kind) && std::holds_alternative<bind::Port>(i.bind);
}

std::optional<Ipv6Addr> link_local_of(const Device& d, const L3If& i) {
  if (!ipv6_active(d, i)) return std::nullopt;
  // A configured link-local address wins over the one derived from the MAC.
  if (i.v6.link_local) return *i.v6.link_local;
  return eui64_address(Ipv6Addr::from_groups({0xfe80, 0, 0, 0, 0, 0, 0, 0}), i.mac);
}

}  // namespace

std::optional<Ipv6Addr> link_local_address(const World& world, DeviceKey dev, std::size_t iface) {
  const Device* d = world.devices.get(dev);
  if (!d || !d->l3 || iface >= d->l3->ifaces.size()) return std::nullopt;
  return link_local_of(*d, d->l3->ifaces[iface]);
}

bool is_own_ipv6_address(const World& world, DeviceKey dev, const Ipv6Addr& addr) {
  const Device* d = world.devices.get(dev);
  if (!d || !d->l3) return false;
  for (const L3If& i : d->l3->ifaces) {
    // An interface without active IPv6 yields an empty optional, which never equals an address.
    if (link_local_of(*d, i) == addr) return true;
    for (const V6Addr& a : i.v6.addrs)
      if (a.cidr.addr == addr) return true;
  }
  return false;
}

Ipv6Addr choose_ipv6_source(const World& world, DeviceKey dev, std::size_t iface, const Ipv6Addr& dst) {
  const IpStack* ip = ip_stack(world, dev);
  if (!ip) return {};
  // Link-local and multicast destinations skip straight to the interface's link-local address.
  // Others try the exit interface's first address, then the first address found on any interface,
  // and only then the link-local one. The destination's prefix is not compared with the
  // candidates.
  if (!is_link_local6(dst) && !is_multicast6(dst)) {
    if (iface < ip->ifaces.size() && !ip->ifaces[iface].v6.addrs.empty())
      return ip->ifaces[iface].v6.addrs.front().cidr.addr;
    for (const L3If& i : ip->ifaces)
      if (!i.v6.addrs.empty()) return i.v6.addrs.front().cidr.addr;
  }
  return link_local_address(world, dev, iface).value_or(Ipv6Addr{});
}

std::vector<Ipv6Cidr> ipv6_interface_prefixes(const World& world, DeviceKey dev, std::size_t iface) {
  const L3If* i = ip_interface(world, dev, iface);
  if (!i) return {};
  std::vector<Ipv6Cidr> out;
  out.reserve(i->v6.addrs.size());
  for (const V6Addr& a : i->v6.addrs) out.push_back(a.cidr);
  return out;
}

// The lowest matching position wins when several interfaces have an address in the group.
std::optional<std::size_t> find_solicited_node_interface(const World& world, DeviceKey dev, const Ipv6Addr& group) {
  const Device* d = world.devices.get(dev);
  if (!d || !d->l3) return std::nullopt;
  for (std::size_t n = 0; n < d->l3->ifaces.size(); ++n) {
    const L3If& i = d->l3->ifaces[n];
    if (const auto ll = link_local_of(*d, i); ll && solicited_node6(*ll) == group) return n;
    for (const V6Addr& a : i.v6.addrs)
      if (solicited_node6(a.cidr.addr) == group) return n;
  }
  return std::nullopt;
}

bool is_ipv6_router(const World& world, DeviceKey dev) {
  const IpStack* ip = ip_stack(world, dev);
  // The host flag overrides `unicast_routing`, so a host never forwards even with it on.
  return ip && ip->v6.unicast_routing && !ip->host;
}

}  // namespace qmx
