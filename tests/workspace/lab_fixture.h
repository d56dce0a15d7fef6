// Small labs for the simulation and activity tests: PCs on a switch, and two
// routers joined by a cable, built through the palette as a learner builds
// them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "sim/kernel/world.h"

namespace qmx::test {

inline DeviceKey lab_device(World& w, const char* templ, float x) {
  Result<DeviceKey> k = w.add_device(templ, x, 0);
  EXPECT_TRUE(k.ok());
  return *k;
}

inline void set_address(World& w, DeviceKey dev, std::size_t iface, const char* cidr) {
  Device& d = w.device(dev);
  ASSERT_TRUE(d.l3.has_value());
  ASSERT_LT(iface, d.l3->ifaces.size());
  d.l3->ifaces[iface].v4 = Ipv4Cidr::parse(cidr);
  d.l3->ifaces[iface].admin_up = true;
}

inline void cable(World& w, DeviceKey a, std::size_t pa, DeviceKey b, std::size_t pb) {
  auto kind = w.auto_cable(PortRef{a, pa}, PortRef{b, pb});
  ASSERT_TRUE(kind.has_value());
  ASSERT_TRUE(std::holds_alternative<LinkKey>(w.connect(PortRef{a, pa}, PortRef{b, pb}, *kind)));
}

// PC0 10.0.0.1 and PC1 10.0.0.2 on a 24-port switch, spanning tree settled.
struct TwoPcs {
  World w = World::create(kWorldSeed);
  DeviceKey pc0, pc1, sw;
  TwoPcs() {
    w.settings.fast_stp = true;
    pc0 = lab_device(w, "pc", 0);
    pc1 = lab_device(w, "pc", 100);
    sw = lab_device(w, "switch-24", 50);
    set_address(w, pc0, 0, "10.0.0.1/24");
    set_address(w, pc1, 0, "10.0.0.2/24");
    cable(w, pc0, *w.device(pc0).first_network_port(), sw, 0);
    cable(w, pc1, *w.device(pc1).first_network_port(), sw, 1);
    (void)w.advance(40'000'000);
  }
};

}  // namespace qmx::test
