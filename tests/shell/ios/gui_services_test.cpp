// The shell's services for the GUI: DHCP status, inspect tables, copy and
// paste of devices and the reload from the startup configuration.
#include "shell/ios/gui_services.h"

#include <gtest/gtest.h>

#include "sim/kernel/world.h"

namespace qmx {
namespace {

// Gives each test a world of its own, so devices, clock and links never carry over from one test
// to another.
struct Net {
  World w = World::create();
  DeviceKey add(std::string_view templ) {
    auto key = w.add_device(templ, 0, 0);
    EXPECT_TRUE(key.ok()) << templ;
    return *key;
  }
};

// The text must be a valid address, since the parse result is dereferenced unchecked.
Ipv4Addr ip(std::string_view text) { return *Ipv4Addr::parse(text); }

// Keeps the order of the tables, so comparisons with it also fix the order in which they are
// listed.
std::vector<std::string> titles(const std::vector<InspectTable>& tables) {
  std::vector<std::string> out;
  for (const InspectTable& t : tables) out.push_back(t.title);
  return out;
}

TEST(GuiServices, DhcpStatusFollowsTheClient) {
  Net n;
  EXPECT_EQ(dhcp_status_text(n.w, n.add("hub")), "DHCP: waiting for a link.");
  const DeviceKey pc = n.add("pc");
  const std::pair<DhcpState, std::string_view> cases[] = {
      {DhcpState::Idle, "DHCP: waiting for a link."},
      {DhcpState::Selecting, "Requesting IP Address..."},
      {DhcpState::Requesting, "Requesting IP Address..."},
      {DhcpState::Bound, "DHCP request successful."},
      {DhcpState::Failed, "DHCP failed. APIPA is being used."},
  };
  for (const auto& [state, text] : cases) {
    // The state is set by hand instead of running a DHCP exchange, so only the mapping from state
    // to text is tested. Selecting and Requesting share one text.
    n.w.device(pc).l3->dhcp_client.state = state;
    EXPECT_EQ(dhcp_status_text(n.w, pc), text);
  }
}

TEST(GuiServices, InspectTablesByDeviceKind) {
  Net n;
  EXPECT_TRUE(inspect_tables(n.w, n.add("hub")).empty());
  const DeviceKey pc = n.add("pc");
  EXPECT_EQ(titles(inspect_tables(n.w, pc)), (std::vector<std::string>{"ARP Table"}));
  // A gateway is enough to make the routing table appear on the PC, while the layer 3 switch below
  // lists one without any such setup.
  n.w.device(pc).l3->default_gateway = ip("10.0.0.1");
  EXPECT_EQ(titles(inspect_tables(n.w, pc)), (std::vector<std::string>{"ARP Table", "Routing Table"}));
  EXPECT_EQ(titles(inspect_tables(n.w, n.add("l3switch-24"))),
            (std::vector<std::string>{"ARP Table", "MAC Table", "Routing Table"}));
}

TEST(GuiServices, MacTableHidesAgedEntriesAndNamesStaticOnes) {
  Net n;
  const DeviceKey sw = n.add("switch-24");
  SwitchFabric& fabric = *n.w.device(sw).l2;
  const MacAddr a{{0, 1, 2, 3, 4, 5}};
  const MacAddr b{{0, 1, 2, 3, 4, 6}};
  const MacAddr c{{0, 1, 2, 3, 4, 7}};
  // The key is VLAN and address. The entry starts with a port index counted from 0, so 1 prints as
  // Fa0/2, followed by the time that its age is measured from.
  fabric.mac_table[{1, a}] = MacEntry{0, 0, MacKind::Dynamic};
  fabric.mac_table[{1, b}] = MacEntry{1, 0, MacKind::Secure};
  fabric.mac_table[{10, c}] = MacEntry{2, kDefaultMacAging, MacKind::Dynamic};
  // At this clock, a and b are both one full aging time old. The dynamic a is hidden, so the limit
  // itself already counts as expired, but the secure b stays and prints as STATIC. The age of c is
  // 0, so it is shown.
  n.w.clock = kDefaultMacAging;  // a is exactly as old as the aging time
  const auto tables = inspect_tables(n.w, sw);
  ASSERT_EQ(tables[1].title, "MAC Table");
  EXPECT_EQ(tables[1].lines, (std::vector<std::string>{"VLAN  MAC Address       Type      Port",
                                                       "1     0001.0203.0406    STATIC    Fa0/2",
                                                       "10    0001.0203.0407    DYNAMIC   Fa0/3"}));
}

TEST(GuiServices, RoutingTableCodes) {
  Net n;
  const DeviceKey pc = n.add("pc");
  const DeviceKey sw = n.add("switch-24");
  // The routes of an interface come with its link.
  const auto cable = n.w.auto_cable({pc, 0}, {sw, 0});
  ASSERT_TRUE(cable.has_value());
  // The result of connect holds a LinkKey only when the link was made; without one the connected
  // route expected below would be missing.
  ASSERT_TRUE(std::holds_alternative<LinkKey>(n.w.connect({pc, 0}, {sw, 0}, *cable)));
  IpStack& ip_stack = *n.w.device(pc).l3;
  ip_stack.ifaces[0].v4 = Ipv4Cidr::make(ip("10.0.0.5"), 24);
  ip_stack.ifaces[0].admin_up = true;
  ip_stack.default_gateway = ip("10.0.0.1");
  // Lets simulated time pass after cabling and addressing, before the table is read.
  n.w.advance(1'000'000);
  const auto tables = inspect_tables(n.w, pc);
  ASSERT_EQ(tables.size(), 2u);
  const auto& lines = tables[1].lines;
  EXPECT_EQ(lines.front(), "Type  Network             Next hop          Interface");
  // The gateway route names no interface, so its last column stays empty.
  EXPECT_EQ(lines, (std::vector<std::string>{"Type  Network             Next hop          Interface",
                                              "C     10.0.0.0/24         ---               Fa0",
                                              "S     0.0.0.0/0           10.0.0.1          "}));
}

TEST(GuiServices, PasteRouterKeepsConfigurationAndPlace) {
  Net n;
  const DeviceKey r = n.add("router-2g");
  // The running hostname differs from the one in the startup text on purpose. A copy rebuilt from
  // the startup configuration would be called "Saved" and fail the check for "Core".
  n.w.device(r).ios.hostname = "Core";
  n.w.device(r).ios.startup_config = "hostname Saved\nend";
  n.w.device(r).notes = "edge router";
  const DeviceKey copy = duplicate_device(n.w, r, 50, 60);
  // If the same key came back, the comparisons below would mostly compare the router with itself.
  ASSERT_NE(copy, r);
  const Device& d = n.w.device(copy);
  EXPECT_NE(d.name, n.w.device(r).name);
  EXPECT_EQ(d.ios.hostname, "Core");
  EXPECT_EQ(d.ios.startup_config, "hostname Saved\nend");
  // The 50 and 60 passed to the paste do not affect this field; it matches the source.
  EXPECT_EQ(d.location, n.w.device(r).location);
  EXPECT_EQ(d.notes, "edge router");
  EXPECT_TRUE(d.powered);
}

TEST(GuiServices, PasteHostCopiesStaticAddressingAndPower) {
  Net n;
  const DeviceKey pc = n.add("pc");
  IpStack& ip_stack = *n.w.device(pc).l3;
  ip_stack.ifaces[0].v4 = Ipv4Cidr::make(ip("10.0.0.5"), 24);
  ip_stack.default_gateway = ip("10.0.0.1");
  ip_stack.dns_server = ip("10.0.0.53");
  // Switched off before the snapshot, so the copy must come up unpowered, unlike the router copy
  // above.
  n.w.set_power(pc, false);
  const DeviceSnapshot snap = snapshot_device(n.w, pc);
  // A host has no running configuration to carry, so its addresses have to travel in the snapshot
  // by other means.
  EXPECT_FALSE(snap.running_config.has_value());
  const DeviceKey copy = paste_device(snap, n.w, 0, 0);
  const Device& d = n.w.device(copy);
  EXPECT_EQ(d.l3->ifaces[0].v4, Ipv4Cidr::make(ip("10.0.0.5"), 24));
  EXPECT_EQ(d.l3->default_gateway, ip("10.0.0.1"));
  EXPECT_EQ(d.l3->dns_server, ip("10.0.0.53"));
  EXPECT_FALSE(d.powered);
}

TEST(GuiServices, ReloadReplaysTheStartupConfiguration) {
  Net n;
  const DeviceKey r = n.add("router-2g");
  n.w.device(r).ios.hostname = "Changed";
  // The test has stored no startup configuration yet, so the changed hostname falls back to
  // "Router".
  reload_device_config(n.w, r);
  EXPECT_EQ(n.w.device(r).ios.hostname, "Router");
  // Mixes "\r\n" and "\n" line ends. The hostname must come out as "Stored" with no carriage
  // return attached.
  n.w.device(r).ios.startup_config = "hostname Stored\r\ninterface g0/0\n no shutdown\nend\n";
  reload_device_config(n.w, r);
  EXPECT_EQ(n.w.device(r).ios.hostname, "Stored");
  // Port 0 is g0/0, so this shows that the indented line was run inside the interface mode.
  EXPECT_TRUE(n.w.device(r).ports[0].admin_up);
  // Replaying must leave the stored text as it was, down to its carriage return.
  EXPECT_EQ(n.w.device(r).ios.startup_config, "hostname Stored\r\ninterface g0/0\n no shutdown\nend\n");
}

}  // namespace
}  // namespace qmx
