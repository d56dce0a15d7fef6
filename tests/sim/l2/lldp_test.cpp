// LLDP and the common neighbour list, computed from the cabling.
#include <gtest/gtest.h>

#include "sim/l2_fixture.h"
#include "sim/l2/lldp.h"

namespace qmx::test {
namespace {

TEST(Lldp, NeighboursFromTheCablingAndBothEndsSettings) {
  L2World t;
  DeviceKey r0 = t.add("router-2fe");
  DeviceKey sw = t.add("l3switch-24");
  DeviceKey pc = t.add("pc");
  t.w.device(r0).ports[0].admin_up = true;
  t.w.device(r0).ios.hostname = "Edge";
  t.w.device(sw).ports[0].description = "uplink";
  t.link(r0, 0, sw, 0);
  t.link(pc, 0, sw, 1);
  t.w.device(r0).ios.lldp.run = true;
  t.w.device(sw).ios.lldp.run = true;

  EXPECT_EQ(network_neighbours(t.w, sw), (std::vector<NetworkNeighbour>{{0, r0, 0}}));
  auto rows = lldp_neighbors(t.w, sw);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].system_name, "Edge");
  EXPECT_EQ(rows[0].capabilities, "R");
  EXPECT_EQ(rows[0].port, t.w.device(r0).ports[0].name);
  EXPECT_EQ(rows[0].port_description, t.w.device(r0).ports[0].name.to_text());
  EXPECT_EQ(rows[0].management, std::nullopt);
  EXPECT_EQ(rows[0].holdtime, 120);
  EXPECT_EQ(rows[0].chassis, t.w.device(r0).base_mac);
  EXPECT_EQ(rows[0].model, t.w.device(r0).model);

  auto back = lldp_neighbors(t.w, r0);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].capabilities, "B,R");
  EXPECT_EQ(back[0].port_description, "uplink");

  // A neighbour that stops transmitting disappears on this side only.
  t.w.device(sw).ports[0].lldp.transmit = false;
  EXPECT_TRUE(lldp_neighbors(t.w, r0).empty());
  EXPECT_EQ(lldp_neighbors(t.w, sw).size(), 1u);
  t.w.device(r0).ios.lldp.run = false;
  EXPECT_TRUE(lldp_neighbors(t.w, sw).empty());
  // A link that goes down removes the neighbour at once.
  t.w.device(r0).ios.lldp.run = true;
  t.w.set_power(r0, false);
  EXPECT_TRUE(network_neighbours(t.w, sw).empty());
}

}  // namespace
}  // namespace qmx::test
