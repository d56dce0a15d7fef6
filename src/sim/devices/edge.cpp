// The passive devices: a hub repeats the signal, a modem passes the frame to
// its other port, and a cloud joins its line ports to Ethernet ports by the
// pairs configured on it.
#include <string>
#include <vector>

#include "sim/kernel/receive_paths.h"
#include "sim/kernel/world.h"

namespace qmx {

// With no current record there is no outcome to set, and the call does nothing.
void mark_forwarded(World& world) {
  if (world.current_record) world.current_record->outcome = outcome::Forwarded{};
}

void hub_receive(World& world, DeviceKey dev, std::size_t port, const Frame& frame) {
  const std::size_t count = world.device(dev).ports.size();
  world.note_in_owned(1, "Port " + world.device(dev).ports[port].name.short_text() + " receives the signal.");
  world.note_out(1, "The hub repeats the signal out every other port.");
  for (std::size_t p = 0; p < count; ++p) {
    // Skipping the arrival port keeps the signal from going back to its sender. With four ports,
    // arrival on 0 and the link of 2 down, copies leave on 1 and 3.
    if (p == port || !world.port_link_up(dev, p)) continue;
    world.transmit(dev, p, frame);
  }
  // Reached even when no other port had its link up, so the outcome is Forwarded then too.
  mark_forwarded(world);
}

void modem_receive(World& world, DeviceKey dev, std::size_t port, const Frame& frame) {
  const Device& d = world.device(dev);
  world.note_in_owned(1, "Port " + d.ports[port].name.short_text() + " receives the frame.");
  for (std::size_t p = 0; p < d.ports.size(); ++p) {
    // The first port in list order that is neither the arrival port nor a console takes the frame,
    // and the return below stops a second copy. Its link state is not looked at here.
    if (p == port || d.ports[p].medium == Medium::Console) continue;
    world.note_out(1, "The modem passes the frame to its other port.");
    mark_forwarded(world);
    world.transmit(dev, p, frame);
    return;
  }
  world.note_in_outcome(1, "The modem has nowhere to send the frame.");
}

void cloud_receive(World& world, DeviceKey dev, std::size_t port, const Frame& frame) {
  const Device& d = world.device(dev);
  const IfName arriving = d.ports[port].name;
  world.note_in_owned(1, "Port " + arriving.short_text() + " receives the frame.");
  std::vector<std::size_t> targets;
  for (const CloudPair& pair : d.cloud.pairs) {
    const IfName* other = nullptr;
    // A pair works in both directions: whichever end the frame arrives on, the other end is the
    // target. A port named in several pairs gathers several targets.
    if (pair.line == arriving) {
      other = &pair.ethernet;
    } else if (pair.ethernet == arriving) {
      other = &pair.line;
    }
    if (!other) continue;
    // A pair whose other end is no port of this cloud adds no target; if no pair adds one, the
    // frame is dropped below.
    if (auto p = d.find_port(*other)) targets.push_back(*p);
  }
  if (targets.empty()) {
    world.note_in_outcome_owned(1, "No cloud connection is set up for " + arriving.short_text() + "; frame dropped.");
    return;
  }
  for (std::size_t p : targets) {
    world.note_out_owned(1, "The cloud connects this port to " + world.device(dev).ports[p].name.short_text() +
                                "; forward the frame.");
    world.transmit(dev, p, frame);
  }
  mark_forwarded(world);
}

}  // namespace qmx
