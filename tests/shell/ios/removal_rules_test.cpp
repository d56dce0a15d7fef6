// Which records the no forms remove and the repeated positive forms replace,
// typed through the console where a command exists, and the pure rules
// where the command comes with another family.
#include <gtest/gtest.h>

#include "shell/session_fixture.h"
#include "shell/ios/removal_rules.h"
#include "shell/ios/selections.h"

namespace qmx::test {
namespace {

Ipv4Addr ip(uint8_t a, uint8_t b, uint8_t c, uint8_t d) { return Ipv4Addr::from_octets(a, b, c, d); }

TEST(RemovalRules, AStaticRouteTypedAgainIsReplacedAndRemovedWhateverItsDistance) {
  ConsoleFixture f;
  f.to_config();
  f.type("ip route 172.16.0.0 255.255.0.0 192.168.1.9");
  f.type("ip route 10.0.0.0 255.0.0.0 192.168.1.1");
  f.type("ip route 10.0.0.0 255.0.0.0 192.168.1.1 5");
  const auto& routes = f.device().l3->static_routes;
  ASSERT_EQ(routes.size(), 2u);
  EXPECT_EQ(routes[1].net, Ipv4Cidr::make(ip(10, 0, 0, 0), 8));
  EXPECT_EQ(routes[1].ad, 5);
  EXPECT_TRUE(f.type("no ip route 10.0.0.0 255.0.0.0 192.168.1.1 200").empty());
  ASSERT_EQ(routes.size(), 1u);
  EXPECT_EQ(routes[0].net.addr, ip(172, 16, 0, 0));
  // A missing route: nothing printed, nothing changed.
  EXPECT_TRUE(f.type("no ip route 10.0.0.0 255.0.0.0 192.168.1.1").empty());
  EXPECT_EQ(routes.size(), 1u);
}

TEST(RemovalRules, KeysOfTheListRules) {
  {  // Through an interface and through a next hop are two routes.
    std::vector<StaticRoute> routes{{Ipv4Cidr::make(ip(10, 0, 0, 0), 8), ip(1, 1, 1, 1), std::nullopt, 1},
                                    {Ipv4Cidr::make(ip(10, 0, 0, 0), 8), std::nullopt,
                                     IfName::make(IfKind::GigabitEthernet, {0, 0}), 1}};
    remove_static_route(routes, ip(10, 0, 0, 0), 8, std::nullopt, IfName::make(IfKind::GigabitEthernet, {0, 0}));
    ASSERT_EQ(routes.size(), 1u);
    EXPECT_TRUE(routes[0].next_hop.has_value());
    // The firewall's rule ignores the interface.
    routes[0].iface = IfName::make(IfKind::GigabitEthernet, {0, 1});
    remove_fw_route(routes, ip(10, 0, 0, 0), 8, ip(1, 1, 1, 1));
    EXPECT_TRUE(routes.empty());
  }
  {  // The address form never removes a named server.
    std::vector<AaaServer> servers{{"NAMED", ip(10, 0, 0, 5), std::nullopt}, {std::nullopt, ip(10, 0, 0, 5), "k"}};
    remove_aaa_server_by_address(servers, ip(10, 0, 0, 5));
    ASSERT_EQ(servers.size(), 1u);
    EXPECT_EQ(servers[0].name, std::optional<std::string>("NAMED"));
    remove_aaa_server_by_name(servers, "named");
    EXPECT_EQ(servers.size(), 1u);
  }
  {  // Names compare with their case; every match goes.
    std::vector<User> users{{"bob", 1, "a", false}, {"Bob", 1, "b", false}, {"bob", 15, "c", true}};
    remove_user(users, "bob");
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0].name, "Bob");
  }
  {  // One access group per interface, whatever the list.
    std::vector<AccessGroup> groups{{"OUT", "outside"}, {"IN", "inside"}};
    remove_fw_access_group(groups, "outside");
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].nameif, "inside");
  }
  {  // One NAT rule per list.
    std::vector<NatRule> rules(2);
    rules[0].acl = "1";
    rules[1].acl = "2";
    remove_nat_source_rule(rules, "1");
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_EQ(rules[0].acl, "2");
  }
}

TEST(RemovalRules, PassiveInterfacesFollowTheDefault) {
  const IfName g0 = IfName::make(IfKind::GigabitEthernet, {0, 0});
  const IfName g1 = IfName::make(IfKind::GigabitEthernet, {0, 1});
  std::vector<IfName> exceptions;
  bool passive_default = false;
  set_passive_interface(exceptions, passive_default, g0, true);
  EXPECT_TRUE(interface_is_passive(exceptions, passive_default, g0));
  EXPECT_FALSE(interface_is_passive(exceptions, passive_default, g1));
  // "passive-interface default" empties the list; "no passive-interface g0"
  // then leaves only g0 active.
  passive_default = true;
  exceptions.clear();
  set_passive_interface(exceptions, passive_default, g0, false);
  EXPECT_EQ(exceptions, std::vector<IfName>{g0});
  EXPECT_FALSE(interface_is_passive(exceptions, passive_default, g0));
  EXPECT_TRUE(interface_is_passive(exceptions, passive_default, g1));
  set_passive_interface(exceptions, passive_default, g0, true);
  EXPECT_TRUE(exceptions.empty());
}

