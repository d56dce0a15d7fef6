// Err-disabling a switch port: the port keeps its configuration but its link
// goes down until the configuration clears the state ("no shutdown").
#include <string>

#include "sim/hooks.h"
#include "sim/kernel/world.h"
#include "sim/l2/snooping.h"

namespace qmx {

std::string_view err_cause_text(ErrCause cause) {
  switch (cause) {
    case ErrCause::PsecureViolation:
      return "psecure-violation";
    case ErrCause::Bpduguard:
      return "bpduguard";
    case ErrCause::DhcpRateLimit:
      return "dhcp-rate-limit";
    case ErrCause::ArpInspection:
      return "arp-inspection";
  }
  return "unknown";
}

void err_disable_port(World& world, DeviceKey dev, std::size_t port, ErrCause cause) {
  if (!world.devices.contains(dev)) return;
  Device& d = world.device(dev);
  if (port >= d.ports.size()) return;
  L2Port& l2 = d.ports[port].l2;
  // A port already err-disabled is not announced twice.
  if (l2.err_disabled) return;
  l2.err_disabled = true;
  l2.err_cause = cause;
  const std::string name = d.ports[port].name.short_text();
  log_device_message(world, dev,
                     "%PM-4-ERR_DISABLE: " + std::string(err_cause_text(cause)) + " error detected on " +
                         name + ", putting " + name + " in err-disable state",
                     1);
  world.update_links();
}

}  // namespace qmx
