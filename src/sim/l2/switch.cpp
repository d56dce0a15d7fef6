// Layer-2 forwarding: SVI delivery, the MAC table lookup, filtering and
// flooding within a VLAN, and the egress of one port.
#include "sim/l2/switch.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <variant>

#include "sim/l2/etherchannel.h"
#include "sim/hooks.h"
#include "sim/kernel/receive_paths.h"
#include "sim/l2/stp.h"
#include "sim/l2/vtp.h"
#include "sim/kernel/world.h"

namespace qmx {

bool port_is_trunk(const World& world, DeviceKey dev, std::size_t port) {
  const Device& d = world.device(dev);
  const L2Port& l2 = d.ports[port].l2;
  if (l2.routed) return false;
  switch (l2.mode) {
    case SwitchportMode::Access:
      return false;
    case SwitchportMode::Trunk:
      return true;
    case SwitchportMode::DynamicAuto:
    case SwitchportMode::DynamicDesirable:
      break;
  }
  const auto link = world.port_link(PortRef{dev, port});
  if (!link || !link->second->up) return false;
  const PortRef far = link->second->a == PortRef{dev, port} ? link->second->b : link->second->a;
  const Device* fd = world.devices.get(far.dev);
  if (!fd || !fd->l2 || far.port >= fd->ports.size()) return false;
  const L2Port& fl2 = fd->ports[far.port].l2;
  if (fl2.routed || fl2.nonegotiate) return false;
  if (vtp_domain_mismatch(world, dev, far.dev)) return false;
  if (fl2.mode == SwitchportMode::DynamicDesirable || fl2.mode == SwitchportMode::Trunk) return true;
  return fl2.mode == SwitchportMode::DynamicAuto && l2.mode == SwitchportMode::DynamicDesirable;
}

namespace {

// port_is_trunk for a flood, through the port index's memo (0 unknown,
// 1 access, 2 trunk), which holds while the port's link is up.
bool flood_port_is_trunk(const World& world, DeviceKey dev, std::size_t port, uint32_t& memo) {
  if (memo == 0) memo = port_is_trunk(world, dev, port) ? 2 : 1;
#ifndef NDEBUG
  if ((memo == 2) != port_is_trunk(world, dev, port)) {
    std::fprintf(stderr, "flood: a port's trunk state changed without a change the port index was told of\n");
    std::abort();
  }
#endif
  return memo == 2;
}

}  // namespace

bool port_carries_vlan(const World& world, DeviceKey dev, std::size_t port, uint16_t vlan) {
  const Device& d = world.device(dev);
  const Port& p = d.ports[port];
  if (p.l2.routed) return false;
  if (p.medium != Medium::Copper && p.medium != Medium::Fibre && p.medium != Medium::Radio) return false;
  if (channel_member_state(world, dev, port) == ChannelMemberState::Suspended) return false;
  if (!d.l2 || !d.l2->vlans.contains(vlan)) return false;
  if (port_is_trunk(world, dev, port)) return vlan_ranges::contains(p.l2.allowed, vlan);
  return p.l2.access_vlan == vlan;
}

namespace {

// What the egress of a port needs to know once the port may send the VLAN.
struct Egress {
  bool trunk = false;
  bool aggregated = false;
};

// What the egress of every port asks of the switch and the VLAN, found once
// for a flood: whether the VLAN exists here and its spanning-tree
// permissions. Sending changes neither.
struct VlanScope {
  VlanScope(const World& world, DeviceKey dev, uint16_t vlan)
      : known(world.device(dev).l2 && world.device(dev).l2->vlans.contains(vlan)), stp(world, dev, vlan) {}
  bool known;
  StpVlanView stp;
};

// The tests of port_carries_vlan and stp_port_forwarding in one pass, so that
// flooding asks each port's trunk and channel state only once. With
// `Bundles::Representative` an aggregated member other than its channel's
// representative is left out, since the representative stands for the bundle.
enum class Bundles : uint8_t { AnyMember, Representative };

std::optional<Egress> egress_for(const World& world, DeviceKey dev, std::size_t port, uint16_t vlan,
                                 const VlanScope& scope, Bundles bundles, uint32_t* trunk_memo = nullptr) {
  const Device& d = world.device(dev);
  const Port& p = d.ports[port];
  if (p.l2.routed) return std::nullopt;
  if (p.medium != Medium::Copper && p.medium != Medium::Fibre && p.medium != Medium::Radio) return std::nullopt;
  // A port outside any group counts as a lone, unbundled port here.
  const ChannelMemberState member = p.l2.channel
                                        ? channel_member_state(world, dev, port).value_or(ChannelMemberState::Down)
                                        : ChannelMemberState::Down;
  if (member == ChannelMemberState::Suspended) return std::nullopt;
  if (!scope.known) return std::nullopt;
  Egress e;
  e.trunk = trunk_memo ? flood_port_is_trunk(world, dev, port, *trunk_memo) : port_is_trunk(world, dev, port);
  if (e.trunk ? !vlan_ranges::contains(p.l2.allowed, vlan) : p.l2.access_vlan != vlan) return std::nullopt;
  e.aggregated = member == ChannelMemberState::Aggregated;
  // Only an aggregated member has a representative other than itself.
  const std::size_t rep = e.aggregated ? channel_representative_port(world, dev, port) : port;
  if (bundles == Bundles::Representative && rep != port) return std::nullopt;
  const bool forwarding = scope.stp.forwarding(rep);
#ifndef NDEBUG
  if (forwarding != stp_port_forwarding(world, dev, port, vlan) ||
      rep != channel_representative_port(world, dev, port) ||
      scope.known != (d.l2 && d.l2->vlans.contains(vlan))) {
    std::fprintf(stderr, "flood: a switch's VLANs or spanning tree changed while it sent\n");
    std::abort();
  }
#endif
  if (!forwarding) return std::nullopt;
  return e;
}

// Steps 2 to 4 of the egress: tag, member choice, transmission.
void send_prepared(World& world, DeviceKey dev, std::size_t port, uint16_t vlan, const Frame& frame, Egress e) {
  std::optional<uint16_t> tag;
  if (e.trunk && vlan != world.device(dev).ports[port].l2.native_vlan) {
    tag = vlan;
    world.note_out_owned(2, "Add an 802.1Q tag for VLAN " + std::to_string(vlan) + " on trunk.");
  }
  auto send = [&](auto&& f) {
    const std::size_t out = e.aggregated ? channel_egress_member(world, dev, port, f) : port;
    world.transmit(dev, out, std::forward<decltype(f)>(f));
  };
  // A frame sent as it came, or alike out of an earlier port, is shared by
  // the world's send rather than copied.
  if (frame.tag == tag) {
    send(frame);
    return;
  }
  Frame retagged = frame;
  retagged.tag = tag;
  send(std::move(retagged));
}

bool is_broadcast(const MacAddr& mac) {
  for (uint8_t b : mac.bytes)
    if (b != 0xff) return false;
  return true;
}

}  // namespace

void switch_send_on_port(World& world, DeviceKey dev, std::size_t port, uint16_t vlan, Frame frame) {
  const auto egress = egress_for(world, dev, port, vlan, VlanScope(world, dev, vlan), Bundles::AnyMember);
  if (!egress) return;
  send_prepared(world, dev, port, vlan, std::move(frame), *egress);
}

void switch_frame(World& world, DeviceKey dev, std::optional<std::size_t> ingress, uint16_t vlan, Frame frame) {
  const bool group = mac_is_group(frame.dst);
  bool has_svi = false;
  if (const Device& d = world.device(dev); d.l3) {
    const auto& ifaces = d.l3->ifaces;
    for (std::size_t i = 0; i < ifaces.size(); ++i) {
      const auto* svi = std::get_if<bind::Svi>(&ifaces[i].bind);
      if (!svi || svi->vlan != vlan) continue;
      has_svi = true;
      if (!ingress) break;
      const bool for_svi = frame.dst == ifaces[i].mac || hsrp_active_virtual_mac(world, dev, i, frame.dst);
      if (!for_svi && !group) break;
      if (ip_interface_is_up(world, dev, i)) {
        world.note_in_owned(2, "The frame is for interface Vlan" + std::to_string(vlan) + " on this switch.");
        receive_on_routed_interface(world, dev, i, frame);
      }
      if (for_svi) return;
      break;
    }
  }

  if (!group) {
    const SwitchFabric& fabric = *world.device(dev).l2;
    if (auto port = fabric.lookup_mac(vlan, frame.dst, world.clock)) {
      if (ingress && *port == *ingress) {
        world.note_in_outcome(2, "Destination is on the same port it arrived on; frame filtered.");
        return;
      }
      world.note_out_owned(2, format_mac(frame.dst) + " is in the MAC table on " +
                                  port_interface_name(world, dev, *port) + "; forward the frame there.");
      switch_send_on_port(world, dev, *port, vlan, std::move(frame));
      mark_forwarded(world);
      return;
    }
  }

  if (is_broadcast(frame.dst)) {
    if (world.notes_kept()) {
      char number[8];
      const std::string_view key(reinterpret_cast<const char*>(&vlan), sizeof vlan);
      world.note_out_phrase(2, TracePhrase::FloodVlan, vlan, key, [&] {
        return std::string_view(number, std::to_chars(number, number + sizeof number, vlan).ptr - number);
      });
    }
  } else if (group) {
    world.note_out_owned(2, "Multicast frame: flood within VLAN " + std::to_string(vlan) + ".");
  } else {
    world.note_out_owned(2, format_mac(frame.dst) + " is not in the MAC table: flood within VLAN " +
                                std::to_string(vlan) + ".");
  }
  // Only a port with a cable can send. Sending changes no cabling, link or
  // configuration, so the cabled list and each port's trunk memo stay valid
  // through the loop; the memo is asked only of a port whose link is up.
  std::size_t sent = 0;
  // Nor does it add a device, so the switch stays where it is too.
  const Device& d = world.device(dev);
  const PortIndex::View kept = world.port_index.view(dev, d.ports);
  const auto cabled = kept.cabled();
  const VlanScope scope(world, dev, vlan);
  for (std::size_t i = 0; i < cabled.size(); ++i) {
    const std::size_t p = cabled[i];
    if (ingress && p == *ingress) continue;
    if (!world.port_link_up(d, p)) continue;
    const auto egress = egress_for(world, dev, p, vlan, scope, Bundles::Representative, &kept.trunk_memo(i));
    if (!egress) continue;
    send_prepared(world, dev, p, vlan, frame, *egress);
    sent += 1;
  }
  if (sent > 0) {
    mark_forwarded(world);
  } else if (ingress && !has_svi) {
    world.set_trace_outcome("No other ports in this VLAN.");
  }
}

}  // namespace qmx
