// The simplified DHCPv6 server of an interface that names a pool: ADVERTISE
// for a SOLICIT, REPLY for a REQUEST or INFORMATION-REQUEST, an address
// drawn from the pool's prefix and bound at once, and the pool's DNS
// settings.
#include <algorithm>
#include <string>

#include "sim/ipv4/ip_interface.h"
#include "sim/ipv6/ipv6.h"
#include "sim/kernel/world.h"

namespace qmx {

namespace {

// Random draws before the server looks for a free address in order; the
// draws of a sparse pool almost never collide, a crowded one is searched.
constexpr int kDraws = 32;
// How far from ::2 the ordered search looks before a pool counts as exhausted.
constexpr uint64_t kSearchLimit = 65'536;

struct Host128 {
  uint64_t hi = 0;
  uint64_t lo = 0;
};

Ipv6Addr combine(const Ipv6Cidr& net, Host128 host) {
  Ipv6Addr a = net.truncated().addr;
  for (std::size_t i = 0; i < 8; ++i) {
    a.bytes[7 - i] |= static_cast<uint8_t>(host.hi >> (8 * i));
    a.bytes[15 - i] |= static_cast<uint8_t>(host.lo >> (8 * i));
  }
  return a;
}

// The pool's addresses are those from ::2 to the end of the host part;
// ::0 and ::1 are never given, so a /127 or /128 has none.
class PoolDraw {
 public:
  explicit PoolDraw(const Ipv6Cidr& prefix) : prefix_(prefix.truncated()) {
    const unsigned host_bits = 128u - std::min<unsigned>(prefix_.len, 127u);
    mask_lo_ = host_bits >= 64 ? ~uint64_t{0} : (uint64_t{1} << host_bits) - 1;
    const unsigned upper = host_bits > 64 ? host_bits - 64 : 0;
    mask_hi_ = upper >= 64 ? ~uint64_t{0} : (uint64_t{1} << upper) - 1;
    has_room_ = prefix_.len <= 126;
  }

  bool has_room() const { return has_room_; }

  Ipv6Addr draw(World& world) const {
    const uint64_t w1 = world.rand_u32();
    const uint64_t w2 = world.rand_u32();
    const uint64_t w3 = world.rand_u32();
    Host128 h{w1 & mask_hi_, ((w2 << 32) | w3) & mask_lo_};
    if (h.hi == 0 && h.lo < 3) h.lo = 2;
    return combine(prefix_, h);
  }

  // The n-th address from ::2 on, when the pool holds that many.
  std::optional<Ipv6Addr> nth(uint64_t n) const {
    const uint64_t lo = n + 2;
    if (mask_hi_ == 0 && lo > mask_lo_) return std::nullopt;
    return combine(prefix_, Host128{0, lo});
  }