TEST(RemovalRules, KeepNamedAcl) {
  const std::vector<std::string> listing{"Standard IP access list 1", "    10 permit any",
                                         "Extended IP access list WEB", "    10 permit tcp any any eq www",
                                         "Standard IP access list 10", "    10 deny any"};
  EXPECT_EQ(keep_named_acl(listing, "WEB"),
            (std::vector<std::string>{"Extended IP access list WEB", "    10 permit tcp any any eq www"}));
  EXPECT_EQ(keep_named_acl(listing, "1"), (std::vector<std::string>{"Standard IP access list 1", "    10 permit any"}));
  EXPECT_TRUE(keep_named_acl(listing, "web").empty());
  EXPECT_TRUE(keep_named_acl({"    orphan entry"}, "orphan").empty());
}

TEST(Selections, MacTableEntriesAgreeWithAgeing) {
  SwitchFabric fabric;
  fabric.aging = 300'000'000;
  const MacAddr a{{0, 0, 0, 0, 0, 1}};
  const MacAddr b{{0, 0, 0, 0, 0, 2}};
  const MacAddr c{{0, 0, 0, 0, 0, 3}};
  fabric.mac_table[{1, a}] = MacEntry{0, 0, MacKind::Dynamic};            // exactly as old as the ageing time
  fabric.mac_table[{1, b}] = MacEntry{1, 1, MacKind::Dynamic};            // one microsecond younger
  fabric.mac_table[{1, c}] = MacEntry{2, 0, MacKind::Static};             // static, any age
  const auto entries = mac_table_entries(fabric, 300'000'000);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].first->second, b);
  EXPECT_EQ(entries[1].first->second, c);
  for (const auto& [key, entry] : entries) EXPECT_EQ(fabric.lookup_mac(key->first, key->second, 300'000'000), entry->port);
}

TEST(Selections, PassiveInterfacesOfEachProcess) {
  IpStack stack;
  auto add = [&](IfKind kind, uint16_t n, Ipv4Addr addr) {
    L3If f;
    f.name = IfName::make(kind, {0, n});
    f.v4 = Ipv4Cidr::make(addr, 24);
    stack.ifaces.push_back(f);
  };
  add(IfKind::GigabitEthernet, 0, ip(10, 1, 2, 3));
  add(IfKind::GigabitEthernet, 1, ip(192, 168, 1, 7));
  add(IfKind::GigabitEthernet, 2, ip(192, 168, 2, 7));
  add(IfKind::GigabitEthernet, 3, ip(172, 16, 9, 9));
  std::vector<IfName> all;
  for (const L3If& f : stack.ifaces) all.push_back(f.name);

  Rip rip;
  rip.networks = {ip(10, 0, 0, 0)};
  rip.passive = all;
  EXPECT_EQ(rip_interfaces(stack, rip), std::vector<std::string>{"GigabitEthernet0/0"});
  rip.passive_default = true;
  rip.passive = {all[0]};
  EXPECT_TRUE(rip_interfaces(stack, rip).empty());

  Eigrp eigrp;
  eigrp.networks = {{ip(192, 168, 1, 0), ip(0, 0, 0, 255)}, {ip(172, 16, 0, 0), std::nullopt}};
  eigrp.passive_default = true;
  EXPECT_EQ(eigrp_interfaces(stack, eigrp),
            (std::vector<std::string>{"GigabitEthernet0/1", "GigabitEthernet0/3"}));

  Ospf ospf;
  ospf.pid = 1;
  ospf.networks = {{ip(10, 0, 0, 0), ip(0, 255, 255, 255), 0}};
  stack.ifaces[2].ospf.area = OspfIfArea{1, 0};
  stack.ifaces[3].ospf.area = OspfIfArea{2, 0};  // another process
  EXPECT_EQ(ospf_process_interfaces(stack, ospf), (std::vector<IfName>{all[0], all[2]}));
  ospf.passive = {all[2]};
  EXPECT_EQ(ospf_protocol_interfaces(stack, ospf), std::vector<std::string>{"GigabitEthernet0/2"});
}

TEST(Selections, SmallSelections) {
  DaiConfig dai;
  EXPECT_TRUE(arp_inspection_validate_words(dai).empty());
  dai.validate_ip = true;
  dai.validate_src_mac = true;
  EXPECT_EQ(arp_inspection_validate_words(dai), (std::vector<std::string>{"src-mac", "ip"}));

  const std::vector<uint64_t> failures{0, 10'000'000, 30'000'000};
  EXPECT_EQ(login_block_list(failures, 40'000'000, 40).size(), 2u);  // the one at 0 is a full period old

  ConsoleFixture f("switch-24");
  const std::vector<IfName> names{IfName::make(IfKind::FastEthernet, {0, 1}), IfName::make(IfKind::FastEthernet, {0, 99}),
                                  IfName::make(IfKind::FastEthernet, {0, 3})};
  EXPECT_EQ(channel_group_members(f.device(), names), (std::vector<std::size_t>{0, 2}));
  const std::vector<std::size_t> lldp = lldp_interface_list(f.device());
  EXPECT_EQ(lldp.size(), 26u);  // 24 FastEthernet and 2 GigabitEthernet ports; the console is left out
}

}  // namespace
}  // namespace qmx::test
