/*
 * Decides whether a routed packet may cross from one named interface to another, and keeps the
 * connections that let replies back through. firewall_admits ages the table, looks for an existing
 * connection, then asks the ingress interface's access group or, without one, compares security
 * levels, and last records the flow. The table is a vector in FirewallConfig; a hash index beside
 * it gives each flow's position. index_of rebuilds that index when it is absent or its recorded
 * length differs from the vector's, so code that changes entries without changing the length must
 * invalidate it.
 */
#include "sim/firewall/fw_path.h"

#include <algorithm>
#include <limits>
#include <string>
#include <unordered_map>
#include <utility>

#include "sim/ipv4/acl_records.h"
#include "sim/ipv4/ip_interface.h"
#include "sim/ipv4/ip_note_text.h"
#include "sim/kernel/world.h"

namespace qmx {

namespace {

// In microseconds, as are the clock and last_seen. The limit itself counts as aged: an entry last
// seen at 5'000'000 is removed from 65'000'000 on.
constexpr uint64_t kIdleLimit = 60'000'000;  // 60 s without a packet

// Direction is part of the key, so a caller looking for the flow a reply belongs to must swap both
// ends first.
struct FlowKey {
  uint64_t addrs = 0;  // source in the high half, destination in the low
  uint64_t rest = 0;   // protocol, source port, destination port
  friend bool operator==(const FlowKey&, const FlowKey&) = default;
};

struct FlowKeyHash {
  std::size_t operator()(const FlowKey& k) const {
    uint64_t h = k.addrs * 0x9E37'79B9'7F4A'7C15ull;
    h ^= (k.rest + 0x632B'E59B'D9B4'E019ull) + (h << 6) + (h >> 2);
    return static_cast<std::size_t>(h ^ (h >> 29));
  }
};

FlowKey key_of(FwProtocol protocol, Ipv4Addr src, uint16_t src_port, Ipv4Addr dst, uint16_t dst_port) {
  // The fields do not overlap, so different flows never share a key: TCP (1) from port 1025 to
  // port 80 gives rest 0x1'0401'0050. Values are widened to 64 bits before the shift, as shifting
  // a 32-bit value by 32 is undefined.
  return FlowKey{(uint64_t{src.value} << 32) | dst.value,
                 (uint64_t{static_cast<uint8_t>(protocol)} << 32) | (uint64_t{src_port} << 16) | dst_port};
}

FlowKey key_of(const FwConnection& c) { return key_of(c.protocol, c.src, c.src_port, c.dst, c.dst_port); }

}  // namespace

struct FwConnIndex::Impl {
  std::unordered_map<FlowKey, std::size_t, FlowKeyHash> at;
  std::size_t size = 0;  // the table length this index was built for
  // Refreshing an entry's last_seen does not raise this bound, so a sweep may find nothing to
  // remove. The maximum value means the table was empty.
  uint64_t oldest = std::numeric_limits<uint64_t>::max();  // no entry is older
};

FwConnIndex::FwConnIndex() = default;
FwConnIndex::FwConnIndex(const FwConnIndex&) {}
FwConnIndex& FwConnIndex::operator=(const FwConnIndex&) {
  // The old index describes the old table, and the assigned table may have the same length, which
  // index_of could not tell apart.
  impl.reset();
  return *this;
}
FwConnIndex::FwConnIndex(FwConnIndex&&) noexcept = default;
FwConnIndex& FwConnIndex::operator=(FwConnIndex&&) noexcept = default;
// The destructor and the moves are defined here because unique_ptr needs the complete Impl to
// delete it, and the header only declares that type.
FwConnIndex::~FwConnIndex() = default;
void FwConnIndex::invalidate() { impl.reset(); }

namespace {

// The returned reference lasts only until the index is next invalidated or rebuilt.
FwConnIndex::Impl& index_of(FirewallConfig& fw) {
  FwConnIndex::Impl* ix = fw.conn_index.impl.get();
  if (ix && ix->size == fw.connections.size()) return *ix;
  fw.conn_index.impl = std::make_unique<FwConnIndex::Impl>();
  ix = fw.conn_index.impl.get();
  ix->at.reserve(fw.connections.size());
  for (std::size_t i = 0; i < fw.connections.size(); ++i) {
    const FwConnection& c = fw.connections[i];
    ix->at.try_emplace(key_of(c), i);  // the first entry of a flow answers
    ix->oldest = std::min(ix->oldest, c.last_seen);
  }
  ix->size = fw.connections.size();
  return *ix;
}

}  // namespace

// The test for the maximum value comes first because adding the limit to it would wrap round to a
// small number.
void expire_firewall_connections(FirewallConfig& fw, uint64_t now) {
  FwConnIndex::Impl& ix = index_of(fw);
  // Last-seen times only grow, so the recorded oldest is a lower bound: while
  // it has not aged out, nothing has.
  if (ix.oldest == std::numeric_limits<uint64_t>::max() || ix.oldest + kIdleLimit > now) return;
  std::erase_if(fw.connections, [&](const FwConnection& c) { return c.last_seen + kIdleLimit <= now; });
  // Needed even when nothing was erased: the length is then unchanged, and only a rebuild raises
  // the oldest time, without which the sweep would run again on the next call.
  fw.conn_index.invalidate();
  (void)index_of(fw);
}

std::optional<std::size_t> find_firewall_connection(FirewallConfig& fw, FwProtocol protocol, Ipv4Addr src,
                                                     uint16_t src_port, Ipv4Addr dst, uint16_t dst_port) {
  const FwConnIndex::Impl& ix = index_of(fw);
  const auto it = ix.at.find(key_of(protocol, src, src_port, dst, dst_port));
  if (it == ix.at.end()) return std::nullopt;
  return it->second;
}

void add_firewall_connection(FirewallConfig& fw, FwConnection entry) {
  FwConnIndex::Impl& ix = index_of(fw);
  // The length before the push is the new entry's position. The caller must have found no entry
  // for this flow: a duplicate would still be appended, while lookups kept answering with the
  // earlier one.
  ix.at.try_emplace(key_of(entry), fw.connections.size());
  ix.oldest = std::min(ix.oldest, entry.last_seen);
  fw.connections.push_back(std::move(entry));
  ix.size = fw.connections.size();
}

void clear_firewall_connections(FirewallConfig& fw) {
  fw.connections.clear();
  fw.conn_index.invalidate();
}

std::optional<FwFlow> firewall_flow(const Ipv4Packet& packet) {
  if (const auto* tcp = std::get_if<TcpSegment>(&packet.payload))
    return FwFlow{FwProtocol::Tcp, tcp->src_port, tcp->dst_port};
  if (const auto* udp = std::get_if<UdpDatagram>(&packet.payload))
    return FwFlow{FwProtocol::Udp, udp->src_port, udp->dst_port};
  if (const auto* icmp = std::get_if<IcmpMessage>(&packet.payload)) {
    // With the identifier in both port fields, swapping the ends of a reply gives the key its
    // request was stored under.
    if (const auto* req = std::get_if<IcmpEchoRequest>(icmp)) return FwFlow{FwProtocol::Icmp, req->id, req->id};
    if (const auto* rep = std::get_if<IcmpEchoReply>(icmp)) return FwFlow{FwProtocol::Icmp, rep->id, rep->id};
  }
  return std::nullopt;
}

GroupVerdict access_group_verdict(const Ipv4Packet& packet, Acl* acl) {
  if (!acl) return GroupVerdict::NoMatch;
  const std::optional<std::size_t> hit = acl->first_match(packet);
  if (!hit) return GroupVerdict::NoMatch;
  AclEntry& entry = acl->entries[*hit];
  // Permit and deny entries both count, and every call counts again, so ask once per packet.
  ++entry.hits;
  return entry.permit ? GroupVerdict::Permit : GroupVerdict::Deny;
}

namespace {

void append_level(std::string& note, const std::string& nameif, uint8_t level) {
  note += nameif;
  note += " (level ";
  append_number(note, level);
  note += ')';
}

// The tail brings its own leading space or comma, as the text before it ends at the closing
// bracket.
std::string levels_note(const std::string& in, uint8_t in_level, const std::string& out, uint8_t out_level,
                        std::string_view tail) {
  std::string note = "Firewall: ";
  append_level(note, in, in_level);
  note += " to ";
  append_level(note, out, out_level);
  note += tail;
  return note;
}

bool is_echo_request(const Ipv4Packet& packet) {
  const auto* icmp = std::get_if<IcmpMessage>(&packet.payload);
  return icmp && std::holds_alternative<IcmpEchoRequest>(*icmp);
}

}  // namespace

bool firewall_admits(World& world, DeviceKey dev, std::size_t ingress, std::size_t egress,
                     const Ipv4Packet& packet) {
  IpStack* ip = ip_stack_mut(world, dev);
  if (!ip || ingress >= ip->ifaces.size() || egress >= ip->ifaces.size()) return false;
  const L3If& in = ip->ifaces[ingress];
  const L3If& out = ip->ifaces[egress];
  if (!in.nameif) {
    world.note_in_outcome(3, "The ingress interface has no name (nameif); the firewall drops the packet.");
    return false;
  }
  if (!out.nameif) {
    world.note_in_outcome(3, "The egress interface has no name (nameif); the firewall drops the packet.");
    return false;
  }
  FirewallConfig& fw = world.device(dev).firewall;
  const uint64_t now = world.clock;
  // Must precede the lookups below, or a reply could revive a connection that has already aged
  // out.
  expire_firewall_connections(fw, now);

  const std::optional<FwFlow> flow = firewall_flow(packet);
  // A packet that belongs to a known connection is settled here, before access lists and levels.
  // If A:1025 opened a connection to B:80, the reply comes from B:80 to A:1025, and swapping its
  // ends finds that entry.
  if (flow) {
    // Flows are unique in the table, so the one entry of the reversed flow
    // is the reply's connection when it left through this interface.
    if (auto i = find_firewall_connection(fw, flow->protocol, packet.dst, flow->dst_port, packet.src,
                                          flow->src_port);
        i && fw.connections[*i].egress == *in.nameif) {
      fw.connections[*i].last_seen = now;
      world.note_out(3, "Firewall: reply to an existing connection; allowed.");
      return true;
    }
    // Each echo is a connection of its own, which the access list admits
    // (and counts) anew; it does not ride on the one an earlier echo of the
    // same ping opened.
    if (auto i = find_firewall_connection(fw, flow->protocol, packet.src, flow->src_port, packet.dst,
                                          flow->dst_port);
        i && !is_echo_request(packet)) {
      fw.connections[*i].last_seen = now;
      return true;
    }
  }

  const auto group = std::find_if(fw.access_groups.begin(), fw.access_groups.end(),
                                  [&](const AccessGroup& g) { return g.nameif == *in.nameif; });
  // Once a group is bound to the ingress interface, security levels are not consulted, even from a
  // higher to a lower one. A group naming a list that does not exist ends in the implicit deny.
  if (group != fw.access_groups.end()) {
    const auto list = ip->acls.acls.find(group->acl);
    Acl* acl = list == ip->acls.acls.end() ? nullptr : &list->second;
    switch (access_group_verdict(packet, acl)) {
      case GroupVerdict::Permit:
        world.note_out_owned(3, "Firewall: access list " + group->acl + " on " + *in.nameif + " permits the packet.");
        break;
      case GroupVerdict::Deny:
        world.note_in_outcome_owned(3, "Firewall: access list " + group->acl + " on " + *in.nameif +
                                           " denies the packet.");
        return false;
      case GroupVerdict::NoMatch:
        world.note_in_outcome_owned(3, "Firewall: no entry in access list " + group->acl +
                                           " matches (implicit deny).");
        return false;
    }
  } else if (out.security_level < in.security_level) {
    world.note_out_owned(3, levels_note(*in.nameif, in.security_level, *out.nameif, out.security_level,
                                          ", higher to lower; allowed."));
  } else if (out.security_level == in.security_level && fw.same_security) {
    // allowed without a note
  } else {
    // Reached from a lower to a higher level, and between equal levels while same_security is off.
    world.note_in_outcome_owned(3, levels_note(*in.nameif, in.security_level, *out.nameif,
                                                 out.security_level, " needs an access list; denied."));
    return false;
  }

  // Without inspect_icmp an echo leaves no entry, so its reply has to pass the rules by itself. An
  // echo reply never opens a connection.
  if (flow && (flow->protocol != FwProtocol::Icmp || (fw.inspect_icmp && is_echo_request(packet)))) {
    // A repeated echo request gets this far although its flow is already stored; refreshing that
    // entry instead of adding one keeps flows unique.
    if (auto i = find_firewall_connection(fw, flow->protocol, packet.src, flow->src_port, packet.dst,
                                          flow->dst_port)) {
      fw.connections[*i].last_seen = now;
    } else {
      add_firewall_connection(fw, FwConnection{*in.nameif, *out.nameif, now, packet.src, flow->src_port,
                                               packet.dst, flow->dst_port, flow->protocol});
    }
  }
  return true;
}

}  // namespace qmx
