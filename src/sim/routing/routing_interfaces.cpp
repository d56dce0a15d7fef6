/*
 * Answers interface questions from configuration and device state without changing the world: the
 * medium comes from following the interface's binding to a port, passivity from a list of
 * exceptions, and cost from a bandwidth division.
 */
#include "sim/routing/routing_interfaces.h"

#include <algorithm>
#include <variant>

#include "sim/ipv4/ip_interface.h"
#include "sim/kernel/world.h"

namespace qmx {

bool on_serial_link(const World& world, DeviceKey dev, std::size_t iface) {
  const Device* d = world.devices.get(dev);
  if (!d || !d->l3 || iface >= d->l3->ifaces.size()) return false;
  const auto* port = std::get_if<bind::Port>(&d->l3->ifaces[iface].bind);
  // Only a direct port binding passes; the index is checked before `ports` is read.
  if (!port || port->port >= d->ports.size()) return false;
  return d->ports[port->port].medium == Medium::Serial;
}

bool interface_passive(const std::vector<IfName>& passive, bool passive_default, const IfName& name) {
  const bool listed = std::find(passive.begin(), passive.end(), name) != passive.end();
  return listed != passive_default;
}

uint32_t bandwidth_cost(const World& world, DeviceKey dev, const L3If& iface, uint64_t reference_kbps) {
  uint64_t bandwidth = 0;
  if (iface.bandwidth_kbps) {
    bandwidth = *iface.bandwidth_kbps;
  } else if (std::holds_alternative<bind::Svi>(iface.bind)) {
    bandwidth = 1'000'000;
  } else if (std::holds_alternative<bind::Loopback>(iface.bind)) {
    bandwidth = 8'000'000;
  } else if (const auto* p = std::get_if<bind::Port>(&iface.bind)) {
    bandwidth = port_speed_kbps(world, dev, p->port);
  } else if (const auto* s = std::get_if<bind::Sub>(&iface.bind)) {
    bandwidth = port_speed_kbps(world, dev, s->port);
  }
  // The floor of 1 avoids dividing by zero. Integer division can give 0, as 100,000 over 1,000,000
  // does, which the clamp raises to 1 before narrowing.
  const uint64_t cost = reference_kbps / std::max<uint64_t>(bandwidth, 1);
  return static_cast<uint32_t>(std::clamp<uint64_t>(cost, 1, 0xFFFF'FFFFu));
}

}  // namespace qmx
