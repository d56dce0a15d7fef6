// HSRP: per interface and group the Init, Listen, Speak, Standby and Active
// states, Hello, Coup and Resign messages by multicast, election by priority and
// address, preemption, tracking and the gratuitous ARP of a new Active
// router.
#include "sim/routing/hsrp/hsrp_engine.h"

#include <algorithm>
#include <string>

#include "sim/devices/device_defaults.h"
#include "sim/hooks.h"
#include "sim/ipv4/ip_interface.h"
#include "sim/ipv4/ip_output.h"
#include "sim/kernel/world.h"

namespace qmx {

namespace {

// Runs HSRP groups from two drivers that share the state kept in HsrpGroup. A one-second tick ages
// out the recorded active, standby and speaker peers, advances the state by elapsed time and sends
// due hellos. Received messages refresh those peer records, rank the sender against this router
// and may force a state change at once. Both drivers change state through hsrp_set_state, which
// sends a hello on entering Speak, Standby or Active and announces the virtual MAC on entering
// Active. Groups are addressed by position in the interface's list, so a position holds only while
// no group is added or removed.
constexpr uint64_t kSecond = 1'000'000;

// Unchecked access: the device must have an IP stack and `iface` must be in range, so callers test
// both first.
HsrpIf& hsrp_if(World& world, DeviceKey dev, std::size_t iface) { return world.device(dev).l3->ifaces[iface].hsrp; }

HsrpGroup& group_at(World& world, DeviceKey dev, std::size_t iface, std::size_t gi) {
  return hsrp_if(world, dev, iface).groups[gi];
}

const HsrpGroup& group_at(const World& world, DeviceKey dev, std::size_t iface, std::size_t gi) {
  return world.device(dev).l3->ifaces[iface].hsrp.groups[gi];
}

// A configured address wins over one learned from another router's messages; the result is empty
// when neither is known.
std::optional<Ipv4Addr> virtual_ip(const HsrpGroup& g) { return g.ip ? g.ip : g.learned_ip; }

// An interface without an address yields the default Ipv4Addr.
Ipv4Addr own_address(const World& world, DeviceKey dev, std::size_t iface) {
  const auto& v4 = world.device(dev).l3->ifaces[iface].v4;
  return v4 ? v4->addr : Ipv4Addr{};
}

// Whether (priority, address) a outranks b.
bool rank_above(uint8_t pa, Ipv4Addr aa, uint8_t pb, Ipv4Addr ab) {
  return pa > pb || (pa == pb && aa.value > ab.value);
}

// The hold time is the one the peer announced, not this group's own. A peer heard at 4 s with a
// hold of 10 expires at 14 s exactly. An absent peer is not expired.
bool expired(const std::optional<HsrpPeer>& p, uint64_t now) {
  return p && now >= p->heard_at + uint64_t{p->hold} * kSecond;
}

HsrpPeer peer(Ipv4Addr src, const HsrpMessage& m, uint64_t now) { return HsrpPeer{src, m.priority, m.hold, now}; }

// Clears a role only when the sender is its recorded holder, so a message from a third router
// leaves the record alone.
void clear_if_from(std::optional<HsrpPeer>& p, Ipv4Addr src) {
  if (p && p->addr == src) p.reset();
}

std::string gtext(const HsrpGroup& g) { return "HSRP group " + std::to_string(g.group) + ": "; }

// Broadcasts an ARP reply whose sender and target address are both the virtual IP, so hosts
// refresh their entry. The frame's source is the virtual MAC, from which switches learn the new
// port. Without a virtual IP there is nothing to announce.
void send_gratuitous_arp(World& world, DeviceKey dev, std::size_t iface, std::size_t gi) {
  const HsrpGroup& g = group_at(world, dev, iface, gi);
  const std::optional<Ipv4Addr> vip = virtual_ip(g);
  if (!vip) return;
  const MacAddr vmac = hsrp_group_virtual_mac(hsrp_if(world, dev, iface).version, g.group);
  world.note_out_owned(2, "HSRP: now Active for " + vip->to_text() + "; send a gratuitous ARP for the virtual MAC.");
  const MacAddr all{{0xff, 0xff, 0xff, 0xff, 0xff, 0xff}};
  Frame frame;
  frame.dst = all;
  frame.src = vmac;
  frame.payload = ArpPacket{ArpOp::Reply, vmac, *vip, all, *vip};
  send_frame_on_interface(world, dev, iface, std::move(frame));
}

}  // namespace

// Finds the group or creates it, keeping the list sorted by number. Inserting shifts the positions
// of higher-numbered groups and may move the elements, so references and positions obtained
// earlier must not be reused after a call that adds one.
HsrpGroup& hsrp_group_entry(HsrpIf& hsrp, uint16_t group) {
  for (HsrpGroup& g : hsrp.groups)
    if (g.group == group) return g;
  HsrpGroup fresh;
  fresh.group = group;
  hsrp.groups.push_back(fresh);
  std::stable_sort(hsrp.groups.begin(), hsrp.groups.end(),
                   [](const HsrpGroup& a, const HsrpGroup& b) { return a.group < b.group; });
  // The sort may have moved the new entry away from the end, so it is looked up again.
  for (HsrpGroup& g : hsrp.groups)
    if (g.group == group) return g;
  return hsrp.groups.back();
}

// The enum value is the index, so kHsrpStateNames must stay in the order of HsrpState.
std::string_view hsrp_state_word(HsrpState state) { return kHsrpStateNames[static_cast<std::size_t>(state)]; }

// Version 2 spreads a 12-bit group number over the last two bytes: group 291 (0x123) gives
// 00:00:0c:9f:f1:23. Otherwise only the low eight bits are used: group 10 gives 00:00:0c:07:ac:0a.
MacAddr hsrp_group_virtual_mac(uint8_t version, uint16_t group) {
  if (version == 2)
    return MacAddr{{0x00, 0x00, 0x0c, 0x9f, static_cast<uint8_t>(0xf0 | ((group >> 8) & 0x0f)),
                    static_cast<uint8_t>(group & 0xff)}};
  return MacAddr{{0x00, 0x00, 0x0c, 0x07, 0xac, static_cast<uint8_t>(group & 0xff)}};
}

// Zero is raised to one second.
uint16_t hsrp_hello_time(const HsrpGroup& g) { return g.hello == 0 ? uint16_t{1} : g.hello; }

// Keeps the hold time above the hello time, so a peer does not expire between two punctual hellos.
// Hello 3 with hold 10 gives 10; hello 3 with hold 3 gives 4. At the 16-bit maximum the hello time
// itself is returned, since adding one would wrap to 0.
uint16_t hsrp_hold_time(const HsrpGroup& g) {
  const uint16_t hello = hsrp_hello_time(g);
  if (g.hold > hello) return g.hold;
  return hello == UINT16_MAX ? hello : static_cast<uint16_t>(hello + 1);
}

// A tracked name that matches no interface counts as down, so its decrement applies.
bool hsrp_track_up(const World& world, DeviceKey dev, const IfName& name) {
  const IpStack* ip = ip_stack(world, dev);
  if (!ip) return false;
  const auto pos = find_interface(*ip, name);
  return pos && ip_interface_is_up(world, dev, *pos);
}

uint8_t hsrp_effective_priority(const World& world, DeviceKey dev, std::size_t iface, std::size_t gi) {
  const HsrpGroup& g = group_at(world, dev, iface, gi);
  // Summed as int so that decrements cannot wrap an unsigned byte: 100 with two failed tracks of
  // 10 gives 80, and 10 with one of 20 is held at 0.
  int p = g.priority;
  for (const HsrpTrack& t : g.tracks)
    if (!hsrp_track_up(world, dev, t.iface)) p -= t.decrement;
  return static_cast<uint8_t>(std::max(p, 0));
}

// The recorded router itself is accepted whatever its priority, so its later hellos can refresh
// the record or lower the priority in it.
bool hsrp_outranks(Ipv4Addr src, uint8_t priority, Ipv4Addr recorded, uint8_t recorded_priority) {
  if (recorded == src) return true;
  return rank_above(priority, src, recorded_priority, recorded);
}

// Matches only groups in the Active state, so a Standby router does not claim the virtual MAC.
bool hsrp_active_virtual_mac(const World& world, DeviceKey dev, std::size_t iface, const MacAddr& mac) {
  const IpStack* ip = ip_stack(world, dev);
  if (!ip || iface >= ip->ifaces.size()) return false;
  const HsrpIf& h = ip->ifaces[iface].hsrp;
  for (const HsrpGroup& g : h.groups)
    if (g.state == HsrpState::Active && hsrp_group_virtual_mac(h.version, g.group) == mac) return true;
  return false;
}

// Sends one message describing the group as it stands now, so callers choose whether to change
// state before or after. Does nothing on an interface without an IPv4 address.
void hsrp_send(World& world, DeviceKey dev, std::size_t iface, std::size_t gi, HsrpOp op) {
  IpStack& ip = *world.device(dev).l3;
  const L3If& f = ip.ifaces[iface];
  if (!f.v4) return;
  HsrpGroup& g = group_at(world, dev, iface, gi);
  const uint8_t version = f.hsrp.version;
  const bool v2 = version == 2;
  const uint8_t priority = hsrp_effective_priority(world, dev, iface, gi);
  // Only hellos restart the hello interval; a Coup or Resign does not delay the next one.
  if (op == HsrpOp::Hello) g.last_hello = world.clock;
  world.note_out_owned(7, gtext(g) + "send " + std::string(enum_names(op)[static_cast<std::size_t>(op)]) + " as " +
                              std::string(hsrp_state_word(g.state)) + " (priority " + std::to_string(priority) + ").");
  HsrpMessage msg;
  msg.version = version;
  msg.op = op;
  msg.state = g.state;
  msg.hello = hsrp_hello_time(g);
  msg.hold = hsrp_hold_time(g);
  msg.priority = priority;
  msg.group = g.group;
  msg.vip = virtual_ip(g).value_or(Ipv4Addr{});
  ip.next_id = static_cast<uint16_t>(ip.next_id + 1);
  Ipv4Packet packet;
  packet.src = f.v4->addr;
  packet.dst = v2 ? Ipv4Addr::from_octets(224, 0, 0, 102) : Ipv4Addr::from_octets(224, 0, 0, 2);
  // A TTL of 1 keeps the message on the local link.
  packet.ttl = 1;
  packet.id = ip.next_id;
  packet.payload = UdpDatagram{1985, 1985, msg};
  Frame frame;
  // The low bits of the multicast MAC mirror the group address: 102 is 0x66 and 2 is 0x02.
  frame.dst = MacAddr{{0x01, 0x00, 0x5e, 0x00, 0x00, static_cast<uint8_t>(v2 ? 0x66 : 0x02)}};
  // While Active, messages come from the virtual MAC, which keeps switches' entry for it pointing
  // at this router.
  frame.src = g.state == HsrpState::Active ? hsrp_group_virtual_mac(version, g.group) : f.mac;
  frame.payload = std::move(packet);
  send_frame_on_interface(world, dev, iface, std::move(frame));
}

void hsrp_set_state(World& world, DeviceKey dev, std::size_t iface, std::size_t gi, HsrpState state) {
  HsrpGroup& g = group_at(world, dev, iface, gi);
  // Re-entering the current state is a no-op: state_since, the history and the peers stay as they
  // are and nothing is sent. hsrp_tick relies on this when it sets Init every second on a down
  // interface.
  if (g.state == state) return;
  const HsrpState old = g.state;
  g.state = state;
  g.state_since = world.clock;
  ++g.state_changes;
  g.history.push_back(HsrpStateChange{g.state_changes, old, state});
  // The oldest change is dropped first; state_changes keeps counting, so the numbers of the
  // remaining entries stay continuous.
  if (g.history.size() > kHsrpHistoryLen) g.history.erase(g.history.begin());
  switch (state) {
    case HsrpState::Init:
      // Peers heard before the stop must not influence the election after a restart. With
      // last_hello cleared, no earlier hello counts towards the next interval.
      g.active.reset();
      g.standby.reset();
      g.speaker.reset();
      g.last_hello.reset();
      return;
    case HsrpState::Listen:
      return;
    case HsrpState::Speak:
    case HsrpState::Standby:
    case HsrpState::Active:
      break;
  }
  // Sent after the state was stored, so the hello already carries the new state and, for Active,
  // the virtual MAC.
  hsrp_send(world, dev, iface, gi, HsrpOp::Hello);
  if (state != HsrpState::Active) return;
  // `active` records another router, so it is emptied once this router holds the role.
  group_at(world, dev, iface, gi).active.reset();
  send_gratuitous_arp(world, dev, iface, gi);
}

// Announces the resignation of each Active group, or just of group `only`. It leaves the state
// unchanged, so it has to run while the group is still Active and the interface still up;
// afterwards it sends nothing.
void hsrp_resign(World& world, DeviceKey dev, std::size_t iface, std::optional<uint16_t> only) {
  const IpStack* ip = ip_stack(world, dev);
  if (!ip || iface >= ip->ifaces.size() || !ip_interface_is_up(world, dev, iface)) return;
  const std::size_t groups = ip->ifaces[iface].hsrp.groups.size();
  for (std::size_t gi = 0; gi < groups; ++gi) {
    const HsrpGroup& g = group_at(world, dev, iface, gi);
    if (g.state != HsrpState::Active || (only && g.group != *only)) continue;
    hsrp_send(world, dev, iface, gi, HsrpOp::Resign);
  }
}

void hsrp_resign_all(World& world, DeviceKey dev) {
  const IpStack* ip = ip_stack(world, dev);
  if (!ip) return;
  const std::size_t ifaces = ip->ifaces.size();
  for (std::size_t i = 0; i < ifaces; ++i) hsrp_resign(world, dev, i);
}

// A port change or a configuration change: a group whose interface cannot
// run HSRP now, or that was disabled, returns to Init at once.
void hsrp_interface_refresh(World& world, DeviceKey dev, std::size_t iface, std::size_t gi, bool) {
  const IpStack* ip = ip_stack(world, dev);
  if (!ip || iface >= ip->ifaces.size() || gi >= ip->ifaces[iface].hsrp.groups.size()) return;
  const HsrpGroup& g = ip->ifaces[iface].hsrp.groups[gi];
  // Only the way down is handled here; leaving Init is left to hsrp_tick.
  if (!g.enabled || !ip->ifaces[iface].v4 || !ip_interface_is_up(world, dev, iface))
    hsrp_set_state(world, dev, iface, gi, HsrpState::Init);
}

void hsrp_tick(World& world, DeviceKey dev) {
  // Rearmed before the checks, so ticking continues on a device that has no IP stack at the
  // moment.
  world.schedule_device_timer(dev, timer::HsrpTick{}, kSecond);
  if (!ip_stack(world, dev)) return;
  const uint64_t now = world.clock;
  const std::size_t ifaces = ip_stack(world, dev)->ifaces.size();
  for (std::size_t i = 0; i < ifaces; ++i) {
    const std::size_t groups = ip_stack(world, dev)->ifaces[i].hsrp.groups.size();
    for (std::size_t gi = 0; gi < groups; ++gi) {
      const L3If& f = ip_stack(world, dev)->ifaces[i];
      if (!ip_interface_is_up(world, dev, i) || !f.v4 || !f.hsrp.groups[gi].enabled) {
        hsrp_set_state(world, dev, i, gi, HsrpState::Init);
        continue;
      }
      HsrpGroup& g = group_at(world, dev, i, gi);
      // Expiry comes before the state step, so a role that has just lapsed can be contested in
      // this same tick.
      if (expired(g.active, now)) g.active.reset();
      if (expired(g.standby, now)) g.standby.reset();
      if (expired(g.speaker, now)) g.speaker.reset();
      // The min keeps the unsigned subtraction from wrapping if state_since were later than now.
      const uint64_t in_state = now - std::min(now, g.state_since);
      switch (g.state) {
        case HsrpState::Init:
          hsrp_set_state(world, dev, i, gi, HsrpState::Listen);
          break;
        case HsrpState::Listen:
          // Listens for at least one hello interval, then competes only if a role is vacant and a
          // virtual IP is known. With hello 3 and hold 10 on a silent link, Listen at 1 s leads to
          // Speak at 4 s.
          if (virtual_ip(g) && (!g.active || !g.standby) && in_state >= uint64_t{hsrp_hello_time(g)} * kSecond)
            hsrp_set_state(world, dev, i, gi, HsrpState::Speak);
          break;
        case HsrpState::Speak:
          // Speaks for a whole hold time so that rivals can be heard; in the same example the
          // decision falls at 14 s.
          if (in_state >= uint64_t{hsrp_hold_time(g)} * kSecond) {
            const uint8_t mine = hsrp_effective_priority(world, dev, i, gi);
            const Ipv4Addr addr = own_address(world, dev, i);
            const bool over_standby = !g.standby || rank_above(mine, addr, g.standby->priority, g.standby->addr);
            const bool over_speaker = !g.speaker || rank_above(mine, addr, g.speaker->priority, g.speaker->addr);
            // Both the recorded standby and the best speaker must be outranked; losing to either
            // sends the group back to Listen.
            hsrp_set_state(world, dev, i, gi, over_standby && over_speaker ? HsrpState::Standby : HsrpState::Listen);
          }
          break;
        case HsrpState::Standby:
        case HsrpState::Active:
          break;
      }
      {
        const HsrpGroup& now_g = group_at(world, dev, i, gi);
        // Runs after the switch, so a group that became Standby in this tick turns Active
        // immediately when no active router is known.
        if (now_g.state == HsrpState::Standby && !now_g.active) hsrp_set_state(world, dev, i, gi, HsrpState::Active);
      }
      const HsrpGroup& cur = group_at(world, dev, i, gi);
      const bool running =
          cur.state == HsrpState::Speak || cur.state == HsrpState::Standby || cur.state == HsrpState::Active;
      // A state change above has already sent a hello and set last_hello to now, so no second one
      // follows in the same tick.
      if (running && (!cur.last_hello || now >= *cur.last_hello + uint64_t{hsrp_hello_time(cur)} * kSecond))
        hsrp_send(world, dev, i, gi, HsrpOp::Hello);
    }
  }
}

void hsrp_message_received(World& world, DeviceKey dev, std::size_t iface, Ipv4Addr src, const HsrpMessage& m) {
  const IpStack* ip = ip_stack(world, dev);
  if (!ip || iface >= ip->ifaces.size()) return;
  const HsrpIf& h = ip->ifaces[iface].hsrp;
  if (m.version != h.version) {
    world.note_in_outcome_owned(7, "HSRP version " + std::to_string(m.version) +
                                       " hello, but this interface runs version " + std::to_string(h.version) + ".");
    return;
  }
  std::optional<std::size_t> found;
  for (std::size_t gi = 0; gi < h.groups.size(); ++gi)
    if (h.groups[gi].group == m.group && h.groups[gi].enabled) found = gi;
  if (!found) {
    world.note_in_outcome_owned(7, "HSRP group " + std::to_string(m.group) + " is not configured here; ignored.");
    return;
  }
  const std::size_t gi = *found;
  HsrpGroup& g = group_at(world, dev, iface, gi);
  // A group in Init keeps no peers; the next tick moves it to Listen if the interface can run.
  if (g.state == HsrpState::Init) {
    world.note_in_outcome(7, "HSRP is not running on this interface yet.");
    return;
  }
  const uint64_t now = world.clock;
  // Learning happens before the message type is looked at, and only from a sender in Standby or
  // Active with a nonzero address. A configured address is not overridden.
  if (m.vip.value != 0 && (m.state == HsrpState::Standby || m.state == HsrpState::Active) && !g.ip &&
      g.learned_ip != m.vip) {
    g.learned_ip = m.vip;
    world.note_in_owned(7, gtext(g) + "learn virtual IP " + m.vip.to_text() + " from " + src.to_text() + ".");
  }
  const uint8_t mine = hsrp_effective_priority(world, dev, iface, gi);
  const Ipv4Addr addr = own_address(world, dev, iface);
  const bool sender_outranks = rank_above(m.priority, src, mine, addr);
  const std::string from = src.to_text();
  auto go = [&](HsrpState s) { hsrp_set_state(world, dev, iface, gi, s); };

  if (m.op == HsrpOp::Hello) {
    switch (m.state) {
      case HsrpState::Speak: {
        // A router that is speaking holds neither role any more, so its old records go.
        clear_if_from(g.active, src);
        clear_if_from(g.standby, src);
        // Only the best speaker is kept, since outranking that one means outranking the others
        // too.
        if (!g.speaker || hsrp_outranks(src, m.priority, g.speaker->addr, g.speaker->priority))
          g.speaker = peer(src, m, now);
        world.note_in_owned(7, gtext(g) + from + " is speaking (priority " + std::to_string(m.priority) + ").");
        if (g.state == HsrpState::Standby && sender_outranks) go(HsrpState::Speak);
        return;
      }
      case HsrpState::Standby:
        clear_if_from(g.active, src);
        // An Active router records whichever Standby it hears; in other states a lower-ranked one
        // is not recorded, so it cannot hold this router back from the role.
        if (g.state != HsrpState::Active && !sender_outranks) {
          world.note_in_owned(7, gtext(g) + "Standby router " + from + " has lower priority; keep competing.");
          return;
        }
        g.standby = peer(src, m, now);
        world.note_in_owned(7, gtext(g) + "hello from Standby router " + from + ".");
        // Reached in these states only when the sender outranks this router, so it yields the
        // standby role.
        if (g.state == HsrpState::Speak || g.state == HsrpState::Standby) go(HsrpState::Listen);
        return;
      case HsrpState::Active:
        if (g.state == HsrpState::Active) {
          // Two Active routers settle by rank: the higher one sends a coup and stays, the lower
          // one steps down to Speak.
          if (!sender_outranks) {
            world.note_in_owned(7, gtext(g) + from + " is also Active with lower priority; send a coup.");
            hsrp_send(world, dev, iface, gi, HsrpOp::Coup);
            return;
          }
          world.note_in_owned(7, gtext(g) + from + " is also Active with higher priority; step down.");
          g.active = peer(src, m, now);
          go(HsrpState::Speak);
          return;
        }
        g.active = peer(src, m, now);
        // Preemption needs a strictly higher rank and a virtual IP to serve. With 110 against an
        // Active at 100 this router takes over without waiting for the hold time to run out.
        if (g.preempt && !sender_outranks && rank_above(mine, addr, m.priority, src) && virtual_ip(g)) {
          world.note_in_owned(7, gtext(g) + "my priority " + std::to_string(mine) + " beats Active " + from + " (" +
                                     std::to_string(m.priority) + "); preempt.");
          // The coup goes first, still with the old state and the interface's own MAC, asking the
          // current Active to step down before this router announces itself as Active.
          hsrp_send(world, dev, iface, gi, HsrpOp::Coup);
          go(HsrpState::Active);
          return;
        }
        world.note_in_owned(7, gtext(g) + "hello from Active router " + from + ".");
        // A former Standby that is now Active leaves the standby role vacant, which lets a
        // listening group start to speak at a later tick.
        clear_if_from(g.standby, src);
        return;
      case HsrpState::Init:
      case HsrpState::Listen:
        return;
    }
    return;
  }
  if (m.op == HsrpOp::Coup) {
    // Only an Active router reacts, and only to a higher-ranked sender; it records the sender as
    // active and competes again from Speak.
    if (g.state == HsrpState::Active && sender_outranks) {
      world.note_in_owned(7, gtext(g) + from + " has higher priority and takes over.");
      g.active = peer(src, m, now);
      go(HsrpState::Speak);
      return;
    }
    world.note_in_owned(7, gtext(g) + "coup from " + from + " ignored (lower priority).");
    return;
  }
  world.note_in_owned(7, gtext(g) + from + " resigns as Active.");
  // What remains is treated as a resignation. A Standby takes over at once, while a listening
  // group finds the role vacant at its next tick.
  clear_if_from(g.active, src);
  if (g.state == HsrpState::Standby) go(HsrpState::Active);
}

std::vector<HsrpStatusRow> hsrp_status_rows(const World& world, DeviceKey dev) {
  std::vector<HsrpStatusRow> out;
  const IpStack* ip = ip_stack(world, dev);
  if (!ip) return out;
  for (std::size_t i = 0; i < ip->ifaces.size(); ++i) {
    const L3If& f = ip->ifaces[i];
    for (std::size_t gi = 0; gi < f.hsrp.groups.size(); ++gi) {
      const HsrpGroup& g = f.hsrp.groups[gi];
      // Disabled groups get no row; a device without an IP stack gives an empty list.
      if (!g.enabled) continue;
      // The priority shown is the effective one, after track decrements, and is computed anew at
      // each call.
      HsrpStatusRow row{i, f.name, g, f.hsrp.version, f.v4, hsrp_effective_priority(world, dev, i, gi), {}};
      for (const HsrpTrack& t : g.tracks) row.tracks.push_back({t.iface, t.decrement, hsrp_track_up(world, dev, t.iface)});
      out.push_back(std::move(row));
    }
  }
  return out;
}

}  // namespace qmx
