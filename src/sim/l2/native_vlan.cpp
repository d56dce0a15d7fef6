/*
 * Compares the native VLANs at both ends of a trunk and reports where they differ. One check on
 * the live link serves two users: the spanning-tree view, which adds a condition on the far
 * switch, and the CDP tick, which turns mismatches into log messages. The tick keeps one mark per
 * mismatched port in the device's logged state, holding the time of the next report, so repeats
 * are spaced out across calls.
 */
#include "sim/l2/native_vlan.h"

#include <string>
#include <vector>

#include "sim/hooks.h"
#include "sim/kernel/world.h"
#include "sim/l2/switch.h"

namespace qmx {

namespace {

// CDP's advertisement interval: a lasting mismatch is told again with each
// advertisement.
constexpr uint64_t kCdpInterval = 60'000'000;

std::string cdp_device_name(const Device& d) { return d.ios.hostname.empty() ? d.name : d.ios.hostname; }

}  // namespace

std::optional<NativeVlans> trunk_native_vlans(const World& world, DeviceKey dev, std::size_t port) {
  const Device& d = world.device(dev);
  if (!d.l2 || port >= d.ports.size() || d.ports[port].l2.routed) return std::nullopt;
  const auto link = world.port_link(PortRef{dev, port});
  if (!link || !link->second->up) return std::nullopt;
  // Either end of the link may be this port, so the far end is whichever one is not.
  const PortRef far = link->second->a == PortRef{dev, port} ? link->second->b : link->second->a;
  const Device* fd = world.devices.get(far.dev);
  if (!fd || !fd->l2 || far.port >= fd->ports.size()) return std::nullopt;
  const uint16_t local = d.ports[port].l2.native_vlan;
  const uint16_t remote = fd->ports[far.port].l2.native_vlan;
  // Ends that agree, as nearly all do, need no look at how they trunk:
  // every election and every tick asks this of every port.
  if (local == remote) return std::nullopt;
  // Natives 1 and 10 give {1, 10} only when both ends trunk; one end that does not is enough for
  // no result.
  if (fd->ports[far.port].l2.routed || !port_is_trunk(world, dev, port) || !port_is_trunk(world, far.dev, far.port))
    return std::nullopt;
  return NativeVlans{local, remote};
}

std::optional<NativeVlans> native_vlan_mismatch(const World& world, DeviceKey dev, std::size_t port) {
  const std::optional<NativeVlans> natives = trunk_native_vlans(world, dev, port);
  if (!natives) return std::nullopt;
  const auto far = world.peer_port(PortRef{dev, port});
  const Device* fd = far ? world.devices.get(far->dev) : nullptr;
  // The far l2 is read without a test because trunk_native_vlans has already required it.
  if (!fd || !fd->l2->stp.enabled) return std::nullopt;
  return natives;
}

void cdp_native_vlan_tick(World& world, DeviceKey dev) {
  const uint64_t now = world.clock;
  const Device& d = world.device(dev);
  if (!d.l2) return;
  const std::vector<NativeVlanMark>& known = d.logged_state.native_vlan_mismatches;
  // A quiet network, with no mismatch now or before, allocates nothing here.
  std::vector<NativeVlanMark> marks;
  std::vector<std::string> messages;
  // With CDP off the loop does not run and marks stays empty, so old marks are cleared and a
  // mismatch is reported at once when CDP returns.
  for (std::size_t p = 0; d.ios.cdp_run && p < d.ports.size(); ++p) {
    const std::optional<NativeVlans> natives = trunk_native_vlans(world, dev, p);
    if (!natives) continue;
    const PortRef far = *world.peer_port(PortRef{dev, p});
    const Device& fd = world.device(far.dev);
    if (!fd.ios.cdp_run) continue;
    // A port without a mark is due now, so a new mismatch is logged in this very tick.
    uint64_t next = now;
    for (const NativeVlanMark& m : known)
      if (m.port == p) next = m.next_report;
    if (now >= next) {
      messages.push_back("%CDP-4-NATIVE_VLAN_MISMATCH: Native VLAN mismatch discovered on " +
                         d.ports[p].name.to_text() + " (" + std::to_string(natives->local) + "), with " +
                         cdp_device_name(fd) + " " + fd.ports[far.port].name.to_text() + " (" +
                         std::to_string(natives->far) + ").");
      // Reported at clock 5,000,000, the port is next due at 65,000,000; ticks in between carry
      // the mark over unchanged.
      next = now + kCdpInterval;
    }
    marks.push_back(NativeVlanMark{p, next});
  }
  // The state is written only when a mark was added, dropped or moved on.
  if (marks != known) world.device(dev).logged_state.native_vlan_mismatches = std::move(marks);
  for (const std::string& m : messages) log_device_message(world, dev, m, 1);
}

}  // namespace qmx
