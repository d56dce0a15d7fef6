// Worlds of OSPF routers for the engine tests: palette routers cabled and
// addressed as a learner would, with the OSPF records written directly and
// the engine told of each change as the configuration path tells it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "../ipv4_fixture.h"
#include "sim/devices/device_defaults.h"
#include "sim/devices/device_log.h"
#include "sim/hooks.h"
#include "sim/routing/ospf/ospf.h"

namespace qmx::test {

// Builds a topology in steps: a test creates routers, cables and addresses them, then ospf()
// writes the process record and ospf_refresh makes the engine act on it. A test that edits the
// records afterwards calls ospf_refresh itself. The lookups return pointers into live simulation
// state, so fetch them again after time advances.
struct OspfWorld : IpWorld {
  OspfWorld() : IpWorld(true) {}

  // router-2g ports: Gi0/0 is port 0, Gi0/1 port 1.
  DeviceKey router() {
    const DeviceKey r = add("router-2g");
    for (std::size_t p = 0; p < w.device(r).ports.size(); ++p) {
      const Port& port = w.device(r).ports[p];
      // A port that already has an interface must not get a second one.
      if (port.name.kind == IfKind::Console || interface_for_port(stack(r), p)) continue;
      add_interface(stack(r), port.name, p, port.mac);
    }
    return r;
  }

  // Returns an index into the stack's ifaces, not a port number. A missing interface fails the
  // test, which then runs on with index 0.
  std::size_t iface(DeviceKey dev, std::string_view name) {
    const auto n = IfName::parse(name);
    EXPECT_TRUE(n.has_value()) << name;
    const auto i = find_interface(stack(dev), *n);
    EXPECT_TRUE(i.has_value()) << name;
    return i.value_or(0);
  }

  // Appends, so indices handed out earlier still hold. Nothing is refreshed here: with OSPF
  // already running, call ospf_refresh afterwards.
  std::size_t loopback(DeviceKey dev, uint16_t number, std::string_view address) {
    L3If lo;
    lo.name = IfName::make(IfKind::Loopback, {number});
    lo.bind = bind::Loopback{};
    lo.admin_up = true;
    lo.v4 = cidr(address);
    stack(dev).ifaces.push_back(lo);
    return stack(dev).ifaces.size() - 1;
  }

  // "router ospf 1" with "network 0.0.0.0 255.255.255.255 area <area>".
  void ospf(DeviceKey dev, uint32_t area = 0) {
    Ospf o;
    o.pid = 1;
    // Set bits in the wildcard are ignored, so all ones matches every address.
    o.networks.emplace_back(Ipv4Addr{}, Ipv4Addr{0xFFFF'FFFFu}, area);
    // Replaces any earlier process, including its neighbours and LSDB.
    stack(dev).ospf = o;
    stack(dev).ip_routing = true;
    ospf_refresh(w, dev);
  }

  // Needs a process record on the device; an empty one is not checked for.
  Ospf& process(DeviceKey dev) { return *stack(dev).ospf; }

  const OspfNeighbor* neighbor(DeviceKey dev, std::string_view router_id) {
    for (const OspfNeighbor& n : process(dev).neighbors)
      if (n.router_id == ip(router_id)) return &n;
    return nullptr;
  }

  const Route* route(DeviceKey dev, std::string_view net) {
    for (const Route& r : stack(dev).dynamic_routes)
      if (r.net == cidr(net)) return &r;
    return nullptr;
  }

  std::vector<std::string> log(DeviceKey dev) { return device_log_console_after(w, dev, 0); }

  // Counts matching lines, so a line containing the text twice counts once.
  std::size_t log_count(DeviceKey dev, std::string_view part) {
    const auto lines = log(dev);
    return static_cast<std::size_t>(std::count_if(
        lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; }));
  }

  bool any_note(DeviceKey dev, std::string_view text) {
    for (const TraceRecord& r : w.trace.records)
      if (r.device == dev && has_note(r, text)) return true;
    return false;
  }

  // Two routers on Gi0/0 10.0.0.1/30 and .2, loopbacks 1.1.1.1 and 2.2.2.2.
  struct Pair {
    DeviceKey r1;
    DeviceKey r2;
  };
  // Leaves OSPF off so that a test can change timers, masks or loopbacks before calling ospf().
  Pair pair() {
    Pair p{router(), router()};
    link(p.r1, 0, p.r2, 0);
    address(p.r1, iface(p.r1, "Gi0/0"), "10.0.0.1/30");
    address(p.r2, iface(p.r2, "Gi0/0"), "10.0.0.2/30");
    // The tests find each router by its loopback address, which OSPF takes as router ID.
    loopback(p.r1, 0, "1.1.1.1/32");
    loopback(p.r2, 0, "2.2.2.2/32");
    return p;
  }
};

}  // namespace qmx::test
