// The device information summary of real devices: its lines and its
// interface table.
#include <gtest/gtest.h>

#include "gui/device_tabs/device_info.h"
#include "sim/kernel/world.h"

namespace qmx {
namespace {

// Each test builds a world with one device, asks the device_info functions for its texts and
// compares them with exact strings. Rows are fetched first, because the header and the cells are
// worked out from them, while the lines come from a separate call that takes custom model names.
// This lookup returns the value of the first line with the label, and nullopt if there is none, so
// a missing line differs from an empty one.
std::optional<std::string> line(const std::vector<InfoLine>& lines, std::string_view label) {
  for (const auto& [l, v] : lines)
    if (l == label) return v;
  return std::nullopt;
}

TEST(DeviceInfo, PcListsItsNetworkPortWithAddressesGatewaysAndLocation) {
  World world = World::create();
  const DeviceKey pc = *world.add_device("pc", 0, 0);
  const Device& d = world.device(pc);
  const std::vector<InfoRow> rows = device_info_rows(world, pc);
  for (const InfoRow& r : rows) EXPECT_EQ(r.name.find("RS232"), std::string::npos);
  // The loop above also passes on an empty list, so this check gives it meaning, and rows[0] below
  // needs a row to exist.
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0].vlan, std::nullopt);
  EXPECT_EQ(device_info_header(world, pc, rows),
            (std::vector<std::string>{"Port", "Link", "IP Address", "IPv6 Address", "MAC Address"}));
  // Cells follow the header's order, so index 2 is the IP Address column.
  EXPECT_EQ(device_info_cells(world, pc, rows[0], true)[2], "<not set>");

  const auto lines = device_info_lines(world, pc, {});
  EXPECT_EQ(line(lines, "Gateway"), "<not set>");
  EXPECT_EQ(line(lines, "DNS Server"), "<not set>");
  EXPECT_EQ(line(lines, "Power"), std::nullopt);
  EXPECT_EQ(line(lines, "Physical Location"), "Home City > Corporate Office > Main Wiring Closet > " + d.name);

  // A location that names no place leaves the path empty, but the separator before the device's
  // name stays.
  world.device(pc).location = "Nowhere";
  world.device(pc).powered = false;
  const auto moved = device_info_lines(world, pc, {});
  EXPECT_EQ(line(moved, "Physical Location"), " > " + d.name);
  EXPECT_EQ(line(moved, "Power"), "Off");
}

TEST(DeviceInfo, RouterHasNoVlanColumnAndNoHostLines) {
  World world = World::create();
  const DeviceKey r = *world.add_device("router-2g", 0, 0);
  const auto rows = device_info_rows(world, r);
  const auto header = device_info_header(world, r, rows);
  EXPECT_EQ(std::find(header.begin(), header.end(), "VLAN"), header.end());
  const auto lines = device_info_lines(world, r, {});
  EXPECT_EQ(line(lines, "Gateway"), std::nullopt);
  EXPECT_EQ(line(lines, "DNS Server"), std::nullopt);
}

TEST(DeviceInfo, SwitchShowsTrunksAccessVlansAndItsAddressedVlanInterface) {
  World world = World::create();
  const DeviceKey sw = *world.add_device("switch-24", 0, 0);
  world.device(sw).ports[1].l2.mode = SwitchportMode::Trunk;
  world.device(sw).ports[2].l2.access_vlan = 20;
  auto rows = device_info_rows(world, sw);
  EXPECT_EQ(rows[1].vlan, "trunk");
  EXPECT_EQ(rows[2].vlan, "20");
  EXPECT_EQ(device_info_header(world, sw, rows),
            (std::vector<std::string>{"Port", "Link", "VLAN", "MAC Address"}));

  world.device(sw).l3->ifaces[0].v4 = Ipv4Cidr::make(*Ipv4Addr::parse("10.0.0.2"), 24);
  // The rows are a copy made before the address was set, so they are fetched again. Cell 3, the
  // MAC address in the header above, is now the interface's address, and a plain port shows "--"
  // there.
  rows = device_info_rows(world, sw);
  ASSERT_EQ(rows.back().name, "Vlan1");
  EXPECT_EQ(rows.back().vlan, "--");
  EXPECT_EQ(device_info_cells(world, sw, rows.back(), true)[3], "10.0.0.2/24");
  EXPECT_EQ(device_info_cells(world, sw, rows.front(), true)[3], "--");
}

TEST(DeviceInfo, ModelLineTakesTheCustomNameAndAccessPointsTheirRadioState) {
  World world = World::create();
  const DeviceKey ap = *world.add_device("ap", 0, 0);
  const Device& d = world.device(ap);
  const DeviceModel* m = d.catalogue_model();
  const auto custom = device_info_lines(world, ap, {{"ap", "Lobby AP"}});
  EXPECT_EQ(line(custom, "Device Model"),
            "Lobby AP \xE2\x80\x94 " + m->display_name + " (course model " + m->model_name + ")");
  EXPECT_EQ(line(device_info_lines(world, ap, {}), "Device Model"),
            m->display_name + " (course model " + m->model_name + ")");
  ASSERT_TRUE(d.wireless.ap);
  // These lines were built while the radio was on; switching it off shows only in lines built
  // afterwards.
  EXPECT_EQ(line(custom, "Wireless"), "Default \xE2\x80\x94 0 connected");
  world.device(ap).wireless.ap->enabled = false;
  EXPECT_EQ(line(device_info_lines(world, ap, {}), "Wireless"), "Radio off");
}

}  // namespace
}  // namespace qmx
