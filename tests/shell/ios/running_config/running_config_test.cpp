// The running-configuration text: exact lines for small devices, the places
// of the sections that other command families contribute, and the three show
// commands around it.
#include "shell/ios/running_config/running_config.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "base/text.h"
#include "shell/ios/console_services.h"
#include "shell/ios/running_config/type7.h"
#include "sim/devices/device_defaults.h"
#include "sim/kernel/world.h"

namespace qmx {
namespace {

using Lines = std::vector<std::string>;

// One fresh world holding a single device built from a template, so a test changes only its own
// copy. Tests set fields of the device model directly through d() instead of typing commands, then
// read the text back with render().
struct Fixture {
  World world = World::create();
  DeviceKey dev;
  explicit Fixture(std::string_view templ) {
    auto key = world.add_device(templ, 0, 0);
    EXPECT_TRUE(key.ok());
    dev = *key;
  }
  // Looks the device up by its key on each call, so no reference into the world is stored here.
  Device& d() { return world.device(dev); }
  Lines render() { return render_running_config(world, dev); }
};

// A name that does not parse fails the test with the text in the message, then an empty IfName is
// handed back so that the helper can still return a value.
IfName if_name(std::string_view text) {
  auto name = IfName::parse(text);
  EXPECT_TRUE(name.has_value()) << text;
  return name.value_or(IfName{});
}

// Whether `block` appears in `lines` as consecutive lines.
bool contains_block(const Lines& lines, const Lines& block) {
  // std::search returns the end iterator when the block is missing. The match is on whole strings,
  // so leading spaces count, and a single expected line with a newline inside it has to be a
  // single element in `lines` too.
  return std::search(lines.begin(), lines.end(), block.begin(), block.end()) != lines.end();
}

// Gives the position of the first line equal to `line`, or lines.size() when there is none. Tests
// below use that second result to prove a line absent, and compare two positions to prove an
// order.
std::size_t index_of(const Lines& lines, std::string_view line) {
  return static_cast<std::size_t>(std::find(lines.begin(), lines.end(), line) - lines.begin());
}

// The complete text of an untouched router. Being compared whole, it also pins down what is left
// out: defaults such as domain lookup produce no line, and a run of "!" lines marks where sections
// are empty.
const Lines kNewRouter = {"!",
                          "version 15.1",
                          "no service password-encryption",
                          "!",
                          "hostname Router",
                          "!",
                          "!",
                          "interface GigabitEthernet0/0",
                          " no ip address",
                          " duplex auto",
                          " speed auto",
                          " shutdown",
                          "!",
                          "interface GigabitEthernet0/1",
                          " no ip address",
                          " duplex auto",
                          " speed auto",
                          " shutdown",
                          "!",
                          "ip classless",
                          "!",
                          "!",
                          "line con 0",
                          "!",
                          "line aux 0",
                          "!",
                          "line vty 0 4",
                          " login",
                          "!",
                          "!",
                          "!",
                          "end"};

TEST(RunningConfig, NewRouterIsTheFactoryText) {
  Fixture f("router-2g");
  EXPECT_EQ(f.render(), kNewRouter);
  const Lines shown = show_running_config(f.world, f.dev);
  // Stops the test here if the text is too short, because the next lines index into it.
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(shown[0], "Building configuration...");
  EXPECT_EQ(shown[1], "");
  // The count covers the text alone, not the heading: 32 lines with 271 characters plus 32
  // newlines make 303.
  EXPECT_EQ(shown[2], "Current configuration : 303 bytes");
  EXPECT_EQ(shown.back(), "");
  // join puts newlines only between the lines, 31 of them, so the same text comes to 271 + 31 =
  // 302, one less than the count shown to the user.
  EXPECT_EQ(join(f.render(), "\n").size(), 302u);
}

TEST(RunningConfig, NewSwitchHasSpanningTreeSwitchPortsAndSixteenVtyLines) {
  Fixture f("switch-24");
  const Lines lines = f.render();
  EXPECT_TRUE(contains_block(lines, {"!", "spanning-tree mode pvst", "spanning-tree extend system-id", "!",
                                     "interface FastEthernet0/1", "!", "interface FastEthernet0/2", "!"}));
  // Switch ports carry neither an address line nor duplex and speed.
  EXPECT_EQ(index_of(lines, " no ip address"), index_of(lines, "interface Vlan1") + 1);
  // Vlan1 is the switch's own layer-3 interface, which is why it has an address line and starts
  // shut down while the ports above it print just their heading.
  EXPECT_TRUE(contains_block(lines, {"interface Vlan1", " no ip address", " shutdown", "!"}));
  EXPECT_LT(index_of(lines, "interface GigabitEthernet0/2"), index_of(lines, "interface Vlan1"));
  EXPECT_TRUE(contains_block(
      lines, {"line vty 0 4", " login", "line vty 5 15", " login", "!", "!", "!", "end"}));
  // A position equal to the number of lines means the line was not found: the switch has neither
  // "ip classless" nor an aux line.
  EXPECT_EQ(index_of(lines, "ip classless"), lines.size());
  EXPECT_EQ(index_of(lines, "line aux 0"), lines.size());
  // The display order puts the VLAN interface first.
  EXPECT_EQ(sorted_interface_names(f.d()).front(), if_name("Vlan1"));
  // Three orders exist side by side: interface_names starts with the first port,
  // sorted_interface_names starts with Vlan1, and the configuration text puts Vlan1 after the last
  // port. Changing one must not disturb the others.
  EXPECT_EQ(interface_names(f.d()).front(), if_name("FastEthernet0/1"));
}

// One row of the table below: start from `templ`, let `configure` alter the device model, then
// look for `expected` as one unbroken run. Because the run has no gaps, a row also proves that
// nothing else is printed between its lines.
struct Case {
  const char* name;
  const char* templ;
  std::function<void(Device&)> configure;
  Lines expected;  // consecutive lines of the text
};

// The interface must already exist, since the lookup result is dereferenced without a check. It
// returns a reference, so changes made through it land in the device itself.
L3If& l3(Device& d, std::string_view name) { return d.l3->ifaces[*find_interface(*d.l3, if_name(name))]; }

// Builds an interface without an address and switched on, so it renders " no ip address" and no "
// shutdown" unless the caller changes that.
L3If make_l3(std::string_view name, Bind bind) {
  L3If i;
  i.name = if_name(name);
  i.bind = bind;
  i.admin_up = true;
  return i;
}

// Each row runs on its own new device, so rows can be added or reordered freely. The lambdas
// capture nothing and run only when the test body calls them.
const Case kCases[] = {
    {"PasswordsUsersAndLoginRules",
     "router-2g",
     [](Device& d) {
       // Affects the passwords kept as plain text: "lab42" appears as type 7 both for the enable
       // password and for the user guest. The two secrets are stored already hashed and are
       // printed as they are, marked 5.
       d.ios.service_password_encryption = true;
       d.ios.enable_secret = "$1$abcd$0123456789012345678901";
       d.ios.enable_password = "lab42";
       d.ios.min_password_length = 6;
       // The last field picks the keyword: true prints "secret 5" and false prints "password".
       // Privilege 15 is written for admin, while guest's level 1 is the default and leaves no
       // trace in its line.
       d.ios.users = {{"admin", 15, "$1$salt$hash", true}, {"guest", 1, "lab42", false}};
       d.ios.login.block = BlockFor{60, 3, 30};
       d.ios.login.on_failure_log = true;
       // The host table lives in the services, not in the ios settings, yet its line belongs
       // between the login rules and the domain name.
       d.services.ip_hosts = {{"srv", Ipv4Addr::from_octets(10, 0, 0, 9)}};
       d.ios.domain_name = "lab.local";
       d.ios.domain_lookup = false;
     },
     {"!",
      "version 15.1",
      "service password-encryption",
      "!",
      "hostname Router",
      "!",
      "enable secret 5 $1$abcd$0123456789012345678901",
      "enable password 7 0507070D751E",
      "!",
      "security passwords min-length 6",
      "!",
      "username admin privilege 15 secret 5 $1$salt$hash",
      "username guest password 7 0507070D751E",
      "login block-for 60 attempts 3 within 30",
      "login on-failure log",
      "ip host srv 10.0.0.9",
      "ip domain-name lab.local",
      "no ip domain-lookup",
      "!",
      "interface GigabitEthernet0/0"}},
    {"AddressedPortWithIpv4Extras",
     "router-2g",
     [](Device& d) {
       // On a physical port the port's own state decides about " shutdown". With it up, the
       // expected block goes straight from the speed line to "!".
       d.ports[0].admin_up = true;
       d.ports[0].description = "to core";
       // Fixed values replace the "auto" lines of a new router. Routers write duplex before speed,
       // the reverse of the switch port with both set further down.
       d.ports[0].speed = 100;
       d.ports[0].duplex = Duplex::Full;
       L3If& i = l3(d, "GigabitEthernet0/0");
       i.description = "ignored: the port's description is shown";
       i.v4 = Ipv4Cidr::make(Ipv4Addr::from_octets(10, 1, 1, 1), 24);
       i.helpers = {Ipv4Addr::from_octets(10, 9, 9, 9)};
       i.acl_in = "10";
       i.nat = NatRole::Inside;
       i.ospf.area = OspfIfArea{1, 0};
       // The interval differs from the default and is written. The dead time below equals 4 x 5 =
       // 20, so it follows from the hello interval and needs no line of its own.
       i.ospf.hello = 5;
       i.ospf.dead = 20;  // four hellos: never written
       // The group number stays at its default, and the standby lines are expected without a
       // number.
       HsrpGroup g;
       g.ip = Ipv4Addr::from_octets(10, 1, 1, 254);
       g.enabled = true;
       g.priority = 110;
       g.preempt = true;
       i.hsrp.groups.push_back(g);
       // Although stored with the EIGRP settings, the delay is a general interface line and comes
       // after the standby lines and before duplex.
       i.eigrp.delay = 10;
     },
     {"interface GigabitEthernet0/0", " description to core", " ip address 10.1.1.1 255.255.255.0",
      " ip helper-address 10.9.9.9", " ip access-group 10 in", " ip nat inside", " ip ospf 1 area 0",
      " ip ospf hello-interval 5", " standby ip 10.1.1.254", " standby priority 110", " standby preempt",
      " delay 10", " duplex full", " speed 100", "!"}},
    {"LoopbacksFirstSubInterfacesAfterTheirPort",
     "router-2g",
     [](Device& d) {
       // The four interfaces are added in an order that is wrong on purpose for the text: .20
       // before .10 and Loopback1 before Loopback0. The expected lines show that rendering sorts
       // them, loopbacks first and each subinterface after its port.
       d.l3->ifaces.push_back(make_l3("GigabitEthernet0/0.20", bind::Sub{0, 20, false}));
       // The fields of Sub are the port index, the VLAN and the native flag, so this one gives
       // "encapsulation dot1Q 10 native".
       d.l3->ifaces.push_back(make_l3("GigabitEthernet0/0.10", bind::Sub{0, 10, true}));
       L3If lo = make_l3("Loopback1", bind::Loopback{});
       lo.v4 = Ipv4Cidr::make(Ipv4Addr::from_octets(1, 1, 1, 1), 32);
       // Overrides what make_l3 sets, which makes Loopback1 the only added interface with a "
       // shutdown" line.
       lo.admin_up = false;
       d.l3->ifaces.push_back(lo);
       d.l3->ifaces.push_back(make_l3("Loopback0", bind::Loopback{}));
     },
     {"!",
      "interface Loopback0",
      " no ip address",
      "!",
      "interface Loopback1",
      " ip address 1.1.1.1 255.255.255.255",
      " shutdown",
      "!",
      "interface GigabitEthernet0/0",
      " no ip address",
      " duplex auto",
      " speed auto",
      " shutdown",
      "!",
      "interface GigabitEthernet0/0.10",
      " encapsulation dot1Q 10 native",
      " no ip address",
      "!",
      "interface GigabitEthernet0/0.20",
      " encapsulation dot1Q 20",
      " no ip address",
      "!",
      "interface GigabitEthernet0/1"}},
    {"StaticRoutesNatAndAccessLists",
     "router-2g",
     [](Device& d) {
       d.l3->static_routes = {
           {Ipv4Cidr::make(Ipv4Addr::from_octets(10, 2, 3, 4), 16), Ipv4Addr::from_octets(10, 0, 0, 2),
            if_name("GigabitEthernet0/1"), 5},
           {Ipv4Cidr::make(Ipv4Addr{}, 0), Ipv4Addr::from_octets(10, 0, 0, 1), std::nullopt, 1}};
       d.l3->nat.pools = {{"P", Ipv4Addr::from_octets(1, 0, 0, 1), Ipv4Addr::from_octets(1, 0, 0, 9),
                           Ipv4Addr::from_octets(255, 255, 255, 0)}};
       d.l3->nat.rules = {{"1", nat_target::Pool{"P"}, true},
                          {"2", nat_target::Interface{if_name("GigabitEthernet0/1")}, true}};
       d.l3->nat.statics = {{Ipv4Addr::from_octets(192, 168, 1, 5), Ipv4Addr::from_octets(1, 0, 0, 5)}};
       // Ports in NAT lines stay numbers, so 80 is written as 80 here, while the access list below
       // turns the same port into "www".
       d.l3->nat.static_ports = {{NatProto::Tcp,
                                  {Ipv4Addr::from_octets(192, 168, 1, 6), 80},
                                  {Ipv4Addr::from_octets(1, 0, 0, 6), 8080}}};
       AclEntry std_entry;
       std_entry.permit = true;
       std_entry.src =
           addr_match::Wild{Ipv4Addr::from_octets(192, 168, 1, 0), Ipv4Addr::from_octets(0, 0, 0, 255)};
       // The action is left unset, and an entry that does not permit is written as "deny". In a
       // standard list a host match is just the address, whereas the extended list puts "host"
       // before it.
       AclEntry host_entry;
       host_entry.src = addr_match::Host{Ipv4Addr::from_octets(10, 0, 0, 1)};
       // An entry with a remark prints only its text, with no action or addresses.
       AclEntry remark;
       remark.remark = "web only";
       // The source address is not set and so renders as "any". Port names are applied to each
       // number on its own: the range 22 to 23 becomes "range 22 telnet", and 80 becomes "www".
       AclEntry ext;
       ext.permit = true;
       ext.proto = Proto::Tcp;
       ext.dst = addr_match::Host{Ipv4Addr::from_octets(10, 0, 0, 80)};
       ext.dst_port = port_match::Eq{80};
       ext.src_port = port_match::Range{22, 23};
       ext.established = true;
       // The lists come out in the order of their names as text, so "10" precedes "2" even though
       // "2" is added first. Numbered lists print one "access-list" line per entry, and the named
       // one prints a heading with indented entries.
       d.l3->acls.acls["2"] = Acl{false, true, {host_entry}};
       d.l3->acls.acls["10"] = Acl{false, true, {std_entry}};
       d.l3->acls.acls["WEB"] = Acl{true, false, {remark, ext}};
     },
     {"ip nat pool P 1.0.0.1 1.0.0.9 netmask 255.255.255.0", "ip nat inside source list 1 pool P overload",
      "ip nat inside source list 2 interface GigabitEthernet0/1 overload",
      "ip nat inside source static 192.168.1.5 1.0.0.5",
      "ip nat inside source static tcp 192.168.1.6 80 1.0.0.6 8080", "ip classless",
      "ip route 10.2.0.0 255.255.0.0 GigabitEthernet0/1 10.0.0.2 5", "ip route 0.0.0.0 0.0.0.0 10.0.0.1", "!",
      "access-list 10 permit 192.168.1.0 0.0.0.255", "!", "access-list 2 deny 10.0.0.1", "!",
      "ip access-list extended WEB", " remark web only",
      " permit tcp any range 22 telnet host 10.0.0.80 eq www established", "!", "!", "line con 0"}},
    {"DhcpPoolsAndAaaMethodLists",
     "router-2g",
     [](Device& d) {
       d.ios.aaa.new_model = true;
       d.ios.aaa.login_lists = {{"default", {AaaMethod::GroupRadius, AaaMethod::Local}}};
       // A range whose two ends are equal is written as one address; the other shows both ends.
       d.services.dhcp_excluded = {{Ipv4Addr::from_octets(10, 0, 0, 1), Ipv4Addr::from_octets(10, 0, 0, 1)},
                                   {Ipv4Addr::from_octets(10, 0, 0, 5), Ipv4Addr::from_octets(10, 0, 0, 9)}};
       DhcpPool pool;
       pool.name = "LAN";
       pool.network = Ipv4Cidr::make(Ipv4Addr::from_octets(10, 0, 0, 0), 24);
       pool.default_router = Ipv4Addr::from_octets(10, 0, 0, 1);
       // Additional routers share the line of the first one, directly after it.
       pool.more_routers = {Ipv4Addr::from_octets(10, 0, 0, 2)};
       pool.dns = Ipv4Addr::from_octets(8, 8, 8, 8);
       // Days, hours and minutes. The zero in the middle has to be written, or the 30 would be
       // read as hours.
       pool.lease = PoolLeaseTime{1, 0, 30};
       // A pool with nothing set still gets its heading; only the infinite lease adds a line.
       d.services.dhcp_pools = {pool, DhcpPool{"EMPTY", {}, {}, {}, {}, {}, {}, {}, {}, {}, PoolLeaseInfinite{}}};
     },
     {"hostname Router",
      "!",
      "aaa new-model",
      "!",
      "aaa authentication login default group radius local",
      "!",
      "ip dhcp excluded-address 10.0.0.1",
      "ip dhcp excluded-address 10.0.0.5 10.0.0.9",
      "!",
      "ip dhcp pool LAN",
      " network 10.0.0.0 255.255.255.0",
      " default-router 10.0.0.1 10.0.0.2",
      " dns-server 8.8.8.8",
      " lease 1 0 30",
      "!",
      "ip dhcp pool EMPTY",
      " lease infinite",
      "!",
      "!",
      "interface GigabitEthernet0/0"}},
    {"RoutingSectionsInTheirOrder",
     "router-2g",
     [](Device& d) {
       // Lists the areas to be written in dotted form, which is why area 0 in the network line
       // below becomes 0.0.0.0.
       d.l3->ospf_dotted_areas = {0};
       Ospf& ospf = d.l3->ospf.emplace();
       ospf.pid = 1;
       ospf.router_id = Ipv4Addr::from_octets(1, 1, 1, 1);
       ospf.networks = {{Ipv4Addr::from_octets(10, 0, 0, 0), Ipv4Addr::from_octets(0, 0, 0, 255), 0}};
       ospf.passive = {if_name("GigabitEthernet0/1")};
       // Reverses the meaning of the passive list. With passive as the default, the interface
       // listed above is an exception and prints as "no passive-interface".
       ospf.passive_default = true;
       Eigrp& eigrp = d.l3->eigrp.emplace();
       eigrp.asn = 7;
       // Without a wildcard mask the network line ends after the address.
       eigrp.networks = {{Ipv4Addr::from_octets(10, 0, 0, 0), std::nullopt}};
       Rip& rip = d.l3->rip.emplace();
       rip.version = 2;
       rip.networks = {Ipv4Addr::from_octets(10, 0, 0, 0)};
       rip.auto_summary = false;
       // Setting only the process number is enough for a section, and log-adjacency-changes
       // appears without being asked for, as it does for the IPv4 process.
       d.l3->ospf6.emplace().pid = 3;
     },
     {"router ospf 1", " router-id 1.1.1.1", " log-adjacency-changes", " passive-interface default",
      " no passive-interface GigabitEthernet0/1", " network 10.0.0.0 0.0.0.255 area 0.0.0.0", "!",
      "router eigrp 7", " network 10.0.0.0", "!", "router rip", " version 2", " network 10.0.0.0",
      " no auto-summary", "!", "ipv6 router ospf 3", " log-adjacency-changes", "!", "ip classless"}},
    {"Ipv6InterfaceAndRoutes",
     "router-2g",
     [](Device& d) {
       d.l3->v6.unicast_routing = true;
       L3If& i = l3(d, "GigabitEthernet0/1");
       i.v6.addrs = {{*Ipv6Cidr::parse("2001:db8:1::1/64"), V6Kind::Manual},
                     {*Ipv6Cidr::parse("2001:db8:2::abcd/64"), V6Kind::Eui64},
                     {*Ipv6Cidr::parse("2001:db8:3::5/64"), V6Kind::Slaac}};
       i.v6.enabled = true;
       i.v6.dhcp6_server = "POOL6";
       i.ospf6.area = Ospf6IfArea{3, 0};
       // Pool A has only a name and prints just its heading, while B adds its domain name. The
       // first pool follows "ipv6 unicast-routing" with no "!" between them.
       d.services.dhcp6_pools = {{"A", std::nullopt, {}, std::nullopt}, {"B", std::nullopt, {}, "x.org"}};
     },
     {"ipv6 unicast-routing", "ipv6 dhcp pool A", "!", "ipv6 dhcp pool B", " domain-name x.org", "!",
      "interface GigabitEthernet0/0"}},
    {"Ipv6StaticRoutesFollowTheAccessLists",
     "router-2g",
     [](Device& d) {
       // The two routes show both forms of target, a next hop and an exit interface. As with IPv4,
       // distance 1 is omitted and 7 is written. Hex digits are typed in lower case and come out
       // in upper case.
       d.l3->v6.statics = {
           {*Ipv6Cidr::parse("::/0"), *Ipv6Addr::parse("2001:db8:1::2"), std::nullopt, 1},
           {*Ipv6Cidr::parse("2001:db8:9::/48"), std::nullopt, if_name("GigabitEthernet0/0"), 7}};
     },
     {"ip classless", "!", "ipv6 route ::/0 2001:DB8:1::2", "ipv6 route 2001:DB8:9::/48 GigabitEthernet0/0 7",
      "!", "!", "line con 0"}},
    {"Ipv6BlockSitsBeforeShutdown",
     "router-2g",
     [](Device& d) {
       L3If& i = l3(d, "GigabitEthernet0/1");
       // A manual address is written in full. For an EUI-64 address only the prefix is written, so
       // 2001:db8:2::abcd/64 becomes 2001:DB8:2::/64 with the keyword eui-64.
       i.v6.addrs = {{*Ipv6Cidr::parse("2001:db8:1::1/64"), V6Kind::Manual},
                     {*Ipv6Cidr::parse("2001:db8:2::abcd/64"), V6Kind::Eui64}};
       i.v6.enabled = true;
       i.ospf6.area = Ospf6IfArea{3, 0};
       // ports[1] is GigabitEthernet0/1, the same interface as above. It has not been switched on,
       // so " shutdown" is still there to close the block.
       d.ports[1].lldp.receive = false;
     },
     {"interface GigabitEthernet0/1", " no ip address", " duplex auto", " speed auto",
      " ipv6 address 2001:DB8:1::1/64", " ipv6 address 2001:DB8:2::/64 eui-64", " ipv6 enable",
      " ipv6 ospf 3 area 0", " no lldp receive", " shutdown", "!"}},
    {"BannerCdpLldpLoggingAndLines",
     "router-2g",
     [](Device& d) {
       // The newline inside the banner does not split it: the renderer is expected to return the
       // whole banner, with its ^C marks, as one element.
       d.ios.banner_motd = "Keep out\nAuthorised only";
       d.ios.cdp_run = false;
       d.ios.lldp.run = true;
       d.ios.lldp.timer = 10;
       // Severity levels are written by name, and 4 is "warnings".
       d.ios.logging.trap = 4;
       d.ios.logging.hosts = {Ipv4Addr::from_octets(10, 0, 0, 50)};
       // The presence of a name decides the form: the unnamed server is one "radius-server host"
       // line with its key, the named one a block with its ports. Without a key, no key line is
       // written.
       d.ios.aaa.radius = {{std::nullopt, Ipv4Addr::from_octets(10, 0, 0, 60), "k1"},
                           {"R2", Ipv4Addr::from_octets(10, 0, 0, 61), std::nullopt}};
       d.ios.console.password = "con";
       d.ios.console.logging_synchronous = true;
       // Minutes, then seconds.
       d.ios.console.exec_timeout = std::pair{5u, 30u};
       d.ios.vty.login = LoginMode::Local;
       d.ios.vty.transport_input = {"ssh", "telnet"};
       d.ios.vty.access_class = "5";
       d.ios.vty.login_list = "VTY";
       // The NTP lines stand after the terminal lines, just before "end", far from the other
       // services.
       d.ios.ntp.master = 3;
       d.ios.ntp.servers = {Ipv4Addr::from_octets(10, 0, 0, 70)};
     },
     {"ip classless",
      "!",
      "banner motd ^CKeep out\nAuthorised only^C",
      "!",
      "no cdp run",
      "!",
      "lldp timer 10",
      "lldp run",
      "!",
      "logging trap warnings",
      "logging host 10.0.0.50",
      "!",
      "radius-server host 10.0.0.60 key k1",
      "radius server R2",
      " address ipv4 10.0.0.61 auth-port 1812 acct-port 1813",
      "!",
      "!",
      "line con 0",
      " exec-timeout 5 30",
      " password con",
      " logging synchronous",
      "!",
      "line aux 0",
      "!",
      "line vty 0 4",
      " access-class 5 in",
      " login authentication VTY",
      " login local",
      " transport input ssh telnet",
      "!",
      "!",
      "!",
      "ntp master 3",
      "ntp server 10.0.0.70",
      "!",
      "end"}},
    {"SwitchPortsChannelsAndSecurity",
     "switch-24",
     [](Device& d) {
       d.l2->load_balance = LoadBalance::SrcIp;
       d.l2->vtp.mode = VtpMode::Transparent;
       d.l2->vtp.domain = "LAB";
       d.l2->vlans[10] = Vlan{"USERS"};
       // VLAN0020 is the name VLAN 20 has by default, so its section has no name line, unlike VLAN
       // 10.
       d.l2->vlans[20] = Vlan{"VLAN0020"};
       d.l2->snooping.enabled = true;
       // Ranges hold both ends. One with equal ends prints as the single number 10.
       d.l2->snooping.vlans = {{10, 10}};
       d.l2->dai.validate_src_mac = true;
       d.l2->dai.validate_ip = true;
       d.l2->stp.rapid = true;
       // Only VLAN 1 is written, because 32768 is the default priority.
       d.l2->stp.priority = {{1, 4096}, {10, 32768}};
       // Indexing creates channel 1. Its section comes before the physical ports.
       PortChannel& channel = d.l2->channels[1];
       channel.l2.mode = SwitchportMode::Trunk;
       channel.description = "uplink";
       L2Port& p1 = d.ports[0].l2;
       p1.mode = SwitchportMode::Access;
       p1.access_vlan = 10;
       p1.security.enabled = true;
       p1.security.maximum = 2;
       p1.security.sticky = true;
       p1.security.violation = Violation::Restrict;
       p1.portfast = true;
       p1.snoop_rate = 15;
       // The largest 32-bit value stands for no limit and prints as "none" instead of a number.
       p1.dai_rate = 4294967295u;
       p1.stp_priority = 64;
       L2Port& p2 = d.ports[1].l2;
       p2.mode = SwitchportMode::Trunk;
       // A range prints with a dash and a single VLAN as one number, joined by commas: "1-10,20".
       p2.allowed = {{1, 10}, {20, 20}};
       p2.channel = ChannelGroup{1, ChannelMode::Active};
       d.ports[2].speed = 10;
       d.ports[2].duplex = Duplex::Half;
     },
     {"!",
      "vtp domain LAB",
      "vtp mode transparent",
      "!",
      "port-channel load-balance src-ip",
      "!",
      "ip dhcp snooping vlan 10",
      "ip dhcp snooping",
      "ip arp inspection validate src-mac ip",
      "!",
      "spanning-tree mode rapid-pvst",
      "spanning-tree extend system-id",
      "spanning-tree vlan 1 priority 4096",
      "!",
      "vlan 10",
      " name USERS",
      "!",
      "vlan 20",
      "!",
      "interface Port-channel1",
      " description uplink",
      " switchport mode trunk",
      "!",
      "interface FastEthernet0/1",
      " switchport access vlan 10",
      " switchport mode access",
      " switchport port-security",
      " switchport port-security maximum 2",
      " switchport port-security mac-address sticky",
      " switchport port-security violation restrict",
      " spanning-tree portfast",
      " ip dhcp snooping limit rate 15",
      " ip arp inspection limit none",
      " spanning-tree port-priority 64",
      "!",
      "interface FastEthernet0/2",
      " switchport trunk allowed vlan 1-10,20",
      " switchport mode trunk",
      " channel-group 1 mode active",
      "!",
      "interface FastEthernet0/3",
      " speed 10",
      " duplex half",
      "!"}},
    {"RoutedSwitchPortAndIpRouting",
     "l3switch-24",
     [](Device& d) {
       d.l3->ip_routing = true;
       d.ports[0].l2.routed = true;
       d.ports[0].speed = 1000;
       // A routed port needs a layer-3 interface to carry its address. It is created here with the
       // port's own name, index 0 and MAC address, and the returned index is used at once to set
       // the address; /30 prints as 255.255.255.252.
       std::size_t i = add_interface(*d.l3, d.ports[0].name, 0, d.ports[0].mac);
       d.l3->ifaces[i].v4 = Ipv4Cidr::make(Ipv4Addr::from_octets(10, 5, 5, 1), 30);
     },
     {"ip routing", "!", "spanning-tree mode pvst", "spanning-tree extend system-id", "!",
      "interface GigabitEthernet1/0/1", " no switchport", " ip address 10.5.5.1 255.255.255.252",
      " speed 1000", "!", "interface GigabitEthernet1/0/2", "!"}},
    {"SwitchDefaultGatewayAndNoIpRoutingOnSwitch",
     "switch-24",
     [](Device& d) {
       d.l3->ip_routing = true;  // a layer-2 switch never prints it
       // The gateway line sits just before the terminal lines, in the place where a router has "ip
       // classless".
       d.l3->default_gateway = Ipv4Addr::from_octets(10, 0, 0, 1);
     },
     {"!", "ip default-gateway 10.0.0.1", "!", "!", "line con 0"}},
};

class RunningConfigCases : public testing::TestWithParam<Case> {};

// Runs once per row. Besides the block itself, the last line is checked, so a row also fails if
// the text is cut short after the part it looks at.
TEST_P(RunningConfigCases, RendersTheLines) {
  const Case& c = GetParam();
  Fixture f(c.templ);
  c.configure(f.d());
  const Lines lines = f.render();
  EXPECT_TRUE(contains_block(lines, c.expected)) << "got:\n" << join(lines, "\n");
  EXPECT_EQ(lines.back(), "end");
}

// The row's name becomes part of the test's name, so it must be unique and consist of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Devices, RunningConfigCases, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RunningConfig, RouterNeverPrintsIpRoutingAndSwitchesPrintNoClassless) {
  Fixture r("router-2g");
  // Routing is turned on explicitly, which shows that the router's missing line comes from the
  // kind of device and not from the setting.
  r.d().l3->ip_routing = true;
  EXPECT_EQ(index_of(r.render(), "ip routing"), r.render().size());
  Fixture s("l3switch-24");
  EXPECT_EQ(index_of(s.render(), "ip routing"), s.render().size());  // routing off
}

TEST(RunningConfig, PasswordEncryptionIsStableAndKeepsTheStoredText) {
  // The text begins with the offset in two digits, followed by two hex digits for each character:
  // 2 + 5 x 2 = 12.
  EXPECT_EQ(type7_encode("lab42", 8), "082D4D4C5D4B");
  // With no characters to encode, the offset alone remains.
  EXPECT_EQ(type7_encode("", 3), "03");
  EXPECT_EQ(format_password_value(false, "lab42"), "lab42");
  // The offset is the byte sum modulo 16 (405 for "lab42"), so the same text
  // always renders alike.
  EXPECT_EQ(format_password_value(true, "lab42"), "7 " + type7_encode("lab42", 5));
  EXPECT_EQ(format_password_value(true, "lab42"), "7 0507070D751E");
  Fixture f("router-2g");
  f.d().ios.service_password_encryption = true;
  f.d().ios.vty.password = "vtypass";
  // Two renderings must agree, so the offset may not be random; otherwise an unchanged device
  // would seem to have a changed configuration.
  EXPECT_EQ(f.render(), f.render());
  // Encryption happens while the text is written, and the device keeps the password as it was
  // entered.
  EXPECT_EQ(f.d().ios.vty.password, "vtypass");
  EXPECT_TRUE(
      contains_block(f.render(), {"line vty 0 4", " password " + format_password_value(true, "vtypass")}));
}

TEST(RunningConfig, InterfaceShowAndStartupShow) {
  Fixture f("router-2g");
  // Only the interface's five lines are counted, not the "!" and "end" around them: 28 + 14 + 12 +
  // 11 + 9 characters and 5 newlines make 79.
  EXPECT_EQ(show_running_config_interface(f.world, f.dev, if_name("GigabitEthernet0/1")),
            (Lines{"Building configuration...", "", "Current configuration : 79 bytes", "!",
                   "interface GigabitEthernet0/1", " no ip address", " duplex auto", " speed auto",
                   " shutdown", "end", ""}));
  // A name can be well formed and still not exist on this device. Both this loopback and the port
  // channel below get the marker error, without the "Building configuration..." heading.
  EXPECT_EQ(show_running_config_interface(f.world, f.dev, if_name("Loopback9")),
            (Lines{"% Invalid input detected at '^' marker."}));
  EXPECT_EQ(show_running_config_interface(f.world, f.dev, if_name("Port-channel1")),
            (Lines{"% Invalid input detected at '^' marker."}));

  // A new device has nothing saved, and the command then answers with this one line.
  EXPECT_EQ(show_startup_config(f.world, f.dev), (Lines{"startup-config is not present"}));
  // Mixed line endings are deliberate. The size counts the stored bytes, carriage return included:
  // 12 + 2 + 4 = 18, while the lines shown have it removed.
  f.d().ios.startup_config = "hostname A\r\n!\nend\n";
  EXPECT_EQ(show_startup_config(f.world, f.dev), (Lines{"Using 18 bytes", "hostname A", "!", "end", ""}));
}

TEST(RunningConfig, FirewallWritesItsOwnLanguage) {
  Fixture f("firewall");
  const auto lines = f.render();
  // front() and back() need at least one line, so an empty result ends the test here.
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), ": Saved");
  EXPECT_EQ(lines.back(), ": end");
  // Counts the interfaces that have no name yet: eight on a new firewall, each with its own line.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), " no nameif"), 8);
}

}  // namespace
}  // namespace qmx
