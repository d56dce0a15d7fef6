// Spanning tree, time side: the forwarding and learning permissions, the link
// light, the hello and one-second timers that advance port states, and the
// reaction to port and link changes.
#include <algorithm>
#include <vector>

#include "sim/l2/etherchannel.h"
#include "sim/hooks.h"
#include "sim/l2/native_vlan.h"
#include "sim/l2/stp.h"
#include "sim/kernel/world.h"

namespace qmx {

// Permission queries read the per-VLAN records in `stp.instances`; the timers and the port-change
// handler re-run the election, prune those records and advance their states. A StpVlanView finds
// the device and the VLAN's instance once and keeps raw pointers to them, so it must not outlive a
// change to the instances. Records are looked up by a channel's representative port, so a member
// is translated first. Both timers re-arm themselves before any early return, and the one-second
// tick elects, then prunes, then advances states.
StpVlanView::StpVlanView(const World& world, DeviceKey dev, uint16_t vlan) : device_(&world.device(dev)) {
  const Device& d = *device_;
  unrestricted_ = !d.l2 || !d.l2->stp.enabled;
  if (unrestricted_) return;
  const auto it = d.l2->stp.instances.find(vlan);
  if (it != d.l2->stp.instances.end()) instance_ = &it->second;
}

// Null has two meanings, which `unrestricted` tells apart: spanning tree does not govern the port,
// or it does and holds no record for it. `rep` indexes the port list unchecked.
const StpPortInfo* StpVlanView::record(std::size_t rep, bool& unrestricted) const {
  unrestricted = unrestricted_ || device_->ports[rep].l2.routed;
  if (unrestricted || !instance_) return nullptr;
  const auto p = instance_->ports.find(rep);
  return p == instance_->ports.end() ? nullptr : &p->second;
}

bool StpVlanView::forwarding(std::size_t rep) const {
  bool unrestricted = false;
  const StpPortInfo* rec = record(rep, unrestricted);
  if (unrestricted) return true;
  // A governed port without a record is refused, so a VLAN with no instance yet passes nothing.
  return rec && rec->state == StpPortState::Forwarding;
}

bool StpVlanView::learning(std::size_t rep) const {
  bool unrestricted = false;
  const StpPortInfo* rec = record(rep, unrestricted);
  if (unrestricted) return true;
  return rec && (rec->state == StpPortState::Learning || rec->state == StpPortState::Forwarding);
}

bool stp_port_forwarding(const World& world, DeviceKey dev, std::size_t port, uint16_t vlan) {
  return StpVlanView(world, dev, vlan).forwarding(channel_representative_port(world, dev, port));
}

bool stp_port_learning(const World& world, DeviceKey dev, std::size_t port, uint16_t vlan) {
  return StpVlanView(world, dev, vlan).learning(channel_representative_port(world, dev, port));
}

bool stp_port_state(const World& world, DeviceKey dev, std::size_t port) {
  const Device& d = world.device(dev);
  if (!d.l2 || !d.l2->stp.enabled) return true;
  const std::size_t rep = channel_representative_port(world, dev, port);
  for (const auto& [vlan, inst] : d.l2->stp.instances) {
    const auto p = inst.ports.find(rep);
    // One forwarding VLAN is enough: a trunk blocked in VLAN 10 but forwarding in VLAN 20 counts
    // as forwarding.
    if (p != inst.ports.end() && p->second.state == StpPortState::Forwarding) return true;
  }
  return false;
}

LinkLights::LinkLights(const World& world) : world_(world), first_(world.devices.slot_count(), kUnread) {}

// Returns 0 for a link that is down, 1 for a port forwarding in no VLAN, and 2 for one that
// forwards or is not governed by spanning tree.
uint8_t LinkLights::of(const Link& link, const Device& d, PortRef end) {
  if (!link.up) return 0;
  if (!d.l2 || end.port >= d.ports.size() || d.ports[end.port].l2.routed) return 2;
  if (!d.l2->stp.enabled) return 2;
  // `first_` was sized at construction, so a device in a later slot is answered without the cache.
  if (end.dev.idx >= first_.size()) return stp_port_state(world_, end.dev, end.port) ? 2 : 1;
  uint32_t& first = first_[end.dev.idx];
  if (first == kUnread) {
    // All switches share one flag array: if the first one read has 24 ports, it takes 0 to 23 and
    // the next starts at 24. The flags are filled once, so later state changes do not show in this
    // object.
    first = static_cast<uint32_t>(forwarding_.size());
    forwarding_.resize(forwarding_.size() + d.ports.size(), 0);
    for (const auto& [vlan, inst] : d.l2->stp.instances)
      for (const auto& [port, rec] : inst.ports)
        if (port < d.ports.size() && rec.state == StpPortState::Forwarding) forwarding_[first + port] = 1;
  }
  const std::size_t rep = d.ports[end.port].l2.channel ? channel_representative_port(world_, end.dev, end.port) : end.port;
  return rep < d.ports.size() && forwarding_[first + rep] ? 2 : 1;
}

void stp_hello_tick(World& world, DeviceKey dev) {
  world.schedule_device_timer(dev, timer::StpHello{}, stp_timers(world.settings).hello * uint64_t{1'000'000});
  const Device& d = world.device(dev);
  if (!d.l2 || !d.l2->stp.enabled) return;
  for (uint16_t vlan : stp_vlans(world, dev)) {
    if (!stp_instance(world, dev, vlan)) stp_elect(world, dev, vlan);
    // Looked up again because the election may just have created the instance. Only a bridge
    // without a root port, the root itself, originates BPDUs here.
    const StpInstance* inst = stp_instance(world, dev, vlan);
    if (inst && !inst->root_port) stp_send_bpdus(world, dev, vlan);
  }
}

void stp_port_states(World& world, DeviceKey dev) {
  const std::vector<uint16_t> vlans = stp_vlans(world, dev);
  std::vector<std::vector<std::size_t>> up;
  for (uint16_t v : vlans) up.push_back(vlan_ports_up(world, dev, v));
  Device& d = world.device(dev);
  if (!d.l2) return;
  auto& instances = d.l2->stp.instances;
  // Must come before the loop below: once stale VLANs are gone, each lower_bound hits its exact
  // VLAN and the index into `up` stays in range. Both searches need sorted lists.
  std::erase_if(instances, [&](const auto& e) { return !std::binary_search(vlans.begin(), vlans.end(), e.first); });
  for (auto& [vlan, inst] : instances) {
    const auto& ports = up[static_cast<std::size_t>(std::lower_bound(vlans.begin(), vlans.end(), vlan) - vlans.begin())];
    std::erase_if(inst.ports, [&](const auto& e) { return !std::binary_search(ports.begin(), ports.end(), e.first); });
  }
}

void stp_tick(World& world, DeviceKey dev) {
  world.schedule_device_timer(dev, timer::StpTick{}, 1'000'000);
  if (!world.device(dev).l2) return;
  // CDP tells a native VLAN mismatch whatever spanning tree makes of it.
  cdp_native_vlan_tick(world, dev);
  if (!world.device(dev).l2->stp.enabled) return;
  const uint64_t now = world.clock;
  for (uint16_t vlan : stp_vlans(world, dev)) stp_elect(world, dev, vlan);
  stp_port_states(world, dev);

  const StpTimers timers = stp_timers(world.settings);
  const uint64_t forward_delay = uint64_t{timers.forward_delay} * 1'000'000;
  const uint64_t rapid_delay = uint64_t{timers.rapid_delay} * 1'000'000;
  SwitchFabric& fabric = *world.device(dev).l2;
  bool changed = false;
  for (auto& [vlan, inst] : fabric.stp.instances) {
    for (auto& [port, rec] : inst.ports) {
      // A `since` later than the clock counts as zero elapsed instead of wrapping to a huge value.
      const uint64_t elapsed = now > rec.since ? now - rec.since : 0;
      StpPortState next = rec.state;
      if (rec.state == StpPortState::Listening) {
        // Rapid mode goes from Listening straight to Forwarding, skipping Learning.
        if (fabric.stp.rapid && elapsed >= rapid_delay) {
          next = StpPortState::Forwarding;
        } else if (elapsed >= forward_delay) {
          next = StpPortState::Learning;
        }
      } else if (rec.state == StpPortState::Learning && elapsed >= forward_delay) {
        next = StpPortState::Forwarding;
      }
      if (next == rec.state) continue;
      rec.state = next;
      // Restarting the clock makes each stage wait in full: with a forward delay of 15 s,
      // Listening from 0 s becomes Learning at 15 s and Forwarding at 30 s.
      rec.since = now;
      changed = true;
    }
  }
  if (changed) world.update_links();
}

void stp_port_changed(World& world, DeviceKey dev, std::size_t port, bool link_up) {
  {
    Device* d = world.devices.get(dev);
    if (!d || !d->l2 || port >= d->ports.size()) return;
    // Erased before the election, so that the lost neighbour's BPDU and the old port state cannot
    // influence it.
    if (!link_up)
      for (auto& [vlan, inst] : d->l2->stp.instances) inst.ports.erase(port);
  }
  for (uint16_t vlan : stp_vlans(world, dev)) stp_elect(world, dev, vlan);
  stp_port_states(world, dev);
  const auto far = world.peer_port(PortRef{dev, port});
  if (!far) return;
  const Device* fd = world.devices.get(far->dev);
  if (!fd || !fd->l2) return;
  for (uint16_t vlan : stp_vlans(world, far->dev)) stp_elect(world, far->dev, vlan);
}

}  // namespace qmx
