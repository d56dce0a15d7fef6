#include "sim/l2/native_vlan.h"

#include <string>
#include <vector>

#include "sim/hooks.h"
#include "sim/kernel/world.h"
#include "sim/l2/stp.h"
#include "sim/l2/switch.h"

namespace qmx {

namespace {

// CDP's advertisement interval, in seconds: a lasting mismatch is told
// again with each advertisement.
constexpr uint64_t kCdpIntervalSeconds = 60;

std::string cdp_device_name(const Device& d) { return d.ios.hostname.empty() ? d.name : d.ios.hostname; }

}  // namespace

std::optional<NativeVlans> native_vlan_mismatch(const World& world, DeviceKey dev, std::size_t port) {
  const Device& d = world.device(dev);
  if (!d.l2 || port >= d.ports.size() || d.ports[port].l2.routed) return std::nullopt;
  const auto link = world.port_link(PortRef{dev, port});
  if (!link || !link->second->up) return std::nullopt;
  const PortRef far = link->second->a == PortRef{dev, port} ? link->second->b : link->second->a;
  const Device* fd = world.devices.get(far.dev);
  if (!fd || !fd->l2 || !fd->l2->stp.enabled || far.port >= fd->ports.size()) return std::nullopt;
  const uint16_t local = d.ports[port].l2.native_vlan;
  const uint16_t remote = fd->ports[far.port].l2.native_vlan;
  // Ends that agree, as nearly all do, need no look at how they trunk:
  // every election asks this of every port.
  if (local == remote) return std::nullopt;
  if (fd->ports[far.port].l2.routed || !port_is_trunk(world, dev, port) || !port_is_trunk(world, far.dev, far.port))
    return std::nullopt;
  return NativeVlans{local, remote};
}

void cdp_native_vlan_tick(World& world, DeviceKey dev) {
  const uint64_t now = world.clock;
  std::vector<std::string> messages;
  const Device& d = world.device(dev);
  if (!d.l2 || !d.ios.cdp_run) return;
  for (std::size_t p = 0; p < d.ports.size(); ++p) {
    const std::optional<NativeVlans> natives = native_vlan_mismatch(world, dev, p);
    if (!natives) continue;
    const PortRef far = *world.peer_port(PortRef{dev, p});
    const Device& fd = world.device(far.dev);
    if (!fd.ios.cdp_run) continue;
    // The tick runs once a second, so the seconds since the block began,
    // rounded up, pass each value once: the first tick after the block
    // tells it, and every interval after that.
    const StpInstance* inst = stp_instance(world, dev, natives->local);
    if (!inst) continue;
    const auto rec = inst->ports.find(p);
    if (rec == inst->ports.end() || !stp_type_inconsistent(rec->second)) continue;
    const uint64_t held = now > rec->second.since ? (now - rec->second.since + 999'999) / 1'000'000 : 0;
    if (held % kCdpIntervalSeconds != 1) continue;
    messages.push_back("%CDP-4-NATIVE_VLAN_MISMATCH: Native VLAN mismatch discovered on " +
                       d.ports[p].name.to_text() + " (" + std::to_string(natives->local) + "), with " +
                       cdp_device_name(fd) + " " + fd.ports[far.port].name.to_text() + " (" +
                       std::to_string(natives->far) + ").");
  }
  for (const std::string& m : messages) log_device_message(world, dev, m, 1);
}

}  // namespace qmx
