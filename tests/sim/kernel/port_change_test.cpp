/*
 * Pulls one cable from a router with two cabled ports and checks which ARP entries and waiting
 * packets survive. The state is written straight into the router's IP stack once the cabling
 * events have drained, and the survivors are read after the disconnect's events have drained too.
 */
#include <gtest/gtest.h>

#include "sim/kernel/world.h"
#include "sim/world_fixture.h"

namespace qmx {
namespace {

using namespace test;

Ipv4Addr ip(uint8_t d) { return Ipv4Addr::from_octets(10, 0, 0, d); }

// A router whose first port carries a routed interface and a sub-interface,
// its second port another routed interface, plus a loopback; both ports are
// cabled to a switch and up.
TEST(PortChange, DownForgetsArpAndWaitingPacketsOfTheInterfacesOnThatPortOnly) {
  World w = World::create();
  DeviceKey r = add_router(w, "Router0");
  DeviceKey sw = add_switch(w, "Switch0");
  auto& ifaces = w.device(r).l3->ifaces;
  ifaces.resize(4);
  ifaces[0].bind = bind::Port{0};
  // Rides on port 0, so it must lose its state together with interface 0.
  ifaces[1].bind = bind::Sub{0, 10, false};
  ifaces[2].bind = bind::Port{1};
  ifaces[3].bind = bind::Loopback{};
  LinkKey first = std::get<LinkKey>(w.connect({r, 0}, {sw, 0}, cable::Straight{}));
  ASSERT_TRUE(std::holds_alternative<LinkKey>(w.connect({r, 1}, {sw, 1}, cable::Straight{})));
  drain(w);
  ASSERT_TRUE(w.links.get(first)->up);

  IpStack& ip_stack = *w.device(r).l3;
  ip_stack.arp[ip(1)] = ArpEntry{MacAddr{{0, 0, 0, 0, 0, 1}}, 0, 5, false};
  ip_stack.arp[ip(2)] = ArpEntry{MacAddr{{0, 0, 0, 0, 0, 2}}, 1, 5, false};
  ip_stack.arp[ip(3)] = ArpEntry{MacAddr{{0, 0, 0, 0, 0, 3}}, 0, 0, true};
  ip_stack.arp[ip(4)] = ArpEntry{MacAddr{{0, 0, 0, 0, 0, 4}}, 2, 5, false};
  ip_stack.arp[ip(5)] = ArpEntry{MacAddr{{0, 0, 0, 0, 0, 5}}, 3, 5, false};
  // One packet per interface, so the iface values left at the end, 2 and 3, show whose packets
  // were dropped.
  for (std::size_t i = 0; i < 4; ++i) ip_stack.pending.push_back(Pending{i, ip(static_cast<uint8_t>(10 + i)), {}, 7});

  w.disconnect(first);
  drain(w);

  const IpStack& after = *w.device(r).l3;
  std::vector<Ipv4Addr> kept;
  for (const auto& [addr, entry] : after.arp) kept.push_back(addr);
  EXPECT_EQ(kept, (std::vector<Ipv4Addr>{ip(3), ip(4), ip(5)}));
  ASSERT_EQ(after.pending.size(), 2u);
  EXPECT_EQ(after.pending[0].iface, 2u);
  EXPECT_EQ(after.pending[1].iface, 3u);
}

}  // namespace
}  // namespace qmx
