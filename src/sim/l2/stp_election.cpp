// Spanning tree, election side: identifiers and costs, the ports of a VLAN's
// tree, the election of root and roles from the stored BPDUs, the BPDUs a
// switch sends and the handling of one it receives.
#include <algorithm>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "sim/l2/etherchannel.h"
#include "sim/hooks.h"
#include "sim/ipv4/ip_interface.h"
#include "sim/l2/native_vlan.h"
#include "sim/l2/stp.h"
#include "sim/l2/switch.h"
#include "sim/kernel/world.h"

namespace qmx {

// Turns the BPDUs stored for each port into one spanning-tree instance per VLAN. stp_receive_bpdu
// stores what a port heard, stp_elect rebuilds the VLAN's instance from the stored BPDUs, and
// stp_send_bpdus announces the result from the designated ports. Port costs and identifiers come
// through stp_port_settings, so a bundled channel counts as one port. The instances in the switch
// fabric are the shared state, and an election replaces an instance's whole port map, so a pointer
// to a port record must not be kept across one. The clock runs in microseconds, while ages and
// timers are in seconds.
StpTimers stp_timers(const Settings& settings) {
  if (settings.fast_stp) return StpTimers{6, 1, 2, 2};
  return StpTimers{};
}

BridgeId stp_bridge_id(const Device& device, uint16_t vlan) {
  const uint16_t configured = device.l2 ? stp_vlan_priority(device.l2->stp, vlan) : kDefaultBridgePriority;
  // Added in 32 bits and capped at 65535, so a high priority can't wrap round to a low, winning
  // one. Priority 32768 in VLAN 10 gives 32778.
  const uint32_t sum = uint32_t{configured} + vlan;
  return BridgeId{static_cast<uint16_t>(std::min<uint32_t>(sum, 65535)), device.base_mac};
}

uint16_t stp_port_id(const L2Port& l2, std::size_t position) {
  // The priority fills the high byte and the port's number, counted from 1, the low one: priority
  // 128 at position 0 gives 32769. The number wraps at 256, so position 255 gets 0.
  return static_cast<uint16_t>(uint16_t{l2.stp_priority} * 256 + (position + 1) % 256);
}

bool stp_portfast_applies(const SwitchFabric& fabric, const L2Port& l2) {
  // The port's own setting counts in any mode; the switch-wide default reaches access ports only.
  return l2.portfast || (fabric.stp.portfast_default && l2.mode == SwitchportMode::Access);
}

// Unlike stp_ports, this keeps routed ports and every member of a channel.
std::vector<std::size_t> vlan_ports_up(const World& world, DeviceKey dev, uint16_t vlan) {
  std::vector<std::size_t> out;
  const std::size_t count = world.device(dev).ports.size();
  for (std::size_t p = 0; p < count; ++p)
    if (world.port_link_up(dev, p) && port_carries_vlan(world, dev, p, vlan)) out.push_back(p);
  return out;
}

std::vector<uint16_t> stp_vlans(const World& world, DeviceKey dev) {
  std::vector<uint16_t> out;
  const Device& d = world.device(dev);
  if (!d.l2) return out;
  // The ports that are up are gathered once, so the link test isn't repeated for each VLAN.
  std::vector<std::size_t> up;
  for (std::size_t p = 0; p < d.ports.size(); ++p)
    if (world.port_link_up(dev, p)) up.push_back(p);
  for (const auto& [id, vlan] : d.l2->vlans) {
    // Stopping here instead of skipping relies on the VLANs being walked in ascending order.
    if (id > 1001) break;
    for (std::size_t p : up) {
      if (port_carries_vlan(world, dev, p, id)) {
        out.push_back(id);
        break;
      }
    }
  }
  return out;
}

std::vector<std::size_t> stp_ports(const World& world, DeviceKey dev, uint16_t vlan) {
  std::vector<std::size_t> out;
  const Device& d = world.device(dev);
  for (std::size_t p = 0; p < d.ports.size(); ++p) {
    if (!world.port_link_up(dev, p) || d.ports[p].l2.routed) continue;
    if (!port_carries_vlan(world, dev, p, vlan)) continue;
    // Of a channel only the representative takes part, so its members can't be elected against
    // each other.
    if (is_nonrepresentative_member(world, dev, p)) continue;
    out.push_back(p);
  }
  return out;
}

namespace {

// The cost by kind of interface, for the kinds runs_at_link_speed leaves out.
uint32_t kind_cost(IfKind kind) {
  switch (kind) {
    case IfKind::Ethernet:
    case IfKind::Port:
      return 100;
    case IfKind::GigabitEthernet:
      return 4;
    default:
      return 19;
  }
}

// An Ethernet port costs what the speed its link runs at is worth: a
// GigabitEthernet port cabled to a FastEthernet one runs at 100 Mb/s and
// costs 19, and a port set to 10 Mb/s costs 100.
uint32_t speed_cost(uint32_t kbps) {
  if (kbps >= 1'000'000) return 4;
  if (kbps >= 100'000) return 19;
  return 100;
}

bool runs_at_link_speed(IfKind kind) {
  return kind == IfKind::Ethernet || kind == IfKind::FastEthernet || kind == IfKind::GigabitEthernet;
}

// A channel costs what its bundled members' running speeds add up to, as a
// single port does: Gigabit members cabled to FastEthernet ones run at
// 100 Mb/s, so both ends of the channel cost the same.
uint32_t bundle_cost(uint64_t kbps) {
  // The limits sit one below the round speeds, so an exact sum falls in the cheaper class: two
  // FastEthernet members make 200,000 and cost 12, three cost 9, and two Gigabit members make
  // 2,000,000 and cost 3.
  if (kbps > 9'999'999) return 2;
  if (kbps > 1'999'999) return 3;
  if (kbps > 999'999) return 4;
  if (kbps > 299'999) return 9;
  if (kbps > 199'999) return 12;
  if (kbps >= 100'000) return 19;
  return 100;
}

// Path costs stop at the maximum; a wrapped sum would be small and make the worst path win the
// election.
uint32_t add_saturating(uint32_t a, uint32_t b) {
  return a > std::numeric_limits<uint32_t>::max() - b ? std::numeric_limits<uint32_t>::max() : a + b;
}

// Valid while the age on arrival plus the whole seconds since stay below the maximum. With max age
// 20 and message age 1, a BPDU still counts after 18 seconds and has run out at 19.
bool bpdu_valid(const ReceivedBpdu& b, uint64_t now, uint16_t max_age) {
  const uint64_t elapsed = now > b.received_at ? (now - b.received_at) / 1'000'000 : 0;
  return elapsed + b.message_age < max_age;
}

}  // namespace

// Must return a reference to the stored settings, not a copy: stp_port_cost compares addresses to
// tell whether it got the port's own or its channel's. A member that isn't aggregated, or whose
// channel isn't found, falls back to its own.
const L2Port& stp_port_settings(const World& world, DeviceKey dev, std::size_t port) {
  const Device& d = world.device(dev);
  const L2Port& own = d.ports[port].l2;
  if (!own.channel || !d.l2 || channel_member_state(world, dev, port) != ChannelMemberState::Aggregated) return own;
  const auto channel = d.l2->channels.find(own.channel->id);
  return channel == d.l2->channels.end() ? own : channel->second.l2;
}

uint32_t stp_port_cost(const World& world, DeviceKey dev, std::size_t port) {
  const Device& d = world.device(dev);
  const Port& p = d.ports[port];
  const L2Port& settings = stp_port_settings(world, dev, port);
  // A configured cost overrides everything derived from speed or kind.
  if (settings.stp_cost) return *settings.stp_cost;
  // Settings other than the port's own are its port-channel's: the channel
  // costs what its bundled members run at together.
  if (&settings != &p.l2) {
    // The port's channel is known to be set here, because stp_port_settings returns other settings
    // only for a port that has one.
    const uint64_t sum = channel_bundled_speed_kbps(world, dev, p.l2.channel->id);
    return sum > 0 ? bundle_cost(sum) : 100;
  }
  if (runs_at_link_speed(p.name.kind)) return speed_cost(port_speed_kbps(world, dev, port));
  return kind_cost(p.name.kind);
}

// Null when the device has no switch fabric or the VLAN has had no election. The pointer leads to
// the live instance, whose contents change with the next stp_elect.
const StpInstance* stp_instance(const World& world, DeviceKey dev, uint16_t vlan) {
  const Device& d = world.device(dev);
  if (!d.l2) return nullptr;
  const auto it = d.l2->stp.instances.find(vlan);
  return it == d.l2->stp.instances.end() ? nullptr : &it->second;
}

namespace {

// Pads to four digits, so VLAN 10 reads 0010. The size test keeps the unsigned subtraction from
// wrapping for longer numbers.
std::string vlan_text04(uint16_t vlan) {
  std::string s = std::to_string(vlan);
  return std::string(s.size() < 4 ? 4 - s.size() : 0, '0') + s;
}

}  // namespace

// Works in stages: read each port, choose the root, give out roles and states into a new map, log,
// then replace the instance. Until that last stage the old records must stay untouched, since
// states, timers and log messages depend on comparing with them. With spanning tree off, nothing
// changes.
void stp_elect(World& world, DeviceKey dev, uint16_t vlan, bool known_ports_only) {
  {
    const Device& d = world.device(dev);
    if (!d.l2 || !d.l2->stp.enabled) return;
  }
  const uint64_t now = world.clock;
  const uint16_t max_age = stp_timers(world.settings).max_age;
  const Device& d = world.device(dev);
  const BridgeId own = stp_bridge_id(d, vlan);

  // The instance's ports as they were, read in place: nothing below changes
  // them before the new ones replace them at the end, and every BPDU
  // elects, so a copy of the map would cost each one a node per port.
  const std::map<std::size_t, StpPortInfo> none;
  const auto found = d.l2->stp.instances.find(vlan);
  const std::map<std::size_t, StpPortInfo>& old_ports =
      found == d.l2->stp.instances.end() ? none : found->second.ports;
  std::vector<std::size_t> ports = stp_ports(world, dev, vlan);
  if (known_ports_only) std::erase_if(ports, [&](std::size_t p) { return !old_ports.contains(p); });
  const std::size_t n = ports.size();

  // What the election reads of each port, in one allocation.
  struct PortView {
    // The stored BPDU if it is within max age. Empty means the port hears no bridge, which makes
    // it designated.
    std::optional<ReceivedBpdu> valid;
    uint32_t cost = 0;
    uint16_t pid = 0;
    bool inconsistent = false;
    // Of an inconsistent port: this VLAN is the far end's native one.
    bool peer_vlan = false;
    // Set when root guard keeps the port from becoming root port.
    bool excluded = false;
  };
  std::vector<PortView> view(n);
  for (std::size_t i = 0; i < n; ++i) {
    PortView& v = view[i];
    v.pid = stp_port_id(stp_port_settings(world, dev, ports[i]), ports[i]);
    if (const auto natives = native_vlan_mismatch(world, dev, ports[i])) {
      // A native VLAN mismatch blocks the two VLANs concerned and no others. With native 1 here
      // and 10 at the far end, VLAN 1 is blocked as the local one, VLAN 10 as the peer's, and VLAN
      // 20 runs on.
      v.inconsistent = natives->local == vlan || natives->far == vlan;
      v.peer_vlan = natives->far == vlan;
    }
    const auto o = old_ports.find(ports[i]);
    // Without a valid BPDU the port is no candidate for root port, so its cost is never read and
    // isn't worked out.
    if (o == old_ports.end() || !o->second.received || !bpdu_valid(*o->second.received, now, max_age)) continue;
    v.valid = o->second.received;
    v.cost = stp_port_cost(world, dev, ports[i]);
  }

  // The switch starts out as its own root at cost 0, and stays so unless a neighbour offers a
  // better one.
  std::optional<std::size_t> root_port;
  BridgeId root_id = own;
  uint32_t root_cost = 0;
  // Runs again each time root guard rules out the winner. Every repeat excludes one more port, so
  // the loop ends.
  while (true) {
    using Candidate = std::tuple<BridgeId, uint32_t, BridgeId, uint16_t, uint16_t>;
    std::optional<Candidate> best;
    std::size_t best_i = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const PortView& v = view[i];
      if (v.excluded || v.inconsistent || !v.valid) continue;
      const ReceivedBpdu& b = *v.valid;
      // Compared from left to right, lowest first: root, total path cost, sending bridge, its
      // port, then the own port as the last tie-break. For the same root, a BPDU of cost 0 over a
      // link of 19 beats one of cost 4 over the same kind of link, 19 against 23.
      Candidate c{b.root, add_saturating(b.cost, v.cost), b.bridge, b.port_id, v.pid};
      if (!best || c < *best) {
        best = c;
        best_i = i;
      }
    }
    // Strictly better: a BPDU that names this switch as root leaves it root, without a root port.
    if (best && std::get<0>(*best) < own) {
      // Root guard acts only on a port that would become root port; the election then looks for
      // the next best among the others.
      if (d.ports[ports[best_i]].l2.guard_root) {
        view[best_i].excluded = true;
        continue;
      }
      root_port = ports[best_i];
      root_id = std::get<0>(*best);
      root_cost = std::get<1>(*best);
    }
    break;
  }

  enum class Log : uint8_t { RootBlock, RootUnblock, PvidPeerBlock, PvidLocalBlock, ConsistencyRestored };
  struct LogEntry {
    std::size_t port;
    Log what;
  };
  std::vector<LogEntry> logs;
  // Set when a port is new or its role, state or consistency changes; it decides whether the
  // learned addresses are flushed at the end.
  bool changed = false;
  std::map<std::size_t, StpPortInfo> fresh;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t p = ports[i];
    const auto oit = old_ports.find(p);
    const StpPortInfo* o = oit == old_ports.end() ? nullptr : &oit->second;
    const PortView& v = view[i];
    StpPortInfo rec;
    if (v.excluded) {
      // Keeping the BPDU makes the next election exclude the port again, so the block lasts until
      // the BPDU ages out or a worse one replaces it. The role is designated although the state is
      // blocking, so stp_send_bpdus still sends from this port.
      rec.received = v.valid;
      rec.root_inconsistent = true;
      rec.role = StpPortRole::Designated;
      rec.state = StpPortState::Blocking;
      // The time of the first block is kept while the condition lasts, and the message is logged
      // once, not at each election.
      rec.since = o && o->root_inconsistent ? o->since : now;
      if (!o || !o->root_inconsistent) {
        logs.push_back(LogEntry{p, Log::RootBlock});
        changed = true;
      }
      fresh.emplace(p, std::move(rec));
      continue;
    }
    if (o && o->root_inconsistent) logs.push_back(LogEntry{p, Log::RootUnblock});
    if (v.inconsistent) {
      const bool held = o && o->pvid_inconsistent;
      rec.received = v.valid;
      rec.pvid_inconsistent = true;
      rec.role = StpPortRole::Designated;
      rec.state = StpPortState::Blocking;
      rec.since = held ? o->since : now;
      if (!held) {
        logs.push_back(LogEntry{p, v.peer_vlan ? Log::PvidPeerBlock : Log::PvidLocalBlock});
        changed = true;
      }
      fresh.emplace(p, std::move(rec));
      continue;
    }
    if (o && o->pvid_inconsistent) logs.push_back(LogEntry{p, Log::ConsistencyRestored});
    if (root_port && p == *root_port) {
      rec.role = StpPortRole::Root;
    } else if (v.valid) {
      const ReceivedBpdu& b = *v.valid;
      // Compares what the neighbour announced with what this switch would announce on the same
      // port. If the neighbour's is better, it serves the segment and this port steps back. With
      // equal root and cost, the lower bridge identifier decides.
      const bool better = std::tie(b.root, b.cost, b.bridge, b.port_id) < std::tie(root_id, root_cost, own, v.pid);
      rec.role = better ? StpPortRole::Alternate : StpPortRole::Designated;
    } else {
      rec.role = StpPortRole::Designated;
    }
    // PortFast skips listening and learning only while no valid BPDU is stored; a port with a
    // bridge behind it goes through the normal states.
    const StpPortState start = stp_portfast_applies(*d.l2, d.ports[p].l2) && !v.valid ? StpPortState::Forwarding
                                                                                          : StpPortState::Listening;
    if (rec.role == StpPortRole::Alternate) {
      rec.state = StpPortState::Blocking;
      rec.since = now;
    } else if (o && o->role != StpPortRole::Alternate &&
               (o->state == StpPortState::Listening || o->state == StpPortState::Learning ||
                o->state == StpPortState::Forwarding)) {
      // A port that was already on its way to forwarding keeps its state and timer, even when it
      // changes between root and designated. Restarting it would interrupt traffic at each
      // election. A port that was blocking starts afresh below.
      rec.state = o->state;
      rec.since = o->since;
    } else {
      rec.state = start;
      rec.since = now;
    }
    // An expired BPDU stays in the record, though the election ignores it by its age. The two
    // inconsistent cases above drop it instead.
    rec.received = v.valid ? v.valid : (o ? o->received : std::nullopt);
    rec.root_inconsistent = false;
    if (!o || o->role != rec.role || o->state != rec.state) changed = true;
    fresh.emplace(p, std::move(rec));
  }

  std::vector<std::string> messages;
  for (const LogEntry& e : logs) {
    const std::string name = port_interface_long_name(world, dev, e.port);
    const std::string on = " on VLAN" + vlan_text04(vlan) + ".";
    switch (e.what) {
      case Log::RootBlock:
        messages.push_back("%SPANTREE-2-ROOTGUARD_BLOCK: Root guard blocking port " + name + on);
        break;
      case Log::RootUnblock:
        messages.push_back("%SPANTREE-2-ROOTGUARD_UNBLOCK: Root guard unblocking port " + name + on);
        break;
      case Log::PvidPeerBlock:
        messages.push_back("%SPANTREE-2-BLOCK_PVID_PEER: Blocking " + name + on + " Inconsistent peer vlan.");
        break;
      case Log::PvidLocalBlock:
        messages.push_back("%SPANTREE-2-BLOCK_PVID_LOCAL: Blocking " + name + on + " Inconsistent local vlan.");
        break;
      case Log::ConsistencyRestored:
        messages.push_back("%SPANTREE-2-UNBLOCK_CONSIST_PORT: Unblocking " + name + on +
                           " Port consistency restored.");
        break;
    }
  }
  for (const std::string& m : messages) log_device_message(world, dev, m, 1);

  SwitchFabric& fabric = *world.device(dev).l2;
  // Creates the instance at the VLAN's first election. Moving the new ports in ends the use of
  // old_ports, and a port that left the tree loses its record here.
  StpInstance& inst = fabric.stp.instances[vlan];
  inst.root_port = root_port;
  inst.bridge_id = own;
  inst.root_id = root_id;
  inst.ports = std::move(fresh);
  inst.root_cost = root_cost;
  if (changed) {
    // Addresses learned before the change may point to ports that no longer lead to them. Only the
    // dynamic entries of this VLAN go, and they are learned again from traffic.
    erase_if(fabric.mac_table,
                  [&](const auto& e) { return e.first.first == vlan && e.second.kind == MacKind::Dynamic; });
  }
}

void stp_send_bpdus(World& world, DeviceKey dev, uint16_t vlan) {
  const StpInstance* inst = stp_instance(world, dev, vlan);
  if (!inst) return;
  const uint64_t now = world.clock;
  // Stays 0 when this switch is root, since the information starts here.
  uint16_t message_age = 0;
  if (inst->root_port) {
    const auto rp = inst->ports.find(*inst->root_port);
    if (rp != inst->ports.end() && rp->second.received) {
      const ReceivedBpdu& b = *rp->second.received;
      const uint64_t elapsed = now > b.received_at ? (now - b.received_at) / 1'000'000 : 0;
      // Carries the age on from the root port: heard with age 1 and stored for 3 seconds, it goes
      // out as 5. The added 1 counts this bridge, so old information runs out however many bridges
      // pass it along.
      message_age = static_cast<uint16_t>(elapsed + b.message_age + 1);
    }
  }
  const StpTimers timers = stp_timers(world.settings);
  const Device& d = world.device(dev);
  Bpdu bpdu;
  bpdu.root = inst->root_id;
  bpdu.cost = inst->root_cost;
  bpdu.bridge = inst->bridge_id;
  bpdu.vlan = vlan;
  bpdu.message_age = message_age;
  bpdu.max_age = timers.max_age;
  bpdu.hello = timers.hello;
  bpdu.forward_delay = timers.forward_delay;
  bpdu.tc = false;
  std::vector<std::size_t> designated;
  for (const auto& [p, rec] : inst->ports)
    if (rec.role == StpPortRole::Designated) designated.push_back(p);
  for (std::size_t p : designated) {
    Frame frame;
    frame.dst = MacAddr{{0x01, 0x80, 0xc2, 0x00, 0x00, 0x00}};
    frame.src = d.base_mac;
    // On a trunk the BPDU is tagged with its VLAN unless that is the native one; an access port
    // sends it untagged.
    if (port_is_trunk(world, dev, p) && vlan != d.ports[p].l2.native_vlan) frame.tag = vlan;
    bpdu.port = stp_port_id(stp_port_settings(world, dev, p), p);
    frame.payload = bpdu;
    world.transmit(dev, p, std::move(frame));
  }
}

namespace {

// Classic spanning tree keeps a port's stored BPDU against a worse one until
// the stored one's max age has run: a bridge that lost its own root path and
// now claims a worse root is not believed at once, which is what makes an
// indirect failure take max age plus two forward delays. The bridge that
// sent the stored BPDU may still worsen what it says of the same root (a
// higher cost, a new priority). The sender is a bridge and its port's
// number: a port given a new port priority is still the port the stored
// BPDU came from, so its worse port ID is taken at once. Rapid mode takes
// all news at once.
bool stored_outranks(const World& world, DeviceKey dev, const StpPortInfo& rec, const ReceivedBpdu& heard) {
  if (!rec.received || world.device(dev).l2->stp.rapid) return false;
  const ReceivedBpdu& kept = *rec.received;
  // Once the stored BPDU has aged out, any news replaces it.
  if (!bpdu_valid(kept, world.clock, stp_timers(world.settings).max_age)) return false;
  // The low byte is the port's number, as stp_port_id builds it: 32769 and 16385 are both port 1,
  // with priorities 128 and 64.
  const auto port_number = [](uint16_t port_id) { return port_id & 0xff; };
  if (kept.root.mac == heard.root.mac && kept.bridge.mac == heard.bridge.mac &&
      port_number(kept.port_id) == port_number(heard.port_id))
    return false;
  // Equal news doesn't count as outranked, so a repeated BPDU is stored again and renews the time
  // it was received.
  return std::tie(kept.root, kept.cost, kept.bridge, kept.port_id) <
         std::tie(heard.root, heard.cost, heard.bridge, heard.port_id);
}

}  // namespace

void stp_receive_bpdu(World& world, DeviceKey dev, std::size_t port, const Bpdu& bpdu) {
  world.note_in_owned(2, "BPDU for VLAN " + std::to_string(bpdu.vlan) + ": root " + format_mac(bpdu.root.mac) +
                             " cost " + std::to_string(bpdu.cost) + " from bridge " + format_mac(bpdu.bridge.mac) +
                             ".");
  const uint16_t vlan = bpdu.vlan;
  // Looked up afresh at each use, because stp_elect replaces the port map and would leave an
  // earlier pointer dangling.
  auto record = [&]() -> StpPortInfo* {
    auto& instances = world.device(dev).l2->stp.instances;
    const auto it = instances.find(vlan);
    if (it == instances.end()) return nullptr;
    const auto p = it->second.ports.find(port);
    return p == it->second.ports.end() ? nullptr : &p->second;
  };
  // A port without a record has nowhere to store the BPDU, so an election is run first to create
  // one. If the port takes no part in this VLAN's tree there is still none, and the BPDU isn't
  // stored.
  if (!record()) stp_elect(world, dev, vlan);
  if (StpPortInfo* rec = record()) {
    const ReceivedBpdu heard{bpdu.root, bpdu.bridge, world.clock, bpdu.cost, bpdu.port, bpdu.message_age};
    if (stored_outranks(world, dev, *rec, heard)) {
      world.note_in(2, "The BPDU is inferior to the one stored for this port, which holds until its max age.");
    } else {
      rec->received = heard;
    }
  }

  // The election has just run when the port had no record, so an instance
  // always exists here; the root before is what it says.
  const StpInstance* before = stp_instance(world, dev, vlan);
  const bool had = before != nullptr;
  std::size_t old_root_port = 0;
  const bool had_root_port = had && before->root_port.has_value();
  if (had_root_port) old_root_port = *before->root_port;
  // The old root and root port are copied out, as before points to the instance the coming
  // election overwrites.
  const BridgeId old_root = had ? before->root_id : BridgeId{};

  stp_elect(world, dev, vlan);
  const StpInstance* after = stp_instance(world, dev, vlan);
  if (StpPortInfo* rec = record(); rec && rec->root_inconsistent)
    world.note_in(2, "Root guard: this BPDU is superior, so the port is root-inconsistent and stays blocked.");
  if (after) {
    // Having no root port both before and after also counts as the same.
    const bool same_port = had_root_port ? after->root_port && *after->root_port == old_root_port
                                         : !after->root_port.has_value();
    const bool same_root = had && old_root == after->root_id && same_port;
    if (!same_root) {
      const Device& d = world.device(dev);
      if (after->root_id == stp_bridge_id(d, vlan)) {
        world.note_in(2, "This switch is the root bridge.");
      } else if (after->root_port) {
        world.note_in_owned(2, "New root " + format_mac(after->root_id.mac) + "; root port " +
                                   d.ports[*after->root_port].name.short_text() + ".");
      }
    }
    // BPDUs are passed on only when one arrives on the root port, so the root's announcements
    // travel down the tree from switch to switch.
    if (after->root_port && *after->root_port == port) stp_send_bpdus(world, dev, vlan);
  }
  if (world.current_record) world.current_record->outcome = outcome::Processed{};
}

void stp_reelect(World& world, DeviceKey dev) {
  // A VLAN without an instance is skipped, and known_ports_only is set, so a changed setting can't
  // start a port ahead of its own link change.
  for (uint16_t vlan : stp_vlans(world, dev))
    if (stp_instance(world, dev, vlan)) stp_elect(world, dev, vlan, true);
  stp_port_states(world, dev);
}

void stp_link_speed_changed(World& world, DeviceKey dev, std::size_t port) {
  const Device* d = world.devices.get(dev);
  if (!d || port >= d->ports.size()) return;
  if (d->l2) stp_reelect(world, dev);
  // The far end is looked up after the local election; a port without a peer, or a peer that isn't
  // a switch, needs nothing more.
  const auto far = world.peer_port(PortRef{dev, port});
  if (!far) return;
  const Device* fd = world.devices.get(far->dev);
  if (fd && fd->l2) stp_reelect(world, far->dev);
}

}  // namespace qmx
