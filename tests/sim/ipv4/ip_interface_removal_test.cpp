// Removing a layer-3 interface: records of the removed interface go, records
// of later interfaces follow them down one position.
#include "sim/ipv4/ip_interface_removal.h"

#include <gtest/gtest.h>

#include <map>

#include "sim/ipv4_fixture.h"

namespace qmx::test {
namespace {

TEST(IpInterfaceRemoval, RoutingEnginesAndClientsFollowTheirInterfaces) {
  IpWorld net;
  const DeviceKey r = net.add("router-2g");
  IpStack& ip = *net.w.device(r).l3;
  ASSERT_GE(ip.ifaces.size(), 2u);
  L3If third = ip.ifaces[1];
  third.name = *IfName::parse("Loopback0");
  third.bind = bind::Loopback{};
  ip.ifaces.push_back(third);  // positions 0, 1, 2; 1 goes

  Ospf ospf;
  OspfNeighbor n0, n1, n2;
  n0.iface = 0;
  n1.iface = 1;
  n2.iface = 2;
  ospf.neighbors = {n0, n1, n2};
  ospf.dr_bdr = {{0, {}}, {1, {}}, {2, {}}};
  ospf.hello_started = {{1, 5}, {2, 7}};
  ip.ospf = ospf;
  ip.dhcp_client.state = DhcpState::Bound;
  ip.dhcp_client.iface = 2;
  ip.v6.dhcp6_client.iface = 1;
  ip.v6.dhcp6_client.xid = 99;
  ip.v6.dhcp6_client.domain = "lab";
  // One link-local neighbour address on each of the three links.
  const Ipv6Addr fe80_2 = *Ipv6Addr::parse("fe80::2");
  for (std::size_t i = 0; i < 3; ++i)
    ip.v6.neighbors[NeighborKey6{fe80_2, i}] = NeighborEntry6{i, MacAddr{{0, 0, 0, 0, 0, static_cast<uint8_t>(i)}}, false};

  remove_ip_interface(net.w, r, 1);

  const IpStack& after = *net.w.device(r).l3;
  ASSERT_EQ(after.ifaces.size(), 2u);
  EXPECT_EQ(after.ifaces[1].name.to_text(), "Loopback0");
  ASSERT_EQ(after.ospf->neighbors.size(), 2u);
  EXPECT_EQ(after.ospf->neighbors[0].iface, 0u);
  EXPECT_EQ(after.ospf->neighbors[1].iface, 1u);
  EXPECT_EQ(after.ospf->dr_bdr.size(), 2u);
  EXPECT_TRUE(after.ospf->dr_bdr.contains(1));
  EXPECT_EQ(after.ospf->hello_started, (std::map<std::size_t, uint64_t>{{1, 7}}));
  EXPECT_EQ(after.dhcp_client.state, DhcpState::Bound);
  EXPECT_EQ(after.dhcp_client.iface, 1u);
  // The DHCPv6 client lost its interface but keeps what it learned.
  EXPECT_EQ(after.v6.dhcp6_client.xid, 0u);
  EXPECT_EQ(after.v6.dhcp6_client.domain, "lab");
  EXPECT_EQ(after.v6.neighbors, (std::map<NeighborKey6, NeighborEntry6>{
                                    {{fe80_2, 0}, NeighborEntry6{0, MacAddr{{0, 0, 0, 0, 0, 0}}, false}},
                                    {{fe80_2, 1}, NeighborEntry6{2, MacAddr{{0, 0, 0, 0, 0, 2}}, false}}}));

  // A position past the end changes nothing.
  const IpStack kept = after;
  remove_ip_interface(net.w, r, 9);
  EXPECT_EQ(*net.w.device(r).l3, kept);
}

}  // namespace
}  // namespace qmx::test
