#include "sim/ipv4/nat.h"

#include <algorithm>
#include <limits>
#include <string>
#include <unordered_map>

#include "sim/devices/device_defaults.h"
#include "sim/hooks.h"
#include "sim/ipv4/acl.h"
#include "sim/ipv4/ip_interface.h"
#include "sim/kernel/world.h"

namespace qmx {
namespace {

// What translation reads of a packet: TCP and UDP by their ports, echo
// requests and replies by their identifier (as both ports), everything
// else address-only.
struct Flow {
  NatProto proto = NatProto::None;
  uint16_t sport = 0;
  uint16_t dport = 0;
};

Flow flow_of(const Ipv4Packet& p) {
  if (const auto* udp = std::get_if<UdpDatagram>(&p.payload)) return {NatProto::Udp, udp->src_port, udp->dst_port};
  if (const auto* tcp = std::get_if<TcpSegment>(&p.payload)) return {NatProto::Tcp, tcp->src_port, tcp->dst_port};
  if (const auto* icmp = std::get_if<IcmpMessage>(&p.payload)) {
    if (const auto* rq = std::get_if<IcmpEchoRequest>(icmp)) return {NatProto::Icmp, rq->id, rq->id};
    if (const auto* rp = std::get_if<IcmpEchoReply>(icmp)) return {NatProto::Icmp, rp->id, rp->id};
  }
  return {};
}

// The echo identifier is rewritten on requests only: a reply keeps the
// identifier its request came with.
void set_source_port(Ipv4Packet& p, uint16_t port) {
  if (auto* udp = std::get_if<UdpDatagram>(&p.payload)) udp->src_port = port;
  if (auto* tcp = std::get_if<TcpSegment>(&p.payload)) tcp->src_port = port;
  if (auto* icmp = std::get_if<IcmpMessage>(&p.payload))
    if (auto* rq = std::get_if<IcmpEchoRequest>(icmp)) rq->id = port;
}

void set_destination_port(Ipv4Packet& p, uint16_t port) {
  if (auto* udp = std::get_if<UdpDatagram>(&p.payload)) udp->dst_port = port;
  if (auto* tcp = std::get_if<TcpSegment>(&p.payload)) tcp->dst_port = port;
  if (auto* icmp = std::get_if<IcmpMessage>(&p.payload))
    if (auto* rp = std::get_if<IcmpEchoReply>(icmp)) rp->id = port;
}

// The packet an ICMP time exceeded or destination unreachable quotes; none
// for every other packet.
OrigInfo* quoted_packet(Ipv4Packet& p) {
  auto* icmp = std::get_if<IcmpMessage>(&p.payload);
  if (!icmp) return nullptr;
  if (auto* u = std::get_if<IcmpDestUnreachable>(icmp)) return &u->orig;
  if (auto* t = std::get_if<IcmpTimeExceeded>(icmp)) return &t->orig;
  return nullptr;
}

// The flow of a quoted packet, read as that packet travelled: what the
// error quotes of TCP and UDP is their ports, of an echo request its
// identifier; anything else is address-only.
Flow quoted_flow(const OrigInfo& o) {
  if (o.ports && o.protocol == 17) return {NatProto::Udp, o.ports->first, o.ports->second};
  if (o.ports && o.protocol == 6) return {NatProto::Tcp, o.ports->first, o.ports->second};
  if (o.echo && o.protocol == 1) return {NatProto::Icmp, o.echo->first, o.echo->first};
  return {};
}

// As on a packet itself: the echo identifier counts as the source port (it
// was rewritten on the way out), never as the destination port.
void set_quoted_source_port(OrigInfo& o, uint16_t port) {
  if (o.ports) o.ports->first = port;
  if (o.echo) o.echo->first = port;
}

void set_quoted_destination_port(OrigInfo& o, uint16_t port) {
  if (o.ports) o.ports->second = port;
}

uint64_t key(Ipv4Addr addr, NatProto proto, uint16_t port) {
  return uint64_t{addr.value} | (uint64_t{static_cast<uint8_t>(proto)} << 32) | (uint64_t{port} << 40);
}

constexpr uint32_t kNoRow = std::numeric_limits<uint32_t>::max();

}  // namespace

struct NatIndex::Impl {
  std::size_t rows = 0;  // how many translations are indexed
  std::unordered_map<uint64_t, uint32_t> by_local;   // first row per (inside local, proto, port)
  std::unordered_map<uint64_t, uint32_t> by_global;  // first row per (inside global, proto, port)
  std::unordered_map<uint32_t, uint32_t> globals;    // rows per inside global address
  std::unordered_map<uint64_t, uint32_t> next_port;  // where the free-port search resumes

