// Interface state: which interfaces can pass traffic, what the user sees as
// administrative state, and the speed, duplex and delay the routing engines
// read.
#include <gtest/gtest.h>

#include "sim/ipv4_fixture.h"

namespace qmx::test {
namespace {

TEST(Ipv4Interface, RoutedPortFollowsThePortAndSubInterfacesNeedEncapsulation) {
  IpWorld t;
  const DeviceKey r1 = t.add("router-2g");
  const DeviceKey pc = t.add("pc");
  t.link(r1, 0, pc, 0);
  t.address(r1, 0, "10.0.0.1/24");
  // The flag is cleared while the port itself stays on. Both functions still report up, so they go
  // by the port and ignore the flag.
  t.stack(r1).ifaces[0].admin_up = false;
  EXPECT_TRUE(ip_interface_is_up(t.w, r1, 0)) << "a routed port's own flag is not consulted";
  EXPECT_TRUE(interface_admin_up(t.w, r1, 0));

  L3If sub;
  sub.name = IfName{IfKind::GigabitEthernet, {0, 0}, 10};
  // Without a VLAN the sub-interface is administratively up but can't pass traffic, which shows
  // that the two functions answer different questions.
  sub.bind = bind::Sub{0, std::nullopt, false};
  sub.admin_up = true;
  t.stack(r1).ifaces.push_back(sub);
  const std::size_t s = t.stack(r1).ifaces.size() - 1;
  EXPECT_FALSE(ip_interface_is_up(t.w, r1, s));
  EXPECT_TRUE(interface_admin_up(t.w, r1, s));
  // The VLAN is the only thing that changes, and it is enough to bring the sub-interface up.
  std::get<bind::Sub>(t.stack(r1).ifaces[s].bind).vlan = 10;
  EXPECT_TRUE(ip_interface_is_up(t.w, r1, s));

  // Cutting the PC's power takes the link away, so the router's interface goes down with no change
  // on the router.
  t.w.set_power(pc, false);
  EXPECT_FALSE(ip_interface_is_up(t.w, r1, 0));
  t.w.set_power(r1, false);
  EXPECT_FALSE(ip_interface_is_up(t.w, r1, s));
}

TEST(Ipv4Interface, VlanInterfaceNeedsAForwardingPortInItsVlan) {
  IpWorld t;
  const DeviceKey sw = t.add("switch-24");
  const DeviceKey pc = t.add("pc");
  t.stack(sw).ifaces[0].admin_up = true;
  // The interface is enabled, but no port in its VLAN has a link yet.
  EXPECT_FALSE(ip_interface_is_up(t.w, sw, 0));
  t.link(pc, 0, sw, 0);
  // Time for the newly cabled port to reach the forwarding state.
  t.run_seconds(10);
  EXPECT_TRUE(ip_interface_is_up(t.w, sw, 0));
  // The cable stays in place; losing the VLAN alone takes the interface down.
  t.w.device(sw).l2->vlans.erase(1);
  EXPECT_FALSE(ip_interface_is_up(t.w, sw, 0));
}

TEST(Ipv4Interface, SpeedDuplexAndDelay) {
  IpWorld t;
  const DeviceKey r1 = t.add("router-2g");
  const DeviceKey pc = t.add("pc");
  const DeviceKey sw = t.add("switch-24");
  t.link(r1, 0, sw, 0);
  t.link(pc, 0, sw, 1);
  t.address(r1, 0, "10.0.0.1/24");
  // Gi0/0 against Fa0/1: both ends settle on 100 Mbit/s.
  EXPECT_EQ(port_speed_kbps(t.w, r1, 0), 100'000u);
  EXPECT_EQ(port_speed_kbps(t.w, sw, 0), 100'000u);
  EXPECT_EQ(port_duplex(t.w, pc, 0), (PortDuplex{true, true}));
  // Delay follows the speed in use, not the port's name: this gigabit port runs at 100 Mbit/s and
  // gets 100 µs, while the uncabled one below gets 10 µs.
  EXPECT_EQ(interface_delay_us(t.w, r1, 0), 100u);
  // Port speed is set in Mbit/s and read in kbit/s, so 10 becomes 10,000. The PC's end follows the
  // switch's setting.
  t.w.device(sw).ports[1].speed = 10;
  EXPECT_EQ(port_speed_kbps(t.w, pc, 0), 10'000u);
  t.w.device(sw).ports[1].speed.reset();
  t.w.device(sw).ports[1].duplex = Duplex::Full;
  EXPECT_EQ(port_duplex(t.w, pc, 0), (PortDuplex{false, true})) << "auto facing full falls back to half";
  // 5,000,000 Mbit/s are 5,000,000,000 kbit/s, more than 32 bits hold. Wrapping would give
  // 705,032,704, so the result is held at the maximum.
  t.w.device(sw).ports[1].speed = 5'000'000;
  EXPECT_EQ(port_speed_kbps(t.w, sw, 1), 4'294'967'295u) << "a huge speed saturates";

  EXPECT_EQ(interface_delay_us(t.w, r1, 1), 10u) << "uncabled Gi keeps its own speed";
  // The configured delay counts tens of microseconds: 7 gives 70 µs, and 500,000,000 would give
  // 5,000,000,000, which is held at the 32-bit maximum.
  t.stack(r1).ifaces[1].eigrp.delay = 500'000'000;
  EXPECT_EQ(interface_delay_us(t.w, r1, 1), 4'294'967'295u);
  t.stack(r1).ifaces[1].eigrp.delay = 7;
  EXPECT_EQ(interface_delay_us(t.w, r1, 1), 70u);
  EXPECT_EQ(interface_bandwidth_kbps(t.w, r1, 1), 1'000'000u);
}

TEST(Ipv4Interface, OwnAddressesNeedAnUpInterfaceOrNatOrAnActiveGroup) {
  IpWorld t;
  const DeviceKey r1 = t.add("router-2g");
  const DeviceKey pc = t.add("pc");
  t.link(r1, 0, pc, 0);
  t.address(r1, 0, "10.0.0.1/24");
  t.stack(r1).ifaces[1].v4 = cidr("10.1.0.1/24");  // no cable: down
  EXPECT_TRUE(is_own_ipv4_address(t.w, r1, ip("10.0.0.1")));
  EXPECT_FALSE(is_own_ipv4_address(t.w, r1, ip("10.1.0.1")));
  // The last address of a NAT pool still belongs to the router and the one after it doesn't.
  t.stack(r1).nat.pools.push_back(NatPool{"p", ip("200.0.0.10"), ip("200.0.0.20"), ip("255.255.255.0")});
  EXPECT_TRUE(is_own_ipv4_address(t.w, r1, ip("200.0.0.20")));
  EXPECT_FALSE(is_own_ipv4_address(t.w, r1, ip("200.0.0.21")));
  HsrpGroup g;
  g.ip = ip("10.0.0.254");
  g.enabled = true;
  // An enabled group isn't enough: in Standby the virtual address belongs to another router. Only
  // the state changes before the next check.
  g.state = HsrpState::Standby;
  t.stack(r1).ifaces[0].hsrp.groups.push_back(g);
  EXPECT_FALSE(is_own_ipv4_address(t.w, r1, ip("10.0.0.254")));
  // Changed through the stack, because push_back stored a copy of `g`.
  t.stack(r1).ifaces[0].hsrp.groups[0].state = HsrpState::Active;
  EXPECT_TRUE(is_own_ipv4_address(t.w, r1, ip("10.0.0.254")));
}

}  // namespace
}  // namespace qmx::test