 private:
  Ipv6Cidr prefix_;
  uint64_t mask_lo_ = 0;
  uint64_t mask_hi_ = 0;
  bool has_room_ = false;
};

bool bound_anywhere(const Services& s, const Ipv6Addr& a) {
  return std::any_of(s.dhcp6_bindings.begin(), s.dhcp6_bindings.end(),
                     [&](const Dhcp6Binding& b) { return b.address == a; });
}

// A fresh address, or none when the pool has no free one.
std::optional<Ipv6Addr> draw_address(World& world, DeviceKey dev, const Ipv6Cidr& prefix) {
  const PoolDraw pool(prefix);
  if (!pool.has_room()) return std::nullopt;
  for (int i = 0; i < kDraws; ++i) {
    const Ipv6Addr a = pool.draw(world);
    if (!bound_anywhere(world.device(dev).services, a)) return a;
  }
  for (uint64_t n = 0; n < kSearchLimit; ++n) {
    const auto a = pool.nth(n);
    if (!a) return std::nullopt;
    if (!bound_anywhere(world.device(dev).services, *a)) return a;
  }
  return std::nullopt;
}

std::optional<Ipv6Addr> earlier_binding(const Services& s, const MacAddr& client, const Dhcp6Pool& pool) {
  for (const Dhcp6Binding& b : s.dhcp6_bindings)
    if (b.client == client && b.pool == pool.name && prefix_contains6(*pool.prefix, b.address)) return b.address;
  return std::nullopt;
}

}  // namespace

void dhcpv6_server_received(World& world, DeviceKey dev, std::size_t iface, const Ipv6Packet& packet,
                            const Dhcpv6Message& m) {
  const L3If* in = ip_interface(world, dev, iface);
  if (!in) return;
  if (!in->v6.dhcp6_server) {
    world.note_in_outcome(7, "No DHCPv6 server on this interface.");
    return;
  }
  const std::string pool_name = *in->v6.dhcp6_server;
  const MacAddr server_mac = in->mac;
  const IfName iface_name = in->name;
  const auto& pools = world.device(dev).services.dhcp6_pools;
  const auto it = std::find_if(pools.begin(), pools.end(), [&](const Dhcp6Pool& p) { return p.name == pool_name; });
  if (it == pools.end()) {
    world.note_in_outcome_owned(7, "DHCPv6 pool " + pool_name + " does not exist; ignored.");
    return;
  }
  const Dhcp6Pool pool = *it;
  if (m.server && *m.server != server_mac) {
    world.note_in_outcome(7, "DHCPv6 message for another server; ignored.");
    return;
  }
  Dhcpv6Message answer;
  switch (m.kind) {
    case Dhcpv6Kind::Solicit:
      answer.kind = Dhcpv6Kind::Advertise;
      break;
    case Dhcpv6Kind::Request:
    case Dhcpv6Kind::InformationRequest:
      answer.kind = Dhcpv6Kind::Reply;
      break;
    default:
      world.note_in_outcome(7, "Unexpected DHCPv6 message at the server.");
      return;
  }
  answer.xid = m.xid;
  answer.client = m.client;
  answer.server = server_mac;
  answer.dns = pool.dns;
  answer.domain = pool.domain;
  const std::string kind = answer.kind == Dhcpv6Kind::Advertise ? "ADVERTISE" : "REPLY";
  if (!m.wants_address) {
    world.note_out_owned(7, "DHCPv6 " + kind + ": DNS settings from pool " + pool.name + ".");
  } else if (!pool.prefix) {
    answer.status = "NoAddrsAvail";
    world.note_out_owned(7, "DHCPv6: pool " + pool.name + " has no address prefix.");
  } else {
    Services& services = world.device(dev).services;
    std::optional<Ipv6Addr> addr = earlier_binding(services, m.client, pool);
    if (!addr) {
      addr = draw_address(world, dev, *pool.prefix);
      if (addr)
        world.device(dev).services.dhcp6_bindings.push_back(
            Dhcp6Binding{m.client, packet.src, *addr, pool.name, iface_name});
    }
    if (addr) {
      answer.address = Ipv6Cidr{*addr, pool.prefix->effective_len()};
      world.note_out_owned(7, "DHCPv6 " + kind + ": offer " + v6_upper(*addr) + " from pool " + pool.name + ".");
    } else {
      answer.status = "NoAddrsAvail";
      world.note_out_owned(7, "DHCPv6: pool " + pool.name + " is exhausted; no address to offer.");
    }
  }
  dhcpv6_server_send(world, dev, iface, packet.src, std::move(answer));
}

void dhcpv6_server_send(World& world, DeviceKey dev, std::size_t iface, const Ipv6Addr& client, Dhcpv6Message m) {
  const auto ll = link_local_address(world, dev, iface);
  if (!ll) return;
  const uint8_t hops = is_multicast6(client) ? 1 : 64;
  output_ipv6(world, dev, iface, client,
              Ipv6Packet{*ll, client, hops, UdpDatagram{kDhcpv6ServerPort, kDhcpv6ClientPort, std::move(m)}});
}

}  // namespace qmx
