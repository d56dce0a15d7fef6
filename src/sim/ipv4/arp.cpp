// ARP of the routed interfaces: requests and their retries, and what an
// arriving request or reply teaches, answers and releases.
#include <algorithm>
#include <string>

#include "sim/hooks.h"
#include "sim/ipv4/ip_interface.h"
#include "sim/ipv4/ip_note_text.h"
#include "sim/ipv4/ip_output.h"
#include "sim/kernel/world.h"

namespace qmx {

namespace {

constexpr uint64_t kArpSpacing = 1'000'000;
constexpr uint64_t kArpRetryDelay = 1'000'000;
constexpr uint8_t kLastRetriedAttempt = 2;
// How long after its last request a router still takes a next hop's silence
// for an answer: past it, what it forwards there is dropped and the address
// asked again, as for an address never asked, since the neighbour may be
// back and only quiet.
constexpr uint64_t kUnansweredMemory = 60'000'000;
constexpr MacAddr kAllOnes{{0xff, 0xff, 0xff, 0xff, 0xff, 0xff}};

}  // namespace

void send_arp_request(World& world, DeviceKey dev, std::size_t iface, Ipv4Addr target, uint8_t attempt) {
  IpStack* ip = ip_stack_mut(world, dev);
  if (!ip || iface >= ip->ifaces.size()) return;
  auto [it, added] = ip->arp_outstanding.try_emplace(target, world.clock);
  if (!added) {
    if (world.clock - std::min(it->second, world.clock) < kArpSpacing) return;
    it->second = world.clock;
  }
  const L3If& out = ip->ifaces[iface];
  const Ipv4Addr sender = out.v4 ? out.v4->addr : Ipv4Addr{};
  Frame request{kAllOnes, out.mac, std::nullopt, ArpPacket{ArpOp::Request, out.mac, sender, MacAddr{}, target}};
  send_frame_on_interface(world, dev, iface, std::move(request));
  world.schedule_device_timer(dev, timer::ArpRetry{attempt, target, iface}, kArpRetryDelay);
}

void arp_tick(World& world, DeviceKey dev, Ipv4Addr target, std::size_t iface, uint8_t attempt) {
  IpStack* ip = ip_stack_mut(world, dev);
  if (!ip) return;
  if (arp_lookup(world, dev, target)) return;
  const bool waiting = std::any_of(ip->pending.begin(), ip->pending.end(),
                                   [&](const Pending& p) { return p.next_hop == target; });
  if (waiting && attempt <= kLastRetriedAttempt) {
    ip->arp_outstanding.erase(target);
    send_arp_request(world, dev, iface, target, static_cast<uint8_t>(attempt + 1));
    return;
  }
  std::erase_if(ip->pending, [&](const Pending& p) { return p.next_hop == target; });
  // A router remembers the unanswered request: what it forwards there meanwhile
  // is answered with host unreachable. A host just forgets it.
  if (ip->host) ip->arp_outstanding.erase(target);
}

bool arp_went_unanswered(const World& world, DeviceKey dev, Ipv4Addr target) {
  const IpStack* ip = ip_stack(world, dev);
  if (!ip) return false;
  const auto it = ip->arp_outstanding.find(target);
  if (it == ip->arp_outstanding.end()) return false;
  const uint64_t since = world.clock - std::min(it->second, world.clock);
  return since >= kArpRetryDelay && since < kUnansweredMemory;
}

namespace {

std::optional<Ipv4Addr> group_vip(const HsrpGroup& g) { return g.ip ? g.ip : g.learned_ip; }

MacAddr hsrp_virtual_mac(const HsrpIf& hsrp, uint16_t group) {
  if (hsrp.version == 2)
    return MacAddr{{0x00, 0x00, 0x0c, 0x9f, static_cast<uint8_t>(0xf0 | ((group >> 8) & 0x0f)),
                    static_cast<uint8_t>(group & 0xff)}};
  return MacAddr{{0x00, 0x00, 0x0c, 0x07, 0xac, static_cast<uint8_t>(group & 0xff)}};
}

bool nat_global_address(const NatConfig& nat, Ipv4Addr a) {
  for (const auto& [local, global] : nat.statics)
    if (global == a) return true;
  for (const StaticPort& sp : nat.static_ports)
    if (sp.global.first == a) return true;
  for (const NatPool& pool : nat.pools)
    if (pool.start.value <= a.value && a.value <= pool.end.value) return true;
  return false;
}

void send_reply(World& world, DeviceKey dev, std::size_t iface, const MacAddr& src, Ipv4Addr sender_ip,
                const ArpPacket& request) {
  Frame reply{request.sender_mac, src, std::nullopt,
              ArpPacket{ArpOp::Reply, src, sender_ip, request.sender_mac, request.sender_ip}};
  send_frame_on_interface(world, dev, iface, std::move(reply));
}

void mark_processed(World& world) {
  if (world.current_record) world.current_record->outcome = outcome::Processed{};
}

// Sends every packet that waited for `addr`, in queueing order, and keeps
// the rest waiting.
void release_pending(World& world, DeviceKey dev, Ipv4Addr addr, MacAddr mac) {
  IpStack& ip = *ip_stack_mut(world, dev);
  std::vector<Pending> released;
  std::vector<Pending> kept;
  for (Pending& p : ip.pending) (p.next_hop == addr ? released : kept).push_back(std::move(p));
  ip.pending = std::move(kept);
  for (Pending& p : released) {
    world.note_out_joined(3, {"ARP resolved: send the queued packet to ", Ipv4Text(p.pkt.dst), "."});
    const L3If* out = ip_interface(world, dev, p.iface);
    if (!out) continue;
    Frame f{mac, out->mac, std::nullopt, std::move(p.pkt)};
    send_frame_on_interface(world, dev, p.iface, std::move(f));
  }
}

}  // namespace

void arp_received(World& world, DeviceKey dev, std::size_t iface, const ArpPacket& arp) {
  IpStack* ip = ip_stack_mut(world, dev);
  if (!ip) return;
  // A DHCP client about to take a link-local address listens for anyone
  // holding or probing it; what follows treats the packet as it would anyway.
  // Asked here, so that the requests every host overhears cost no call and
  // no second look-up of the stack.
  if (arp_may_concern_claim(arp) && ip->dhcp_client.claiming) {
    dhcp_client_arp_seen(world, dev, iface, arp);
    ip = ip_stack_mut(world, dev);
    if (!ip) return;
  }
  if (iface >= ip->ifaces.size()) return;
  const Ipv4Addr s = arp.sender_ip;
  const Ipv4Addr t = arp.target_ip;
  const bool request = arp.op == ArpOp::Request;
  const L3If& in = ip->ifaces[iface];
  // Asked only where it decides: most requests a host overhears end before.
  const auto known = [&] { return ip->arp.contains(s); };
  const bool mine = in.v4 && in.v4->addr == t;
  const HsrpGroup* active_vip = nullptr;
  bool own_group_sender = false;
  bool standby_vip = false;
  for (const HsrpGroup& g : in.hsrp.groups) {
    const auto vip = group_vip(g);
    if (!active_vip && g.state == HsrpState::Active && vip == t) active_vip = &g;
    if (g.enabled && vip == s) own_group_sender = true;
    if (g.enabled && vip == t) standby_vip = true;
  }
  const bool answerable = mine || active_vip;
  // A request this router answers for a NAT global comes from a neighbour
  // that is about to send it traffic, and the answers to that traffic go
  // back the same way: learning the sender now spares the first answer a
  // resolution, which a router pays for by dropping the packet.
  const bool nat_global_request =
      request && in.nat == NatRole::Outside && !answerable && nat_global_address(ip->nat, t);
  const bool learns_sender = answerable || nat_global_request;
  const MacAddr in_mac = in.mac;
  const Ipv4Addr zero{};

  // The three endings of a packet after learning or not.
  auto answer_request = [&] {
    if (answerable) {
      MacAddr src = in_mac;
      if (active_vip) {
        src = hsrp_virtual_mac(ip_stack(world, dev)->ifaces[iface].hsrp, active_vip->group);
        world.note_out_owned(2, "ARP: " + t.to_text() + " is the HSRP virtual IP and this router is Active; reply "
                                "with virtual MAC " + format_mac(src) + ".");
      } else {
        world.note_out_joined(2, {"ARP: ", Ipv4Text(t), " is my address; send an ARP reply."});
      }
      send_reply(world, dev, iface, src, t, arp);
      mark_processed(world);
      return;
    }
    if (nat_global_request) {
      world.note_out(2, "ARP: answer for a NAT global address.");
      send_reply(world, dev, iface, in_mac, t, arp);
      return;
    }
    if (standby_vip) {
      world.note_in_outcome_owned(2, "ARP request for HSRP virtual IP " + t.to_text() +
                                         ": this router is not Active, so the Active router answers.");
      return;
    }
    // Every host on a flooded segment ends here for every ARP request it
    // overhears: the record keeps the note's pooled text, remembered by a
    // hash of the address, as a flood asks for a few addresses many times.
    if (!world.current_record) return;
    const std::size_t slot = (t.value * 0x9e3779b1u) >> 24;
    const std::string_view key(reinterpret_cast<const char*>(&t.value), sizeof t.value);
    char text[16];
    world.note_in_outcome_phrase(2, TracePhrase::ArpNotForThis, slot, key,
                                 [&] { return std::string_view(text, t.write_text(text) - text); });
  };
  auto reply_for_other = [&] {
    if (!answerable) world.set_trace_outcome("ARP reply not addressed to this device.");
  };
  auto gratuitous = [&] {
    world.note_in(2, "Gratuitous ARP: the sender announces its address.");
    mark_processed(world);
  };

  if (own_group_sender && s != zero && (learns_sender || known())) {
    if (request) {
      answer_request();
    } else if (s != t) {
      reply_for_other();
    } else {
      world.note_in_outcome(2, "Gratuitous ARP for this group's own virtual IP; ignored.");
    }
    return;
  }
  if (s == zero || (!learns_sender && !known())) {
    if (request) {
      answer_request();
    } else if (s != t) {
      reply_for_other();
    } else if (own_group_sender) {
      world.note_in_outcome(2, "Gratuitous ARP for this group's own virtual IP; ignored.");
    } else {
      gratuitous();
    }
    return;
  }
  auto it = ip->arp.find(s);
  if (it == ip->arp.end() || !it->second.is_static) ip->arp[s] = ArpEntry{arp.sender_mac, iface, world.clock, false};
  if (world.current_record)
    world.note_in_joined(
        2, {"ARP: record ", Ipv4Text(s), " → ", format_mac(arp.sender_mac), " in the ARP table."});
  ip->arp_outstanding.erase(s);
  release_pending(world, dev, s, ip->arp[s].mac);
  if (request) {
    answer_request();
  } else if (s != t) {
    reply_for_other();
  } else {
    gratuitous();
  }
}

}  // namespace qmx
