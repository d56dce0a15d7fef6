// Router discovery and stateless autoconfiguration: solicitations and
// advertisements, the learned default router, the addresses built from
// advertised prefixes, and the per-device router-solicitation timer that
// also sends a router's periodic advertisements and starts DHCPv6 clients.
#include <algorithm>

#include "sim/hooks.h"
#include "sim/ipv4/ip_interface.h"
#include "sim/ipv6/ipv6.h"
#include "sim/kernel/world.h"

namespace qmx {

namespace {

// Carried in each advertisement sent from here, in seconds as the Router Advertisement format
// defines it.
constexpr uint16_t kRouterLifetime = 1800;
// ipv6_rs_tick re-arms with this longer delay when nothing is pending, and with the shorter one
// below while a router or a DHCPv6 binding is still awaited.
constexpr uint64_t kRouterPeriod = 10'000'000;
constexpr uint64_t kPendingPeriod = 4'000'000;

}  // namespace

// Only /64 entries qualify, because the receiver fills the other 64 bits with its interface
// identifier. Two addresses in one /64 yield the same prefix twice; on_router_advertisement then
// finds the address already held and skips the repeat.
std::vector<Ipv6Cidr> ra_prefixes_from_addresses(const std::vector<Ipv6Cidr>& addrs) {
  std::vector<Ipv6Cidr> out;
  for (const Ipv6Cidr& a : addrs)
    if (a.len == 64) out.push_back(a.truncated());
  return out;
}

// Addresses of any other kind in the same prefix stay. Both sides are truncated before the
// comparison, so a caller may pass a full address instead of a bare prefix.
void remove_slaac_addresses(std::vector<V6Addr>& addrs, const Ipv6Cidr& prefix) {
  const Ipv6Cidr net = prefix.truncated();
  std::erase_if(addrs, [&](const V6Addr& a) {
    return a.kind == V6Kind::Slaac && a.cidr.effective_len() == net.len && a.cidr.truncated() == net;
  });
}

void send_router_solicitation(World& world, DeviceKey dev, std::size_t iface) {
  if (!ip_interface(world, dev, iface)) return;
  world.note_out(3, "Send a Router Solicitation to all routers.");
  // An interface without a link-local address still solicits, with a default-constructed source.
  const Ipv6Addr src = link_local_address(world, dev, iface).value_or(Ipv6Addr{});
  output_ipv6(world, dev, iface, all_routers6(),
              Ipv6Packet{src, all_routers6(), 255, Icmp6Message{RouterSolicitation{}}});
}

void send_router_advertisement(World& world, DeviceKey dev, std::size_t iface, const Ipv6Addr& dst) {
  const auto ll = link_local_address(world, dev, iface);
  // Receivers store the packet's source as their default router, so nothing is sent without a
  // link-local address. The dereference below also relies on this check.
  if (!ll) return;
  const L3If& i = *ip_interface(world, dev, iface);
  RouterAdvertisement ra;
  ra.managed = i.v6.nd_managed;
  ra.other = i.v6.nd_other;
  ra.no_autoconfig = i.v6.nd_no_autoconfig;
  ra.lifetime = kRouterLifetime;
  ra.source_mac = i.mac;
  ra.prefixes = ra_prefixes_from_addresses(ipv6_interface_prefixes(world, dev, iface));
  output_ipv6(world, dev, iface, dst, Ipv6Packet{*ll, dst, 255, Icmp6Message{std::move(ra)}});
}

void on_router_solicitation(World& world, DeviceKey dev, std::size_t iface, const Ipv6Packet&) {
  world.note_out(3, "Router Solicitation: answer with a Router Advertisement.");
  // Solicited advertisements go to all nodes, not to the solicitor.
  send_router_advertisement(world, dev, iface, all_nodes6());
}

void on_router_advertisement(World& world, DeviceKey dev, std::size_t iface, const Ipv6Packet& packet,
                             const RouterAdvertisement& ra) {
  IpStack* ip = ip_stack_mut(world, dev);
  if (!ip || iface >= ip->ifaces.size()) return;
  // Recorded before the autoconfiguration test, so an interface that goes on to ignore the
  // advertisement still keeps the sender as a neighbour.
  ip->v6.neighbors[NeighborKey6{packet.src, iface}] = NeighborEntry6{world.clock, ra.source_mac, true};
  V6If& v6 = ip->ifaces[iface].v6;
  if (!v6.autoconfig && !v6.dhcp6) {
    world.note_in_outcome(3, "Router Advertisement ignored (autoconfiguration off).");
    return;
  }
  // One router is kept per device, not per interface: the latest accepted advertisement replaces
  // it, and while it is set ipv6_rs_tick solicits on no interface.
  ip->v6.learned_router = LearnedRouter6{packet.src, iface};
  if (v6.dhcp6) {
    world.note_in(3, "Default router learned; the address comes from DHCPv6.");
    return;
  }
  // With both flags set M wins, since ra.managed is what the client start receives. Neither flag
  // ends the work here: the prefixes may still yield a SLAAC address below.
  if (ra.managed || ra.other) {
    world.note_in(3, ra.managed ? "M flag set: ask a DHCPv6 server for an address."
                                : "O flag set: ask a DHCPv6 server for DNS settings.");
    dhcpv6_client_start(world, dev, iface, ra.managed);
  }
  if (ra.no_autoconfig) {
    world.note_in(3, "Prefixes are not for autoconfiguration (A flag off): no SLAAC address.");
    return;
  }
  if (ra.prefixes.empty()) return;
  // The DHCPv6 client may have changed the stack; look it up again.
  L3If& in = ip_stack_mut(world, dev)->ifaces[iface];
  for (const Ipv6Cidr& prefix : ra.prefixes) {
    // With modified EUI-64, prefix 2001:db8:1:: and MAC 00:01:02:03:04:05 give
    // 2001:db8:1:0:201:2ff:fe03:405.
    const Ipv6Cidr addr{eui64_address(prefix.addr, in.mac), 64};
    const bool held = std::any_of(in.v6.addrs.begin(), in.v6.addrs.end(), [&](const V6Addr& a) {
      return a.cidr == addr;
    });
    if (held) continue;
    // Drops an older SLAAC address in this prefix, such as one built from a different MAC address.
    // It must precede the push, or the new entry would be removed too.
    remove_slaac_addresses(in.v6.addrs, addr);
    in.v6.addrs.push_back(V6Addr{addr, V6Kind::Slaac});
  }
  world.note_in(3, "SLAAC: build an address from the advertised prefix and the interface identifier; default "
                   "router learned.");
}

// Starts the cycle with a delay far below both periods; ipv6_rs_tick re-arms itself from then on.
void arm_ipv6_rs_timer(World& world, DeviceKey dev) {
  world.schedule_device_timer(dev, timer::RouterSolicit{}, 100'000);
}

void ipv6_rs_tick(World& world, DeviceKey dev) {
  const IpStack* ip = ip_stack(world, dev);
  if (!ip) return;
  const std::size_t count = ip->ifaces.size();
  if (is_ipv6_router(world, dev)) {
    for (std::size_t i = 0; i < count; ++i) {
      if (!ip_interface_is_up(world, dev, i) || !link_local_address(world, dev, i)) continue;
      if (ip_stack(world, dev)->ifaces[i].v6.addrs.empty()) continue;
      send_router_advertisement(world, dev, i, all_nodes6());
    }
  }
  bool pending = false;
  bool solicited = false;
  for (std::size_t i = 0; i < count; ++i) {
    const IpStack* now = ip_stack(world, dev);
    if (!now || i >= now->ifaces.size()) break;
    const V6If& v6 = now->ifaces[i].v6;
    // Copied before anything is sent, because a send may change the stack and leave the v6
    // reference stale.
    const bool dhcp6 = v6.dhcp6;
    const bool up = ip_interface_is_up(world, dev, i);
    if ((v6.autoconfig || dhcp6) && !now->v6.learned_router && up) {
      send_router_solicitation(world, dev, i);
      pending = solicited = true;
    }
    if (dhcp6 && up) {
      // Repeated on each tick, whether or not a router has been learned; the tick counts as
      // pending until the client is Bound.
      dhcpv6_client_start(world, dev, i, true);
      const IpStack* after = ip_stack(world, dev);
      if (solicited || (after && after->v6.dhcp6_client.phase != Dhcp6ClientPhase::Bound)) pending = true;
    }
  }
  const IpStack* end = ip_stack(world, dev);
  if (!end) return;
  // A device that is not a host keeps ticking for good. A host re-arms only while something is
  // pending, so once settled its timer stops until arm_ipv6_rs_timer is called again.
  if (!end->host) {
    world.schedule_device_timer(dev, timer::RouterSolicit{}, pending ? kPendingPeriod : kRouterPeriod);
  } else if (pending) {
    world.schedule_device_timer(dev, timer::RouterSolicit{}, kPendingPeriod);
  }
}

}  // namespace qmx
