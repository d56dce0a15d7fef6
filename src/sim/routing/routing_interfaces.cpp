#include "sim/routing/routing_interfaces.h"

#include <algorithm>
#include <variant>

#include "sim/kernel/world.h"

namespace qmx {

bool on_serial_link(const World& world, DeviceKey dev, std::size_t iface) {
  const Device* d = world.devices.get(dev);
  if (!d || !d->l3 || iface >= d->l3->ifaces.size()) return false;
  const auto* port = std::get_if<bind::Port>(&d->l3->ifaces[iface].bind);
  if (!port || port->port >= d->ports.size()) return false;
  return d->ports[port->port].medium == Medium::Serial;
}

bool interface_passive(const std::vector<IfName>& passive, bool passive_default, const IfName& name) {
  const bool listed = std::find(passive.begin(), passive.end(), name) != passive.end();
  return listed != passive_default;
}

}  // namespace qmx
