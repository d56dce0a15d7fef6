#include "sim/devices/load_check.h"

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include "base/text.h"
#include "record/in.h"
#include "sim/kernel/trace.h"
#include "sim/kernel/world.h"

namespace qmx {

namespace {

// How many of a warning's ports it names; the rest are counted.
constexpr std::size_t kNamedPorts = 3;

// A name from the file, escaped and cut short as every found text is.
std::string quoted(const std::string& name) { return rec::debug_quote(name); }

std::string port_text(const Device& d, std::size_t port) {
  return "port " + std::to_string(port) + " of device " + quoted(d.name);
}

Status check_link_end(const World& world, uint32_t link_idx, char end, const PortRef& ref) {
  auto at = [&] { return "link " + std::to_string(link_idx) + " end " + end; };
  const Device* dev = world.devices.get(ref.dev);
  if (!dev)
    return Status::err(at() + " names device " + std::to_string(ref.dev.idx) + ", which does not exist");
  if (ref.port >= dev->ports.size())
    return Status::err(at() + " names port " + std::to_string(ref.port) + " of device " + quoted(dev->name) +
                       ", which has " + std::to_string(dev->ports.size()) + " ports");
  return {};
}

// The messages are built only for a fault: a sound lab of hundreds of
// devices is checked without a text made per device, port or link end.
Status check_device(const Device& d) {
  const std::size_t nports = d.ports.size();
  auto who = [&] { return "device " + quoted(d.name); };
  if (d.l3) {
    for (const L3If& iface : d.l3->ifaces) {
      std::optional<std::size_t> port;
      if (const auto* p = std::get_if<bind::Port>(&iface.bind)) port = p->port;
      if (const auto* s = std::get_if<bind::Sub>(&iface.bind)) port = s->port;
      if (port && *port >= nports)
        return Status::err(who() + ": interface " + rec::shown_text(iface.name.to_text()) +
                           " is bound to port " + std::to_string(*port) + ", but the device has " +
                           std::to_string(nports) + " ports");
    }
    // A client that never started keeps the default position 0 even on a
    // stack without interfaces; any other position must exist.
    const std::size_t client = d.l3->dhcp_client.iface;
    const std::size_t nifaces = d.l3->ifaces.size();
    if (client != 0 && client >= nifaces)
      return Status::err(who() + ": the DHCP client names interface " + std::to_string(client) +
                         ", but the device has " + std::to_string(nifaces) + " interfaces");
  }
  return {};
}

// The cabling both ways, once every link end is known to name a port: each
// port's link is a live link that ends at that port, and each end of a live
// link is a port that names that link. So no port holds two links and no
// link is held by a port it does not join; the engines follow a port to its
// link and back without looking again.
Status check_cabling(const World& world) {
  Status st;
  world.devices.for_each([&](DeviceKey key, const Device& d) {
    for (std::size_t i = 0; st && i < d.ports.size(); ++i) {
      const std::optional<LinkKey>& named = d.ports[i].link;
      if (!named) continue;
      auto at = [&] { return port_text(d, i) + " names link " + std::to_string(named->idx); };
      const Link* link = world.links.get(*named);
      const PortRef self{key, i};
      if (!link)
        st = Status::err(at() + ", which does not exist");
      else if (link->a != self && link->b != self)
        st = Status::err(at() + ", which does not end there");
    }
  });
  if (!st) return st;
  world.links.for_each([&](LinkKey key, const Link& link) {
    for (const auto& [end, ref] : {std::pair{'a', link.a}, std::pair{'b', link.b}}) {
      if (!st) return;
      const Device& d = *world.devices.get(ref.dev);
      auto at = [&] {
        return "link " + std::to_string(key.idx) + " end " + end + " names " + port_text(d, ref.port);
      };
      const std::optional<LinkKey>& back = d.ports[ref.port].link;
      if (end == 'b' && link.a == link.b)
        st = Status::err(at() + ", as end a does");
      else if (!back)
        st = Status::err(at() + ", which has no link");
      else if (*back != key)
        st = Status::err(at() + ", which names link " + std::to_string(back->idx));
    }
  });
  return st;
}

}  // namespace

Status check_loaded_world(const World& world) {
  if (world.clock > kLatestClock)
    return Status::err("the world's clock " + std::to_string(world.clock) +
                       " µs is too late for its timers to run (simulated time ends at " +
                       std::to_string(kLatestClock) + " µs)");
  if (world.rng.word_pos() > kLatestWordPos)
    return Status::err("the world's random generator word position " + world.rng.word_pos().to_string() +
                       " is too far on for its draws to be saved (word positions end at " +
                       kLatestWordPos.to_string() + ")");
  Status st;
  world.devices.for_each([&](DeviceKey, const Device& d) {
    if (st) st = check_device(d);
  });
  if (!st) return st;
  world.links.for_each([&](LinkKey key, const Link& link) {
    if (st) st = check_link_end(world, key.idx, 'a', link.a);
    if (st) st = check_link_end(world, key.idx, 'b', link.b);
  });
  if (!st) return st;
  return check_cabling(world);
}

std::vector<std::string> loaded_world_warnings(const World& world) {
  std::vector<std::string> out;
  if (world.settings.trace_cap > kTraceCapMost)
    out.push_back("\"trace_cap\" asks for " + grouped_digits(world.settings.trace_cap) +
                  " trace records, more than memory holds; the trace keeps the newest " +
                  grouped_digits(kTraceCapMost));
  world.devices.for_each([&](DeviceKey, const Device& d) {
    if (!d.l2) return;
    const std::size_t nports = d.ports.size();
    for (const auto& [number, channel] : d.l2->channels) {
      std::vector<std::size_t> stale;
      if (channel.rep && *channel.rep >= nports) stale.push_back(*channel.rep);
      for (std::size_t member : channel.bundled)
        if (member >= nports) stale.push_back(member);
      if (stale.empty()) continue;
      // One text for the channel, naming each port once and only the first
      // few of a long list, so that the status line stays readable.
      std::sort(stale.begin(), stale.end());
      stale.erase(std::unique(stale.begin(), stale.end()), stale.end());
      std::vector<std::string> names;
      for (std::size_t port : stale) names.push_back(std::to_string(port));
      const bool one = stale.size() == 1;
      out.push_back("device " + quoted(d.name) + ": port-channel " + std::to_string(number) +
                    (one ? " names port " : " names ports ") + join_first(names, ", ", kNamedPorts) +
                    (one ? ", which does not exist; ignored" : ", which do not exist; ignored"));
    }
  });
  return out;
}

}  // namespace qmx
