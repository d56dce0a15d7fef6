// A frame taken in at a switch port: EtherChannel membership, the VLAN from
// the tag or the port, spanning-tree permission, port security, snooping and
// MAC learning, before the frame is switched. BPDUs go to the spanning tree.
#include <algorithm>
#include <string>
#include <vector>

#include "sim/l2/etherchannel.h"
#include "sim/l2/secure_addresses.h"
#include "sim/hooks.h"
#include "sim/kernel/receive_paths.h"
#include "sim/l2/stp.h"
#include "sim/l2/switch.h"
#include "sim/kernel/world.h"

namespace qmx {

namespace {

void receive_bpdu(World& world, DeviceKey dev, std::size_t rep, const Bpdu& bpdu) {
  const Device& d = world.device(dev);
  if (!d.l2 || !d.l2->stp.enabled) {
    world.note_in_outcome(2, "Spanning tree is disabled; BPDU ignored.");
    return;
  }
  const L2Port& l2 = d.ports[rep].l2;
  // The port's own guard acts whatever PortFast says: a port that should
  // never hear a BPDU is protected even when someone left PortFast off.
  if (l2.bpduguard) {
    const std::string kind = stp_portfast_applies(*d.l2, l2) ? "PortFast port " : "port ";
    world.note_in_outcome_owned(2, "BPDU guard: BPDU received on " + kind + d.ports[rep].name.short_text() +
                                       "; port err-disabled.");
    log_device_message(world, dev,
                       "%SPANTREE-2-BLOCK_BPDUGUARD: Received BPDU on port " + d.ports[rep].name.to_text() +
                           " with BPDU Guard enabled. Disabling port.",
                       1);
    err_disable_port(world, dev, rep, ErrCause::Bpduguard);
    return;
  }
  if (!port_carries_vlan(world, dev, rep, bpdu.vlan)) {
    world.note_in_outcome_owned(2, "BPDU for VLAN " + std::to_string(bpdu.vlan) + ", which this port does not carry.");
    return;
  }
  stp_receive_bpdu(world, dev, rep, bpdu);
}

// Port security of an access port: true when the frame may go on.
bool port_security_passes(World& world, DeviceKey dev, std::size_t port, uint16_t vlan, const MacAddr& src) {
  Device& d = world.device(dev);
  PortSecurity& sec = d.ports[port].l2.security;
  // Every secure address of the port counted once, whether configured,
  // sticky or learned: the port never holds more than `maximum` of them.
  const std::vector<MacAddr> secure = secure_addresses(*d.l2, sec, port);
  if (std::binary_search(secure.begin(), secure.end(), src)) return true;

  if (secure.size() < sec.maximum) {
    if (sec.sticky) sec.sticky_macs.push_back(src);
    d.l2->mac_table[MacTableKey{vlan, src}] = MacEntry{port, world.clock, MacKind::Secure};
    world.note_in_owned(2, "Port security learns secure MAC " + format_mac(src) + ".");
    return true;
  }

  // Protect drops without a trace in the counters; the other modes count.
  if (sec.violation != Violation::Protect) sec.violations += 1;
  sec.last_source = std::pair{src, vlan};
  const std::string name = d.ports[port].name.short_text();
  switch (sec.violation) {
    case Violation::Shutdown: {
      const std::string long_name = d.ports[port].name.to_text();
      world.note_in_outcome_owned(2, "Port security violation on " + name + ": port is err-disabled.");
      err_disable_port(world, dev, port, ErrCause::PsecureViolation);
      log_device_message(world, dev,
                         "%PORT_SECURITY-2-PSECURE_VIOLATION: Security violation occurred, caused by MAC address " +
                             format_mac(src) + " on port " + long_name + ".",
                         1);
      break;
    }
    case Violation::Restrict:
      world.note_in_outcome_owned(2, "Port security violation on " + name + ": frame dropped and counted.");
      log_device_message(world, dev,
                         "%PORT_SECURITY-2-PSECURE_VIOLATION: Security violation occurred, caused by MAC address " +
                             format_mac(src) + " on port " + d.ports[port].name.to_text() + ".",
                         1);
      break;
    case Violation::Protect:
      world.note_in_outcome_owned(2, "Port security violation on " + name + ": frame silently dropped.");
      break;
  }
  return false;
}

void learn_source(World& world, DeviceKey dev, std::size_t rep, uint16_t vlan, const MacAddr& src) {
  if (mac_is_group(src)) return;
  SwitchFabric& fabric = *world.device(dev).l2;
  const uint64_t now = world.clock;
  auto [it, inserted] = fabric.mac_table.try_emplace(MacTableKey{vlan, src}, MacEntry{rep, now, MacKind::Dynamic});
  if (!inserted) {
    if (it->second.kind != MacKind::Dynamic) return;
    const bool news = it->second.port != rep || it->second.is_aged(now, fabric.aging);
    it->second = MacEntry{rep, now, MacKind::Dynamic};
    if (!news) return;
  }
  world.note_in_owned(2, "The switch learns " + format_mac(src) + " on port " + port_interface_name(world, dev, rep) +
                             " (VLAN " + std::to_string(vlan) + ").");
}

}  // namespace

void switch_port_receive(World& world, DeviceKey dev, std::size_t port, Frame frame) {
  // The port's name goes only into notes: with no record open it is not
  // looked up (a frame's path has no note without one).
  const auto name = [&] { return std::string(world.port_short_name(dev, port)); };
  if (world.current_record) world.note_in_port_receives(dev, world.device(dev), port);
  const auto member = channel_member_state(world, dev, port);
  if (member == ChannelMemberState::Suspended) {
    world.note_in_outcome_owned(2, "Port " + name() + " is suspended from its EtherChannel; frame dropped.");
    return;
  }
  const std::size_t rep = channel_representative_port(world, dev, port);
  if (member == ChannelMemberState::Aggregated) {
    const uint16_t group = world.device(dev).ports[port].l2.channel->id;
    world.note_in_owned(2, "Port " + name() + " is part of Port-channel" + std::to_string(group) + ".");
  }
  if (const auto* bpdu = std::get_if<Bpdu>(&frame.payload)) {
    receive_bpdu(world, dev, rep, *bpdu);
    return;
  }

  const Device& d = world.device(dev);
  const L2Port& l2 = d.ports[port].l2;
  const bool trunk = port_is_trunk(world, dev, port);
  uint16_t vlan = 0;
  if (trunk) {
    vlan = frame.tag ? *frame.tag : l2.native_vlan;
    if (!vlan_ranges::contains(l2.allowed, vlan)) {
      world.note_in_outcome_owned(2, "VLAN " + std::to_string(vlan) + " is not allowed on trunk " + name() + ".");
      return;
    }
    if (frame.tag) {
      world.note_in_owned(2, "The frame has an 802.1Q tag for VLAN " + std::to_string(vlan) + ".");
    } else {
      world.note_in_owned(2, "Untagged frame on trunk: native VLAN " + std::to_string(vlan) + ".");
    }
  } else {
    if (frame.tag) {
      world.note_in_outcome_owned(2, "Tagged frame (VLAN " + std::to_string(*frame.tag) + ") on access port " + name() +
                                         "; dropped.");
      return;
    }
    vlan = l2.access_vlan;
  }
  if (!d.l2 || !d.l2->vlans.contains(vlan)) {
    world.note_in_outcome_owned(2, "VLAN " + std::to_string(vlan) + " does not exist on this switch.");
    return;
  }
  if (!stp_port_learning(world, dev, rep, vlan)) {
    world.note_in_outcome_owned(2, "Port " + name() + " is blocking (STP) for VLAN " + std::to_string(vlan) + ".");
    return;
  }
  if (l2.security.enabled && !trunk && !port_security_passes(world, dev, port, vlan, frame.src)) return;
  if (!snooping_check_frame(world, dev, port, vlan, frame)) return;
  learn_source(world, dev, rep, vlan, frame.src);
  if (!stp_port_forwarding(world, dev, rep, vlan)) {
    world.note_in_outcome_owned(2, "Port " + name() + " is in STP learning state; not forwarding.");
    return;
  }
  frame.tag.reset();
  switch_frame(world, dev, rep, vlan, std::move(frame));
}

}  // namespace qmx
