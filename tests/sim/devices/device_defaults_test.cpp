/*
 * Checks the state a new device gets for its kind: host name and terminal lines, layer 2 and layer
 * 3 parts, interfaces, wireless roles and the state of a thing. The tests make a device from a
 * template and read its optional parts, where an absent part is as much a result as a present one.
 * The last test also runs the interface helpers on a bare stack without a device, then looks up
 * ports on a real router. Interface and port lookups give back indexes into their lists, or
 * nothing when there is no match.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/devices/device_defaults.h"
#include "sim/kernel/world.h"

namespace qmx {
namespace {

// The result refers to the device stored in w, so the world has to outlive it.
const Device& make(World& w, std::string_view templ) {
  auto r = w.add_device(templ, 0, 0);
  EXPECT_TRUE(r.ok()) << templ;
  return w.device(*r);
}

// Uses the long names, in list order. The device must have a layer 3 part.
std::vector<std::string> iface_names(const Device& d) {
  std::vector<std::string> out;
  for (const L3If& i : d.l3->ifaces) out.push_back(i.name.to_text());
  return out;
}

TEST(DeviceDefaults, HostnamesAndLinesByKind) {
  struct Row {
    std::string_view templ;
    std::string_view hostname;
    uint8_t vty;
  };
  // Routers get 5 terminal lines and the other kinds listed here 16.
  for (const Row& row : std::vector<Row>{{"switch-24", "Switch", 16},
                                         {"l3switch-24", "Switch", 16},
                                         {"router-3g", "Router", 5},
                                         {"firewall", "firewall", 16},
                                         {"pc", "", 16},
                                         {"hub", "", 16},
                                         {"cloud", "", 16}}) {
    // A new world for each row, so no row is affected by devices of an earlier one.
    World w = World::create();
    const Device& d = make(w, row.templ);
    EXPECT_EQ(d.ios.hostname, row.hostname) << row.templ;
    EXPECT_EQ(d.ios.vty_count, row.vty) << row.templ;
    EXPECT_TRUE(d.ios.domain_lookup);
    EXPECT_TRUE(d.ios.cdp_run);
    EXPECT_EQ(d.ios.vty.login, LoginMode::Line);
  }
}

TEST(DeviceDefaults, SwitchesRoutersAndFirewalls) {
  World w = World::create();
  const Device& sw = make(w, "switch-24");
  // The checks below dereference both parts, so the test has to stop if either is missing.
  ASSERT_TRUE(sw.l2 && sw.l3);
  EXPECT_EQ(sw.l2->vlans, default_vlans());
  EXPECT_FALSE(sw.l3->ip_routing);
  // The switch's physical ports get no layer 3 interfaces. Its single one is Vlan1, which starts
  // shut, without an address, and uses the device's base MAC.
  ASSERT_EQ(iface_names(sw), (std::vector<std::string>{"Vlan1"}));
  EXPECT_FALSE(sw.l3->ifaces[0].admin_up);
  EXPECT_EQ(sw.l3->ifaces[0].mac, sw.base_mac);
  EXPECT_FALSE(sw.l3->ifaces[0].v4);
  EXPECT_EQ(sw.l3->ifaces[0].bind, Bind{bind::Svi{1}});
  EXPECT_EQ(sw.flash, (std::vector<FileData>{FileData::sized("qmx-switch-24.bin", 4414921)}));

  const Device& r = make(w, "router-2g");
  EXPECT_TRUE(r.l3->ip_routing);
  EXPECT_FALSE(r.l2);
  EXPECT_EQ(iface_names(r), (std::vector<std::string>{"GigabitEthernet0/0", "GigabitEthernet0/1"}));
  for (std::size_t i = 0; i < 2; ++i) {
    const L3If& iface = r.l3->ifaces[i];
    // Interface i sits on port i and shares its MAC address. The console, port 2, gets no
    // interface.
    EXPECT_EQ(iface.bind, Bind{bind::Port{i}});
    EXPECT_EQ(iface.mac, r.ports[i].mac);
    // This flag belongs to the interface and is separate from the port's own, which starts down on
    // a router.
    EXPECT_TRUE(iface.admin_up);
    EXPECT_FALSE(iface.dhcp);
    EXPECT_EQ(iface.ospf.hello, 10);
    // Four times the hello interval.
    EXPECT_EQ(iface.ospf.dead, 40);
  }

  const Device& fw = make(w, "firewall");
  // Eight Ethernet ports give eight interfaces; the console port adds none.
  EXPECT_EQ(fw.l3->ifaces.size(), 8u);
  EXPECT_EQ(fw.l3->ifaces[0].name.to_text(), "GigabitEthernet1/1");
  EXPECT_EQ(fw.l3->ifaces[7].name.to_text(), "GigabitEthernet1/8");
  EXPECT_TRUE(fw.flash.empty());

  // Serial ports get interfaces on a router but the firewall only takes Ethernet.
  const Device& rs = make(w, "router-2g-serial");
  EXPECT_EQ(iface_names(rs), (std::vector<std::string>{"GigabitEthernet0/0", "GigabitEthernet0/1", "Serial0/0/0",
                                                       "Serial0/0/1"}));
}

TEST(DeviceDefaults, HostsWirelessAndThings) {
  World w = World::create();
  const Device& pc = make(w, "pc");
  ASSERT_TRUE(pc.l3);
  EXPECT_TRUE(pc.l3->host);
  EXPECT_EQ(iface_names(pc), (std::vector<std::string>{"FastEthernet0"}));
  EXPECT_EQ(pc.l3->ifaces[0].bind, Bind{bind::Port{0}});
  // A PC has a station profile from the start, even with a wired port as its sole network port.
  EXPECT_EQ(pc.wireless.station, Station{});
  EXPECT_EQ(pc.wireless.station->ssid, "Default");
  EXPECT_FALSE(pc.iot);

  const Device& server = make(w, "server");
  EXPECT_EQ(iface_names(server), (std::vector<std::string>{"FastEthernet0"}));
  EXPECT_FALSE(server.wireless.station);

  const Device& ap = make(w, "ap");
  ASSERT_TRUE(ap.l2 && ap.l3 && ap.wireless.ap);
  // The access point bridges with spanning tree off, and its wired and radio ports alike are
  // access ports with portfast.
  EXPECT_FALSE(ap.l2->stp.enabled);
  for (const Port& p : ap.ports) {
    EXPECT_EQ(p.l2.mode, SwitchportMode::Access);
    EXPECT_TRUE(p.l2.portfast);
  }
  EXPECT_EQ(ap.wireless.ap->wlan.ssid, "Default");
  EXPECT_EQ(ap.wireless.ap->channel, 6);
  EXPECT_TRUE(ap.l3->ifaces[0].admin_up);
  EXPECT_FALSE(ap.l3->ifaces[0].dhcp);
  EXPECT_FALSE(ap.wireless.lap);

  const Device& lap = make(w, "lap");
  // The lap asks for its address by DHCP, where the ap above does not.
  EXPECT_TRUE(lap.l3->ifaces[0].dhcp);
  EXPECT_EQ(lap.wireless.lap, Lap{});

  const Device& home = make(w, "home-router");
  // The factory settings are applied when the router is made.
  ASSERT_TRUE(home.l3);
  ASSERT_TRUE(home.wireless.home);
  EXPECT_EQ(home.wireless.home->lan, (Ipv4Cidr{Ipv4Addr::from_octets(192, 168, 0, 1), 24}));
  EXPECT_EQ(home.wireless.home->dhcp_start, Ipv4Addr::from_octets(192, 168, 0, 100));
  // Fifty addresses counted from .100 would end at .149, inside the /24 and clear of the router's
  // own .1.
  EXPECT_EQ(home.wireless.home->dhcp_max, 50u);

  const Device& wlc = make(w, "wlc");
  EXPECT_TRUE(wlc.l3->host);
  EXPECT_EQ(iface_names(wlc), (std::vector<std::string>{"GigabitEthernet1"}));
  EXPECT_EQ(wlc.wireless.controller, Controller{});

  const Device& door = make(w, "iot-door");
  ASSERT_TRUE(door.iot);
  EXPECT_EQ(door.iot->thing, ThingType::Door);
  // The number of state values depends on the thing: a door holds two, while a temperature sensor
  // holds one that starts at 22.
  EXPECT_EQ(door.iot->state, (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(door.iot->server, IotServerSetting{});
  EXPECT_EQ(make(w, "iot-temperature").iot->state, (std::vector<int32_t>{22}));
  EXPECT_TRUE(make(w, "tablet").wireless.station);
}

TEST(DeviceDefaults, ThingIndexNeedsTheExactKey) {
  EXPECT_EQ(iot_thing_index("iot-lamp"), ThingType::Lamp);
  EXPECT_EQ(iot_thing_index("iot-smoke"), ThingType::SmokeDetector);
  // Longer names, another case and a missing prefix or suffix must all fail; there is no partial
  // match.
  for (std::string_view bad : {"iot-lamps", "IOT-LAMP", "iot-", "lamp", ""}) EXPECT_FALSE(iot_thing_index(bad)) << bad;
}

TEST(DeviceDefaults, InterfaceAndPortLookups) {
  IpStack ip;
  const MacAddr mac{{0, 1, 2, 3, 4, 5}};
  const std::size_t v10 = ensure_vlan_interface(ip, 10, mac);
  // Asking again returns the existing index and adds nothing, so the list still has one interface.
  EXPECT_EQ(ensure_vlan_interface(ip, 10, mac), v10);
  EXPECT_EQ(ip.ifaces.size(), 1u);
  EXPECT_TRUE(ip.ifaces[v10].admin_up);
  EXPECT_EQ(find_vlan_interface(ip, 10), v10);
  // Looking up doesn't create: VLAN 1 was not ensured, so it is absent.
  EXPECT_FALSE(find_vlan_interface(ip, 1));
  const std::size_t gi = add_interface(ip, IfName::make(IfKind::GigabitEthernet, {0, 0}), 3, mac);
  EXPECT_EQ(gi, 1u);
  // The search goes by the port an interface is bound to, not by its place in the list: port 3 is
  // found at index 1.
  EXPECT_EQ(interface_for_port(ip, 3), gi);
  EXPECT_EQ(find_interface(ip, IfName::make(IfKind::Vlan, {10})), v10);

  World w = World::create();
  const Device& r = make(w, "router-2g");
  IfName sub = IfName::make(IfKind::GigabitEthernet, {0, 0});
  sub.sub = 10;
  // Ports carry no subinterface number, so the full name finds nothing and the caller has to strip
  // it with base() first.
  EXPECT_FALSE(r.find_port(sub));
  EXPECT_EQ(r.find_port(sub.base()), 0u);
  // Typed text may be abbreviated and in lower case. A well-formed name for a port that isn't
  // there gives nothing, just as unreadable text does.
  EXPECT_EQ(r.find_port_by_text("gi0/1"), 1u);
  EXPECT_FALSE(r.find_port_by_text("gi0/9"));
  EXPECT_FALSE(r.find_port_by_text("not a port"));
  EXPECT_EQ(r.first_network_port(), 0u);
  // This chassis has just a console, which doesn't count as a network port.
  EXPECT_EQ(make(w, "router-modular-empty").first_network_port(), std::nullopt);
}

}  // namespace
}  // namespace qmx
