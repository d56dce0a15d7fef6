/*
 * Gives handlers a device's IP stack, which must exist or the program aborts, and finds or creates
 * its layer-3 interfaces by name.
 */
#include "shell/ios/command_context.h"

#include <cstdio>
#include <cstdlib>

#include "sim/devices/device_defaults.h"

namespace qmx {

IpStack& CommandContext::ip_stack_mut() {
  auto& l3 = device_mut().l3;
  if (!l3) {
    std::fprintf(stderr, "ip stack\n");
    std::abort();
  }
  return *l3;
}

std::optional<std::size_t> resolve_l3_interface(CommandContext& ctx, const IfName& name) {
  Device& d = ctx.device_mut();
  if (!d.l3) return std::nullopt;
  if (const auto iface = find_interface(*d.l3, name)) return iface;
  const auto port = d.find_port(name);
  if (!port) return std::nullopt;
  // The new interface is given the port's index and MAC address.
  return add_interface(*d.l3, name, *port, d.ports[*port].mac);
}

}  // namespace qmx
