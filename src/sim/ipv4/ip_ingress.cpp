// Where a frame enters a device's IP stack: routed ports, sub-interfaces and
// VLAN interfaces. Decides whether the frame is meant for the interface,
// hands ARP to the ARP code and IPv4 to local delivery or forwarding.
#include <string>

#include "sim/devices/device_kind.h"
#include "sim/firewall/host_firewall.h"
#include "sim/ipv4/forward.h"
#include "sim/hooks.h"
#include "sim/ipv4/ip_interface.h"
#include "sim/ipv4/ip_note_text.h"
#include "sim/ipv4/ip_output.h"
#include "sim/kernel/world.h"

namespace qmx {

namespace {

// Why a frame was let in. ipv4_received uses it only to word its note; the handling of the packet
// does not depend on it.
enum class Accepted : uint8_t { OwnMac, HsrpMac, Group };

void ipv4_for_device(World& world, DeviceKey dev, std::size_t iface, Ipv4Packet packet) {
  world.note_in(3, "The packet is addressed to this device.");
  const Device& d = world.device(dev);
  if (is_host_kind(d.kind) && d.services.firewall.on) {
    if (!host_firewall_allows(world, dev, fw_packet_of(packet), IpFamily::V4)) return;
  }
  deliver_ipv4_locally(world, dev, iface, std::move(packet));
}

void ipv4_received(World& world, DeviceKey dev, std::size_t iface, Accepted how, Ipv4Packet packet) {
  switch (how) {
    case Accepted::HsrpMac:
      world.note_in(2, "Destination is the HSRP virtual MAC and this router is Active; de-encapsulate.");
      break;
    case Accepted::OwnMac:
      world.note_in(2, "Destination MAC matches this interface; de-encapsulate.");
      break;
    case Accepted::Group:
      world.note_in(2, "Broadcast/multicast frame; de-encapsulate.");
      break;
  }
  if (world.current_record)
    world.note_in_joined(3, {"IPv4 packet ", Ipv4Text(packet.src), " → ", Ipv4Text(packet.dst), " (TTL ",
                             NumberText(packet.ttl), ")."});
  // The inbound access list runs before NAT, so it is matched against the addresses the packet
  // arrived with, not the translated ones.
  if (!check_interface_acl(world, dev, iface, AclDirection::Inbound, packet)) return;
  if (ip_stack(world, dev)->ifaces[iface].nat == NatRole::Outside)
    packet = nat_translate_inbound(world, dev, std::move(packet), iface);
  const IpStack& ip = *ip_stack(world, dev);
  // Read only after the translation, which may replace the destination. Taken earlier, a global
  // NAT address would pass is_own_ipv4_address and the packet would be delivered here instead of
  // being routed on to the inside host.
  const Ipv4Addr dst = packet.dst;
  const auto& v4 = ip.ifaces[iface].v4;
  const bool subnet_broadcast = v4 && directed_broadcast(*v4) == dst;
  if (dst == kLimitedBroadcast || subnet_broadcast || is_own_ipv4_address(world, dev, dst)) {
    ipv4_for_device(world, dev, iface, std::move(packet));
    return;
  }
  // Both branches return, so a multicast packet never reaches forward_ipv4, even with routing on.
  if (is_multicast(dst)) {
    if (joined_multicast_group(world, dev, iface, dst)) {
      ipv4_for_device(world, dev, iface, std::move(packet));
    } else {
      world.note_in_outcome(3, "Multicast group not joined; dropped.");
    }
    return;
  }
  if (ip.ip_routing) {
    forward_ipv4(world, dev, iface, std::move(packet));
    return;
  }
  world.note_in_outcome(3, "The packet is not for this device and routing is off; dropped.");
}

}  // namespace

void receive_on_routed_interface(World& world, DeviceKey dev, std::size_t iface, Frame frame) {
  const L3If* in = ip_interface(world, dev, iface);
  if (!in) return;
  Accepted how = Accepted::Group;
  if (frame.dst == in->mac) {
    // The order matters for the note: the interface's own MAC wins over the other tests. The
    // lowest bit of the first byte marks a group address, so FF (broadcast) and 01 (IPv4
    // multicast) both pass, while 00 goes on to the HSRP test.
    how = Accepted::OwnMac;
  } else if ((frame.dst.bytes[0] & 1) != 0) {
    how = Accepted::Group;
  } else if (hsrp_active_virtual_mac(world, dev, iface, frame.dst)) {
    how = Accepted::HsrpMac;
  } else {
    world.note_in_outcome_owned(2, "Destination MAC " + format_mac(frame.dst) + " is not this interface; frame dropped.");
    return;
  }
  // The numbers are positions in the payload variant: ARP, IPv4, IPv6, then the rest. If its
  // alternatives are reordered, these cases must follow, since std::get throws when the held type
  // differs.
  switch (frame.payload.index()) {
    case 0:
      arp_received(world, dev, iface, std::get<ArpPacket>(frame.payload));
      return;
    case 1:
      ipv4_received(world, dev, iface, how, std::move(std::get<Ipv4Packet>(frame.payload)));
      return;
    case 2:
      ipv6_received(world, dev, iface, std::move(std::get<Ipv6Packet>(frame.payload)));
      return;
    default:
      world.note_in_outcome(2, "STP BPDU ignored by a routed interface.");
      return;
  }
}

}  // namespace qmx
