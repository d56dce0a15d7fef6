// The device's one DHCPv6 client: SOLICIT and REQUEST for an address, or
// INFORMATION-REQUEST for DNS settings only, four transmissions a second
// apart before it gives up, and what the server's answers make of it.
#include <algorithm>
#include <string>

#include "sim/hooks.h"
#include "sim/ipv4/ip_interface.h"
#include "sim/ipv6/ipv6.h"
#include "sim/kernel/world.h"

namespace qmx {

namespace {

// In simulated microseconds, the unit of the world's clock.
constexpr uint64_t kRetryDelay = 1'000'000;

// Removes only entries of kind Dhcp; addresses the interface has from elsewhere stay.
void drop_dhcp_addresses(V6If& v6) {
  std::erase_if(v6.addrs, [](const V6Addr& a) { return a.kind == V6Kind::Dhcp; });
}

}  // namespace

void dhcpv6_client_start(World& world, DeviceKey dev, std::size_t iface, bool stateful) {
  IpStack* ip = ip_stack_mut(world, dev);
  if (!ip) return;
  Dhcp6ClientState& c = ip->v6.dhcp6_client;
  using P = Dhcp6ClientPhase;
  // A client that is getting or holds an address is left alone, so repeated calls do not disturb
  // it. One that gave up may start again.
  if (c.phase == P::Soliciting || c.phase == P::Requesting || c.phase == P::Bound) return;
  // A stateless start does not repeat a stateless exchange, but a stateful one replaces it: from
  // Informed, stateful = true goes on to Soliciting under a new xid.
  if (!stateful && (c.phase == P::InformationRequesting || c.phase == P::Informed)) return;
  // DHCPv6 transaction ids have 24 bits: a draw of 0x12ABCDEF becomes 0xABCDEF.
  c.xid = world.rand_u32() & 0x00FF'FFFFu;
  c.phase = stateful ? P::Soliciting : P::InformationRequesting;
  c.iface = iface;
  c.tries = 0;
  // With no server set, the first message names none and any server may answer it. The DNS
  // settings of an earlier exchange are kept until a REPLY replaces them.
  c.offered.reset();
  c.server.reset();
  dhcpv6_client_step(world, dev);
}

// Sends the message that the current phase calls for and arms the next retry. A phase that awaits
// no answer returns before the timer is set, which ends the chain of retries.
void dhcpv6_client_step(World& world, DeviceKey dev) {
  IpStack* ip = ip_stack_mut(world, dev);
  if (!ip) return;
  const Dhcp6ClientState& c = ip->v6.dhcp6_client;
  Dhcpv6Message m;
  switch (c.phase) {
    case Dhcp6ClientPhase::Soliciting:
      m.kind = Dhcpv6Kind::Solicit;
      m.wants_address = true;
      break;
    case Dhcp6ClientPhase::Requesting:
      m.kind = Dhcpv6Kind::Request;
      m.wants_address = true;
      break;
    case Dhcp6ClientPhase::InformationRequesting:
      m.kind = Dhcpv6Kind::InformationRequest;
      break;
    default:
      return;
  }
  const uint32_t xid = c.xid;
  const std::size_t iface = c.iface;
  m.xid = xid;
  // Set only once an ADVERTISE has named its server; a server with another MAC ignores the
  // message.
  if (c.server) m.server = c.server->mac;
  m.address = c.offered;
  m.dns = c.dns;
  m.domain = c.domain;
  world.note_out_owned(7, "DHCPv6: send " + std::string(kDhcpv6KindTitles[static_cast<std::size_t>(m.kind)]) +
                              " to all DHCP servers (FF02::1:2).");
  // A client left on an interface that has gone sends nothing but still
  // counts its tries, so it gives up in time.
  if (const L3If* out = ip_interface(world, dev, iface)) {
    m.client = out->mac;
    if (const auto ll = link_local_address(world, dev, iface)) {
      // Hop limit 1 keeps the multicast on the link. Without a link-local address there is no
      // source, so nothing is sent, yet the timer below is still armed.
      Ipv6Packet p{*ll, all_dhcp_servers6(), 1, UdpDatagram{kDhcpv6ClientPort, kDhcpv6ServerPort, std::move(m)}};
      output_ipv6(world, dev, iface, all_dhcp_servers6(), std::move(p));
    }
  }
  world.schedule_device_timer(dev, timer::Dhcpv6Retry{xid}, kRetryDelay);
}

void dhcpv6_client_received(World& world, DeviceKey dev, std::size_t, const Ipv6Packet& packet,
                            const Dhcpv6Message& m) {
  IpStack* ip = ip_stack_mut(world, dev);
  if (!ip) return;
  Dhcp6ClientState& c = ip->v6.dhcp6_client;
  if (m.xid != c.xid) {
    world.note_in_outcome(7, "DHCPv6 reply for another transaction; ignored.");
    return;
  }
  using P = Dhcp6ClientPhase;
  if (c.phase == P::Soliciting && m.kind == Dhcpv6Kind::Advertise) {
    // The server answers this way when its pool has no prefix or no free address.
    if (m.status && !m.address) {
      world.note_in_owned(7, "DHCPv6 ADVERTISE: the server has no address (" + *m.status + ").");
      c.phase = P::GaveUp;
      return;
    }
    world.note_in(7, "DHCPv6 ADVERTISE: a server offers an address; request it.");
    // Phase, server and offer must be set before the step below, which builds the REQUEST from
    // them. The xid stays the same, so the REPLY passes the check above.
    c.phase = P::Requesting;
    c.tries = 0;
    c.server = m.server ? std::optional{Dhcp6ServerRef{*m.server, packet.src}} : std::nullopt;
    c.offered = m.address;
    dhcpv6_client_step(world, dev);
    return;
  }
  if (c.phase == P::Requesting && m.kind == Dhcpv6Kind::Reply) {
    if (!m.address) {
      world.note_in(7, "DHCPv6 REPLY without an address.");
      c.phase = P::GaveUp;
      return;
    }
    world.note_in_owned(7, "DHCPv6 REPLY: use " + v6_upper(m.address->addr) + " and the DNS settings.");
    c.phase = P::Bound;
    c.dns = m.dns;
    c.domain = m.domain;
    // The interface may have gone since the exchange began; the client still becomes Bound and
    // keeps the DNS settings.
    if (c.iface < ip->ifaces.size()) {
      V6If& v6 = ip->ifaces[c.iface].v6;
      // Clearing first leaves the interface with one DHCP address at most.
      drop_dhcp_addresses(v6);
      v6.addrs.push_back(V6Addr{*m.address, V6Kind::Dhcp});
    }
    return;
  }
  if (c.phase == P::InformationRequesting && m.kind == Dhcpv6Kind::Reply) {
    world.note_in(7, "DHCPv6 REPLY: DNS settings received.");
    c.phase = P::Informed;
    c.dns = m.dns;
    c.domain = m.domain;
    return;
  }
  world.note_in_outcome(7, "Unexpected DHCPv6 message; ignored.");
}

// Clears the addresses on every interface, not just the client's current one, and forgets the
// learned DNS settings too.
void dhcpv6_client_reset(World& world, DeviceKey dev) {
  IpStack* ip = ip_stack_mut(world, dev);
  if (!ip) return;
  ip->v6.dhcp6_client = Dhcp6ClientState{};
  for (L3If& i : ip->ifaces) drop_dhcp_addresses(i.v6);
}

// Empty only for a device without a stack; a value does not mean that a server has answered, as
// its settings may be blank.
std::optional<Dhcpv6Settings> dhcpv6_dns_servers(const World& world, DeviceKey dev) {
  const IpStack* ip = ip_stack(world, dev);
  if (!ip) return std::nullopt;
  return Dhcpv6Settings{ip->v6.dhcp6_client.dns, ip->v6.dhcp6_client.domain};
}

}  // namespace qmx