  void add(const NatTranslation& t, uint32_t row) {
    const uint16_t lport = t.proto == NatProto::None ? 0 : t.inside_local_port;
    const uint16_t gport = t.proto == NatProto::None ? 0 : t.inside_global_port;
    by_local.try_emplace(key(t.inside_local, t.proto, lport), row);
    by_global.try_emplace(key(t.inside_global, t.proto, gport), row);
    ++globals[t.inside_global.value];
    ++rows;
  }

  void rebuild(const std::vector<NatTranslation>& table) {
    rows = 0;
    by_local.clear();
    by_global.clear();
    globals.clear();
    next_port.clear();
    for (std::size_t i = 0; i < table.size(); ++i) add(table[i], static_cast<uint32_t>(i));
  }

  static uint32_t earlier(const std::unordered_map<uint64_t, uint32_t>& m, uint64_t a, uint64_t b) {
    uint32_t best = kNoRow;
    if (auto it = m.find(a); it != m.end()) best = it->second;
    if (auto it = m.find(b); it != m.end()) best = std::min(best, it->second);
    return best;
  }
};

NatIndex::NatIndex() = default;
NatIndex::NatIndex(const NatIndex&) {}
NatIndex& NatIndex::operator=(const NatIndex&) {
  impl.reset();
  return *this;
}
NatIndex::NatIndex(NatIndex&&) noexcept = default;
NatIndex& NatIndex::operator=(NatIndex&&) noexcept = default;
NatIndex::~NatIndex() = default;

namespace {

// The index of the table, brought up to date: rows appended since are
// added; a table that shrank (it was cleared) is indexed afresh.
NatIndex::Impl& index_of(const NatConfig& nat) {
  auto& impl = nat.index.impl;
  if (!impl) {
    impl = std::make_unique<NatIndex::Impl>();
    impl->rebuild(nat.translations);
  } else if (impl->rows > nat.translations.size()) {
    impl->rebuild(nat.translations);
  }
  while (impl->rows < nat.translations.size())
    impl->add(nat.translations[impl->rows], static_cast<uint32_t>(impl->rows));
  return *impl;
}

uint32_t outbound_row(const NatConfig& nat, Ipv4Addr src, const Flow& f) {
  NatIndex::Impl& ix = index_of(nat);
  const uint32_t row = NatIndex::Impl::earlier(ix.by_local, key(src, NatProto::None, 0), key(src, f.proto, f.sport));
  if (row == kNoRow) return kNoRow;
  const NatTranslation& t = nat.translations[row];
  const bool ok = t.inside_local == src &&
                  (t.proto == NatProto::None || (t.proto == f.proto && t.inside_local_port == f.sport));
  if (ok) return row;
  // The table was changed in place behind the index: read it afresh.
  ix.rebuild(nat.translations);
  return NatIndex::Impl::earlier(ix.by_local, key(src, NatProto::None, 0), key(src, f.proto, f.sport));
}

uint32_t inbound_row(const NatConfig& nat, Ipv4Addr dst, const Flow& f) {
  NatIndex::Impl& ix = index_of(nat);
  const uint32_t row =
      NatIndex::Impl::earlier(ix.by_global, key(dst, NatProto::None, 0), key(dst, f.proto, f.dport));
  if (row == kNoRow) return kNoRow;
  const NatTranslation& t = nat.translations[row];
  const bool ok = t.inside_global == dst &&
                  (t.proto == NatProto::None || (t.proto == f.proto && t.inside_global_port == f.dport));
  if (ok) return row;
  ix.rebuild(nat.translations);
  return NatIndex::Impl::earlier(ix.by_global, key(dst, NatProto::None, 0), key(dst, f.proto, f.dport));
}

bool is_interface_address(const IpStack& ip, Ipv4Addr addr) {
  return std::any_of(ip.ifaces.begin(), ip.ifaces.end(),
                     [&](const L3If& i) { return i.v4 && i.v4->addr == addr; });
}

std::optional<Ipv4Addr> free_pool_address(const NatConfig& nat, const NatPool& pool) {
  NatIndex::Impl& ix = index_of(nat);
  for (uint64_t a = pool.start.value; a <= pool.end.value; ++a) {
    if (!ix.globals.contains(static_cast<uint32_t>(a))) return Ipv4Addr{static_cast<uint32_t>(a)};
  }
  return std::nullopt;
}

std::string addr_port(Ipv4Addr a, uint16_t port) { return a.to_text() + ":" + std::to_string(port); }

std::optional<Ipv4Packet> drop(World& world, NatConfig& nat) {
  ++nat.miss_count;
  world.note_in_outcome(3, "NAT: no free global address in the pool; packet dropped.");
  return std::nullopt;
}

// One side of a translation as a quoted packet finds it.
struct Side {
  Ipv4Addr addr;
  uint16_t port = 0;
  bool ported = false;  // the translation holds ports (it is not address-only)
};

// The inside local side of whatever translates inside global (global, port)
// for `proto`: a translation made by traffic, a static port entry, then a
// static pair, in the order inbound translation tries them.
std::optional<Side> local_side(const NatConfig& nat, Ipv4Addr global, NatProto proto, uint16_t port) {
  if (const uint32_t row = inbound_row(nat, global, Flow{proto, 0, port}); row != kNoRow) {
    const NatTranslation& t = nat.translations[row];
    return Side{t.inside_local, t.inside_local_port, t.proto != NatProto::None};
  }
  for (const StaticPort& sp : nat.static_ports)
    if (sp.proto == proto && sp.global.first == global && sp.global.second == port)
      return Side{sp.local.first, sp.local.second, true};
  for (const auto& [local, g] : nat.statics)
    if (g == global) return Side{local, 0, false};
  return std::nullopt;
}

// The inside global side of whatever translates inside local (local, port).
std::optional<Side> global_side(const NatConfig& nat, Ipv4Addr local, NatProto proto, uint16_t port) {
  if (const uint32_t row = outbound_row(nat, local, Flow{proto, port, 0}); row != kNoRow) {
    const NatTranslation& t = nat.translations[row];
    return Side{t.inside_global, t.inside_global_port, t.proto != NatProto::None};
  }
  for (const StaticPort& sp : nat.static_ports)
    if (sp.proto == proto && sp.local.first == local && sp.local.second == port)
      return Side{sp.global.first, sp.global.second, true};
  for (const auto& [l, global] : nat.statics)
    if (l == local) return Side{global, 0, false};
  return std::nullopt;
}

// An ICMP error from outside about a packet that left translated goes to
// the inside host that sent it, quoting the packet as that host sent it,
// so that its ping, traceroute or connection recognises the answer.
bool untranslate_icmp_error(World& world, NatConfig& nat, Ipv4Packet& packet, OrigInfo& quoted) {
  if (packet.dst != quoted.src) return false;
  const Flow q = quoted_flow(quoted);
  const auto local = local_side(nat, quoted.src, q.proto, q.sport);
  if (!local) return false;
  const Ipv4Addr global = packet.dst;
  packet.dst = local->addr;
  quoted.src = local->addr;
  if (local->ported) set_quoted_source_port(quoted, local->port);
  ++nat.hit_count;
  world.note_in_owned(3, "NAT: ICMP error about a translated packet; translate destination " + global.to_text() +
                             " and the quoted source to inside local " + local->addr.to_text() + ".");
  return true;
}

enum class ErrorTranslated : uint8_t { No, QuotedOnly, Whole };

// An ICMP error for outside about a packet that came in translated: the
// quoted destination becomes the inside global side again, and so does the
// error's own source when the inside host itself reports. An error from a
// router on the inside keeps its source for the usual translation.
ErrorTranslated translate_icmp_error(World& world, NatConfig& nat, Ipv4Packet& packet, OrigInfo& quoted) {
  const Flow q = quoted_flow(quoted);
  const auto global = global_side(nat, quoted.dst, q.proto, q.dport);
  if (!global) return ErrorTranslated::No;
  const bool whole = packet.src == quoted.dst;
  quoted.dst = global->addr;
  if (global->ported) set_quoted_destination_port(quoted, global->port);
  ++nat.hit_count;
  if (!whole) {
    world.note_out_owned(3, "NAT: ICMP error about a translated packet; translate the quoted destination to inside global " +
                                global->addr.to_text() + ".");
    return ErrorTranslated::QuotedOnly;
  }
  packet.src = global->addr;
  world.note_out_owned(3, "NAT: ICMP error about a translated packet; translate source and quoted destination to inside global " +
                              global->addr.to_text() + ".");
  return ErrorTranslated::Whole;
}

}  // namespace

std::optional<uint16_t> pat_port(const NatConfig& nat, Ipv4Addr global, NatProto proto, uint16_t wanted) {
  NatIndex::Impl& ix = index_of(nat);
  if (!ix.by_global.contains(key(global, proto, wanted))) return wanted;
  // Ports only get taken until the table is cleared (which rebuilds the
  // index), so the search never has to look below where it last stopped.
  uint32_t& from = ix.next_port.try_emplace(key(global, proto, 0), 1024).first->second;
  while (from <= 65535 && ix.by_global.contains(key(global, proto, static_cast<uint16_t>(from)))) ++from;
  if (from > 65535) return std::nullopt;
  return static_cast<uint16_t>(from);
}

std::vector<NatTranslation> nat_translation_rows(const World& world, DeviceKey dev) {
  const IpStack* ip = ip_stack(world, dev);
  if (!ip) return {};
  const NatConfig& nat = ip->nat;
  std::vector<NatTranslation> rows;
  rows.reserve(nat.statics.size() + nat.static_ports.size() + nat.translations.size());
  for (const auto& [local, global] : nat.statics)
    rows.push_back(NatTranslation{local, 0, global, 0, Ipv4Addr{}, 0, NatProto::None, true});
  for (const StaticPort& sp : nat.static_ports)
    rows.push_back(NatTranslation{sp.local.first, sp.local.second, sp.global.first, sp.global.second, Ipv4Addr{}, 0,
                                  sp.proto, true});
  rows.insert(rows.end(), nat.translations.begin(), nat.translations.end());
  return rows;
}

std::optional<Ipv4Packet> nat_translate_outbound(World& world, DeviceKey dev, Ipv4Packet packet, std::size_t iface) {
  IpStack* ip = ip_stack_mut(world, dev);
  if (!ip || iface >= ip->ifaces.size() || ip->ifaces[iface].nat != NatRole::Outside) return packet;
  NatConfig& nat = ip->nat;
  if (OrigInfo* quoted = quoted_packet(packet)) {
    if (translate_icmp_error(world, nat, packet, *quoted) == ErrorTranslated::Whole) return packet;
  }
  if (is_interface_address(*ip, packet.src)) return packet;
  const Flow flow = flow_of(packet);
  const Ipv4Addr src = packet.src;

  if (const uint32_t row = outbound_row(nat, src, flow); row != kNoRow) {
    const NatTranslation& t = nat.translations[row];
    packet.src = t.inside_global;
    if (t.proto != NatProto::None) set_source_port(packet, t.inside_global_port);
    ++nat.hit_count;
    world.note_out_owned(3, "NAT: translate source to inside global " + t.inside_global.to_text() + " (existing entry).");
    return packet;
  }
  for (const StaticPort& sp : nat.static_ports) {
    if (sp.proto != flow.proto || sp.local.first != src || sp.local.second != flow.sport) continue;
    packet.src = sp.global.first;
    set_source_port(packet, sp.global.second);
    ++nat.hit_count;
    world.note_out_owned(3, "NAT: static port translation of source to " + addr_port(sp.global.first, sp.global.second) + ".");
    return packet;
  }
  for (const auto& [local, global] : nat.statics) {
    if (local != src) continue;
    ++nat.hit_count;
    nat.translations.push_back(
        NatTranslation{src, flow.sport, global, flow.sport, packet.dst, flow.dport, flow.proto, false});
    packet.src = global;
    world.note_out_owned(3, "NAT: static translation of source to " + global.to_text() + ".");
    return packet;
  }
  for (const NatRule& rule : nat.rules) {
    const Acl* acl = find_acl(world, dev, rule.acl);
    if (!acl) continue;
    const auto hit = acl->first_match(packet);
    if (!hit || !acl->entries[*hit].permit) continue;
    Ipv4Addr global;
    std::optional<uint16_t> port;
    if (const auto* target = std::get_if<nat_target::Interface>(&rule.target)) {
      const auto i = find_interface(*ip, target->iface);
      if (!i || !ip->ifaces[*i].v4) return drop(world, nat);
      global = ip->ifaces[*i].v4->addr;
      port = pat_port(nat, global, flow.proto, flow.sport);
    } else {
      const std::string& name = std::get<nat_target::Pool>(rule.target).name;
      const auto pool = std::find_if(nat.pools.begin(), nat.pools.end(), [&](const NatPool& p) { return p.name == name; });
      if (pool == nat.pools.end()) continue;
      if (rule.overload) {
        global = pool->start;
        port = pat_port(nat, global, flow.proto, flow.sport);
      } else {
        const auto free = free_pool_address(nat, *pool);
        if (!free) return drop(world, nat);
        global = *free;
        port = flow.sport;
      }
    }
    // Every translated port of the global address is taken: reusing one
    // would hand the replies of two flows to one host.
    if (!port) return drop(world, nat);
    ++nat.miss_count;
    nat.translations.push_back(NatTranslation{src, flow.sport, global, *port, packet.dst, flow.dport,
                                              rule.overload ? flow.proto : NatProto::None, false});
    packet.src = global;
    if (rule.overload) set_source_port(packet, *port);
    world.note_out_owned(3, "NAT: new translation " + addr_port(src, flow.sport) + " → " + addr_port(global, *port) + ".");
    return packet;
  }
  return packet;
}

Ipv4Packet nat_translate_inbound(World& world, DeviceKey dev, Ipv4Packet packet, std::size_t iface) {
  IpStack* ip = ip_stack_mut(world, dev);
  if (!ip || iface >= ip->ifaces.size() || ip->ifaces[iface].nat != NatRole::Outside) return packet;
  NatConfig& nat = ip->nat;
  if (OrigInfo* quoted = quoted_packet(packet)) {
    if (untranslate_icmp_error(world, nat, packet, *quoted)) return packet;
  }
  const Flow flow = flow_of(packet);
  const Ipv4Addr dst = packet.dst;
  bool matched = false;
  if (const uint32_t row = inbound_row(nat, dst, flow); row != kNoRow) {
    const NatTranslation& t = nat.translations[row];
    packet.dst = t.inside_local;
    if (t.proto != NatProto::None) set_destination_port(packet, t.inside_local_port);
    matched = true;
  }
  if (!matched) {
    for (const StaticPort& sp : nat.static_ports) {
      if (sp.proto != flow.proto || sp.global.first != dst || sp.global.second != flow.dport) continue;
      packet.dst = sp.local.first;
      set_destination_port(packet, sp.local.second);
      matched = true;
      break;
    }
  }
  if (!matched) {
    for (const auto& [local, global] : nat.statics) {
      if (global != dst) continue;
      packet.dst = local;
      matched = true;
      break;
    }
  }
  if (!matched) return packet;
  ++nat.hit_count;
  world.note_in_owned(3, "NAT: translate destination " + dst.to_text() + " to inside local " + packet.dst.to_text() + ".");
  return packet;
}

}  // namespace qmx
