// Neighbours from the cabling: every up link to a switch or router is one,
// and LLDP lists those both ends allow.
#include "sim/l2/lldp.h"

#include "sim/kernel/world.h"

namespace qmx {

namespace {

// Devices of any other kind are passed over by both walks, and lldp_neighbors puts the same test
// to the asking device itself.
bool is_neighbour_kind(DeviceKind k) {
  return k == DeviceKind::Switch || k == DeviceKind::L3Switch || k == DeviceKind::Router;
}

// The neighbour at the far end of one port, if any.
void neighbour_on(const World& world, DeviceKey dev, std::size_t p, void (*fn)(void*, const NetworkNeighbour&),
                  void* context) {
  // Each failed check here just skips the port, so fn is called at most once per port.
  if (!world.port_link_up(dev, p)) return;
  const auto far = world.peer_port(PortRef{dev, p});
  if (!far) return;
  const Device* fd = world.devices.get(far->dev);
  if (!fd || !is_neighbour_kind(fd->kind)) return;
  fn(context, NetworkNeighbour{p, far->dev, far->port});
}

}  // namespace

void each_network_neighbour(const World& world, DeviceKey dev, void (*fn)(void*, const NetworkNeighbour&),
                            void* context) {
  const std::size_t count = world.device(dev).ports.size();
  for (std::size_t p = 0; p < count; ++p) neighbour_on(world, dev, p, fn, context);
}

void each_network_neighbour(World& world, DeviceKey dev, void (*fn)(void*, const NetworkNeighbour&), void* context) {
  for (const std::size_t p : world.cabled_ports(dev)) neighbour_on(world, dev, p, fn, context);
}

std::vector<NetworkNeighbour> network_neighbours(const World& world, DeviceKey dev) {
  std::vector<NetworkNeighbour> out;
  // The world is const here, so this call reaches the overload that tries every port by number,
  // not the one that walks cabled_ports.
  each_network_neighbour(world, dev, [&](const NetworkNeighbour& n) { out.push_back(n); });
  return out;
}

std::vector<LldpNeighbor> lldp_neighbors(const World& world, DeviceKey dev) {
  std::vector<LldpNeighbor> out;
  const Device& d = world.device(dev);
  if (!is_neighbour_kind(d.kind) || !d.ios.lldp.run) return out;
  for (const NetworkNeighbour& n : network_neighbours(world, dev)) {
    const Device& f = world.device(n.device);
    const Port& far = f.ports[n.far_port];
    // The test runs one way, local receive against far transmit. With transmit off on the far port
    // alone, this device drops the row while the far one can still list this device.
    if (!d.ports[n.local_port].lldp.receive || !f.ios.lldp.run || !far.lldp.transmit) continue;
    LldpNeighbor row;
    const bool named_by_host = f.kind == DeviceKind::Switch || f.kind == DeviceKind::L3Switch ||
                               f.kind == DeviceKind::Router || f.kind == DeviceKind::Firewall;
    // A device without a configured hostname is listed under its own name.
    row.system_name = named_by_host && !f.ios.hostname.empty() ? f.ios.hostname : f.name;
    row.port = far.name;
    row.port_description = far.description.empty() ? far.name.to_text() : far.description;
    row.capabilities = f.kind == DeviceKind::Router ? "R" : f.kind == DeviceKind::L3Switch ? "B,R" : "B";
    // The first interface in list order with an IPv4 address gives the management address; with
    // none the field stays empty.
    if (f.l3) {
      for (const L3If& iface : f.l3->ifaces) {
        if (!iface.v4) continue;
        row.management = iface.v4->addr;
        break;
      }
    }
    row.model = f.model;
    // This is the neighbour's configured holdtime as it stands, not a countdown.
    row.holdtime = f.ios.lldp.holdtime;
    row.chassis = f.base_mac;
    row.local_port = n.local_port;
    out.push_back(std::move(row));
  }
  return out;
}

}  // namespace qmx
