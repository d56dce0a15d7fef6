/*
 * Pins down the plain record types of the IP layer and its services without running a simulated
 * network. Each test makes records on the spot and checks one of four things: the values of a new
 * record, which fields count in equality, how a login list is chosen by name, and whether the name
 * tables line up with their variants and enums. The tests share no state, so a failure points to
 * the record or table named in the failing line.
 */
#include <gtest/gtest.h>

#include <variant>

#include "pdu/addr.h"
#include "sim/services/login/aaa_records.h"
#include "sim/ipv4/acl_records.h"
#include "sim/wireless/home_router_records.h"
#include "sim/ipv4/l3if.h"
#include "sim/firewall/host_firewall_records.h"
#include "sim/services/login/login_security_records.h"
#include "sim/ipv4/nat_records.h"
#include "sim/services/ntp/ntp_records.h"
#include "sim/routing/rip/rip_records.h"
#include "sim/ipv4/routes.h"
#include "sim/services/tcp/tcp_records.h"

namespace qmx {
namespace {

Ipv4Addr ip(uint8_t a, uint8_t b, uint8_t c, uint8_t d) { return Ipv4Addr::from_octets(a, b, c, d); }

// The values a freshly made record has are the ones the command line and the
// loaders build on; a wrong one changes behaviour silently.
TEST(RecordsIp, NewRecordsHoldTheirDocumentedDefaults) {
  Rip rip;  // what "router rip" creates
  // No version set is a state of its own, distinct from having chosen version 1 or 2, so the field
  // is optional and not a number.
  EXPECT_FALSE(rip.version.has_value());
  EXPECT_TRUE(rip.networks.empty());
  EXPECT_TRUE(rip.passive.empty());
  EXPECT_FALSE(rip.passive_default);
  EXPECT_TRUE(rip.auto_summary);
  EXPECT_FALSE(rip.default_originate);
  EXPECT_TRUE(rip.learned.empty());
  EXPECT_TRUE(rip.sources.empty());
  EXPECT_EQ(rip.next_update, 0u);

  TcpConn conn;
  // Code that wants a connection in another state has to set it, because a new record already
  // counts as opening.
  EXPECT_EQ(conn.state, TcpState::SynSent);
  EXPECT_FALSE(conn.ftp_user.has_value());
  EXPECT_FALSE(conn.ftp_logged_in);
  EXPECT_FALSE(conn.job.has_value());
  EXPECT_EQ(TcpTable{}.next_port, 0u);

  Route route;
  EXPECT_TRUE(std::holds_alternative<route_source::Connected>(route.source));
  EXPECT_EQ(route.updated, 0u);
  EXPECT_FALSE(route.iface.has_value());

  AclEntry entry;
  EXPECT_EQ(entry.hits, 0u);
  EXPECT_FALSE(entry.source.has_value());
  // A field that is left alone narrows nothing: a new entry matches any source address and any
  // destination port until a parser fills them in.
  EXPECT_TRUE(std::holds_alternative<addr_match::Any>(entry.src));
  EXPECT_TRUE(std::holds_alternative<port_match::Any>(entry.dst_port));

  HostFirewall fw;
  EXPECT_FALSE(fw.on);
  EXPECT_FALSE(fw.v6_on);
  EXPECT_TRUE(fw.v6_rules.empty());
  EXPECT_TRUE(fw.sent_traffic.empty());

  NatConfig nat;
  EXPECT_TRUE(nat.static_ports.empty());
  EXPECT_TRUE(nat.translations.empty());
  EXPECT_EQ(nat.hit_count, 0u);
  EXPECT_EQ(nat.miss_count, 0u);

  // The defaults an IOS configuration takes when a saved one lacks them.
  EXPECT_EQ(NtpConfig{}, (NtpConfig{{}, std::nullopt, false}));
  EXPECT_EQ(LoginSecurity{}, (LoginSecurity{std::nullopt, std::nullopt, false, false}));
  AaaConfig aaa;
  EXPECT_FALSE(aaa.new_model);
  EXPECT_TRUE(aaa.login_lists.empty() && aaa.radius.empty() && aaa.tacacs.empty());
  EXPECT_FALSE(aaa.radius_key.has_value() || aaa.tacacs_key.has_value());

  // A new wireless router's factory settings.
  HomeSettings home;
  EXPECT_TRUE(std::holds_alternative<wan_mode::Dhcp>(home.wan));
  EXPECT_EQ(home.lan, (Ipv4Cidr{ip(192, 168, 0, 1), 24}));
  EXPECT_TRUE(home.dhcp_on);
  EXPECT_EQ(home.dhcp_start, ip(192, 168, 0, 100));
  EXPECT_EQ(home.dhcp_max, 50u);
}

TEST(RecordsIp, NewInterfaceHoldsItsDocumentedDefaults) {
  L3If iface;
  // A loopback or other virtual interface must therefore set its bind explicitly, or it is taken
  // for one on a physical port.
  EXPECT_TRUE(std::holds_alternative<bind::Port>(iface.bind));
  EXPECT_FALSE(iface.v4.has_value());
  EXPECT_EQ(iface.nat, NatRole::None);
  // This only shows that the interface adds no values of its own to a fresh EigrpIf; it would
  // still pass if a default inside EigrpIf changed, which is why delay is checked separately.
  EXPECT_EQ(iface.eigrp, EigrpIf{});
  EXPECT_FALSE(iface.eigrp.delay.has_value());
  EXPECT_EQ(iface.ospf6, Ospf6If{});
  EXPECT_FALSE(iface.bandwidth_kbps.has_value());
  EXPECT_FALSE(iface.nameif.has_value());
  EXPECT_EQ(iface.security_level, 0u);
  EXPECT_EQ(iface.hsrp.version, 1u);
  EXPECT_TRUE(iface.hsrp.groups.empty());
}

TEST(RecordsIp, VariantFlagsAndEmptyTextsTakePartInEquality) {
  // Routes from an external and an internal OSPF path are different routes.
  EXPECT_NE((RouteSource{route_source::Ospf{true, false}}), (RouteSource{route_source::Ospf{false, false}}));
  // The pairs differ in one flag at a time, so each flag is shown to count by itself.
  EXPECT_NE((RouteSource{route_source::Ospf{false, true}}), (RouteSource{route_source::Ospf{false, false}}));
  EXPECT_NE(RouteSource{route_source::Eigrp{true}}, RouteSource{route_source::Eigrp{false}});
  // Variants holding different alternatives are unequal whatever those contain, so a static route
  // never equals a gateway route.
  EXPECT_NE(RouteSource{route_source::Static{}}, RouteSource{route_source::Gateway{}});

  // An empty quiet-mode list or key is a value, not "none".
  LoginSecurity login;
  // A copy with a single field changed, so that field alone can cause the inequality. An optional
  // that holds a value differs from one that holds none, whatever the text.
  LoginSecurity empty_acl = login;
  empty_acl.quiet_acl = "";
  EXPECT_NE(login, empty_acl);
  AaaServer server;
  AaaServer empty_key = server;
  empty_key.key = "";
  EXPECT_NE(server, empty_key);
}

TEST(RecordsIp, LoginMethodsTakeTheFirstListOfANameElseLocal) {
  AaaConfig aaa;
  EXPECT_EQ(aaa.login_methods("default"), std::vector<AaaMethod>{AaaMethod::Local});
  // "default" appears twice with different methods, so the result tells which entry was used: None
  // comes from the first.
  aaa.login_lists = {{"default", {AaaMethod::None}},
                     {"default", {AaaMethod::Local}},
                     {"VTY", {AaaMethod::GroupRadius, AaaMethod::Local}},
                     {"EMPTY", {}}};
  EXPECT_EQ(aaa.login_methods("default"), std::vector<AaaMethod>{AaaMethod::None});
  EXPECT_EQ(aaa.login_methods("VTY"), (std::vector<AaaMethod>{AaaMethod::GroupRadius, AaaMethod::Local}));
  // A list that exists but names no method is not replaced by local.
  EXPECT_TRUE(aaa.login_methods("EMPTY").empty());
  // Names compare exactly.
  EXPECT_EQ(aaa.login_methods("vty"), std::vector<AaaMethod>{AaaMethod::Local});
}

// The tables are indexed by variant index or enum value, with nothing in the lookup to tie a name
// to its type. An alternative inserted before Gateway, say, would shift its index and print a
// neighbour's name, so a new alternative needs its name at the same position.
TEST(RecordsIp, NameTablesFollowTheVariantOrder) {
  EXPECT_EQ(kRouteSourceNames[RouteSource{}.index()], "Connected");
  EXPECT_EQ(kRouteSourceNames[RouteSource{route_source::Gateway{}}.index()], "Gateway");
  EXPECT_EQ(kRouteSourceNames[RouteSource{route_source::Eigrp{}}.index()], "Eigrp");
  EXPECT_EQ(kPortMatchNames[PortMatch{port_match::Range{}}.index()], "Range");
  EXPECT_EQ(kAddrMatchNames[AddrMatch{addr_match::Wild{}}.index()], "Wild");
  EXPECT_EQ(kNatTargetNames[NatTarget{nat_target::Interface{}}.index()], "Interface");
  EXPECT_EQ(kWanModeNames[WanMode{wan_mode::Static{}}.index()], "Static");
  EXPECT_EQ(kNatProtoNames[static_cast<size_t>(NatProto::None)], "None");
  EXPECT_EQ(kNatRoleNames[static_cast<size_t>(NatRole::Outside)], "Outside");
  EXPECT_EQ(kTcpStateNames[static_cast<size_t>(TcpState::Closed)], "Closed");
  EXPECT_EQ(kAaaMethodNames[static_cast<size_t>(AaaMethod::GroupTacacs)], "GroupTacacs");
  EXPECT_EQ(kProtoNames[static_cast<size_t>(Proto::Udp)], "Udp");
  EXPECT_EQ(kFwActionNames[static_cast<size_t>(FwAction::Deny)], "Deny");
  EXPECT_EQ(kFwProtoNames[static_cast<size_t>(FwProto::Icmp)], "Icmp");
}

}  // namespace
}  // namespace qmx
