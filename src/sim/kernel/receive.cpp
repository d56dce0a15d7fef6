// Frame arrival at a port: the dispatch by device kind, and the routed path
// that picks the layer-3 interface a frame is for.
#include <string>
#include <variant>

#include "sim/hooks.h"
#include "sim/kernel/receive_paths.h"
#include "sim/kernel/world.h"

namespace qmx {

void receive_frame(World& world, DeviceKey dev, std::size_t port, Frame frame) {
  const Device& d = world.device(dev);
  switch (d.kind) {
    case DeviceKind::Hub:
      hub_receive(world, dev, port, frame);
      return;
    case DeviceKind::Modem:
      modem_receive(world, dev, port, frame);
      return;
    case DeviceKind::Cloud:
      cloud_receive(world, dev, port, frame);
      return;
    case DeviceKind::Switch:
    case DeviceKind::L3Switch:
    case DeviceKind::AccessPoint:
    case DeviceKind::WirelessRouter:
      if (d.ports[port].l2.routed) {
        routed_receive(world, dev, port, std::move(frame));
      } else {
        switch_port_receive(world, dev, port, std::move(frame));
      }
      return;
    default:
      routed_receive(world, dev, port, std::move(frame));
      return;
  }
}

namespace {

// The layer-3 interface of the port that takes the frame, by its tag. An
// untagged frame belongs to the port's native sub-interface when it has one:
// that is where the native VLAN's untagged frames are sent from, while the
// port's own interface (which every routed port has) carries no address in
// a router-on-a-stick. Without one it goes to the port's own interface.
std::optional<std::size_t> receiving_interface(World& world, const IpStack& ip, std::size_t port,
                                               const Frame& frame) {
  if (!frame.tag) {
    for (std::size_t i = 0; i < ip.ifaces.size(); ++i) {
      const auto* sub = std::get_if<bind::Sub>(&ip.ifaces[i].bind);
      if (sub && sub->port == port && sub->native && sub->vlan) return i;
    }
  }
  for (std::size_t i = 0; i < ip.ifaces.size(); ++i) {
    const Bind& bind = ip.ifaces[i].bind;
    if (frame.tag) {
      const auto* sub = std::get_if<bind::Sub>(&bind);
      if (sub && sub->port == port && sub->vlan && *sub->vlan == *frame.tag) {
        world.note_in_owned(2, "802.1Q tag VLAN " + std::to_string(*frame.tag) + " selects subinterface " +
                                   ip.ifaces[i].name.short_text() + ".");
        return i;
      }
      continue;
    }
    if (const auto* p = std::get_if<bind::Port>(&bind); p && p->port == port) return i;
    if (const auto* sub = std::get_if<bind::Sub>(&bind); sub && sub->port == port && (!sub->vlan || sub->native))
      return i;
  }
  return std::nullopt;
}

}  // namespace

void routed_receive(World& world, DeviceKey dev, std::size_t port, Frame frame) {
  const Device& d = world.device(dev);
  world.note_in_port_receives(dev, d, port);
  if (!d.l3) {
    world.note_in_outcome(2, "Device has no network layer.");
    return;
  }
  if (auto iface = receiving_interface(world, *d.l3, port, frame)) {
    if (ip_interface_is_up(world, dev, d, *iface)) {
      receive_on_routed_interface(world, dev, *iface, std::move(frame));
    } else {
      world.note_in_outcome(2, "The receiving interface is down.");
    }
    return;
  }
  if (std::holds_alternative<Bpdu>(frame.payload)) {
    world.note_in_outcome(2, "STP BPDU ignored: this port is not a switch port.");
    return;
  }
  const std::string tag = frame.tag ? std::to_string(*frame.tag) : std::string("None");
  world.note_in_outcome_joined(
      2, {"No interface for VLAN tag ", tag, " on ", world.port_short_name(dev, port), "."});
}

}  // namespace qmx
