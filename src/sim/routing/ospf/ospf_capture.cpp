/*
 * Takes a by-value snapshot of the settings OSPF depends on, so that two snapshots can be compared
 * with ==. Most are copied as they stand, while `covers` and `static_default` are worked out here
 * from the interfaces and the static routes.
 */
#include "sim/routing/ospf/ospf_capture.h"

#include <algorithm>

#include "sim/devices/device.h"

namespace qmx {

std::optional<OspfCapture> ospf_capture(const Device& device) {
  if (!device.l3 || !device.l3->ospf) return std::nullopt;
  const IpStack& ip = *device.l3;
  const Ospf& o = *ip.ospf;
  OspfCapture c{
      o.pid,    o.router_id, o.networks, o.passive, o.passive_default, o.default_originate, o.ref_bw_mbps,
      o.ranges, {},          false,      false};
  c.ifaces.reserve(ip.ifaces.size());
  for (const L3If& i : ip.ifaces) {
    c.ifaces.push_back(OspfIfCapture{i.name, i.bind, i.v4, i.admin_up, i.bandwidth_kbps, i.ospf});
    if (i.ospf.area && i.ospf.area->first == o.pid) c.covers = true;
    if (i.v4 && std::any_of(o.networks.begin(), o.networks.end(), [&](const OspfNetwork& n) {
          return ((i.v4->addr.value ^ std::get<0>(n).value) & ~std::get<1>(n).value) == 0;
        }))
      c.covers = true;
  }
  c.static_default = std::any_of(ip.static_routes.begin(), ip.static_routes.end(),
                                 [](const StaticRoute& r) { return r.net.effective_len() == 0; });
  return c;
}

}  // namespace qmx
