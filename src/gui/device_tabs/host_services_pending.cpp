#include "gui/device_tabs/host_services_pending.h"

#include "base/text.h"
#include "sim/kernel/world.h"

// Plain bodies of the host services the IP Configuration page uses, until
// their owners replace them with the real ones.

namespace qmx {

void start_dhcp_request(World& world, DeviceKey dev) {
  Device* d = world.devices.get(dev);
  if (!d || !d->l3) return;
  bool uses_dhcp = false;
  for (const L3If& f : d->l3->ifaces) uses_dhcp = uses_dhcp || f.dhcp;
  if (!uses_dhcp) return;
  d->l3->dhcp_client.state = DhcpState::Idle;
  world.schedule_device_timer(dev, timer::DhcpStart{}, 500'000);
}

}  // namespace qmx
