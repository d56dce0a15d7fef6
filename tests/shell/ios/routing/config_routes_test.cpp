// Static routes and the global IP switches, typed into a real console
// session, and the route table and pings that follow from them.
#include <gtest/gtest.h>

#include "shell/session_fixture.h"
#include "sim/devices/device_defaults.h"
#include "sim/ipv4/route_table.h"

namespace qmx::test {
namespace {

IfName ifn(std::string_view text) { return *IfName::parse(text); }
Ipv4Addr ip(std::string_view text) { return *Ipv4Addr::parse(text); }
Ipv4Cidr cidr(std::string_view text) { return *Ipv4Cidr::parse(text); }

StaticRoute route(std::string_view net, std::optional<std::string_view> hop,
                  std::optional<std::string_view> iface, uint8_t ad) {
  return StaticRoute{cidr(net), hop ? std::optional(ip(*hop)) : std::nullopt,
                     iface ? std::optional(ifn(*iface)) : std::nullopt, ad};
}

struct RouterConfig : ConsoleFixture {
  RouterConfig() { to_config(); }
  const std::vector<StaticRoute>& routes() { return device().l3->static_routes; }
};

TEST(IpRoute, EnteringARouteAgainReplacesItAtTheEnd) {
  RouterConfig f;
  f.type("ip route 10.1.1.0 255.255.255.0 192.168.1.2");
  f.type("ip route 10.2.0.0 255.255.0.0 Null0");
  f.type("ip route 10.1.1.0 255.255.255.0 192.168.1.2 200");
  EXPECT_EQ(f.routes(), (std::vector{route("10.2.0.0/16", {}, "Null0", 1),
                                     route("10.1.1.0/24", "192.168.1.2", {}, 200)}));
}

TEST(IpRoute, AddressMaskAndInterfaceAreChecked) {
  struct Case {
    std::string_view line, reply;
  };
  const Case cases[] = {
      {"ip route 10.1.1.1 255.255.255.0 192.168.1.2", "%Inconsistent address and mask"},
      {"ip route 10.0.0.0 0.0.0.0 192.168.1.2", "%Inconsistent address and mask"},
      {"ip route 0.0.0.0 0.0.0.0 192.168.1.2", ""},
      {"ip route 10.0.0.0 255.0.0.0 Null0", ""},
      {"ip route 10.0.0.0 255.0.0.0 GigabitEthernet0/0 10.9.9.9", ""},
      {"ip route 10.0.0.0 255.0.0.0 Loopback7", "%Invalid interface"},
      {"no ip route 10.1.1.1 255.255.255.0 192.168.1.2", "%Inconsistent address and mask"},
  };
  for (const Case& c : cases) {
    RouterConfig f;
    const Lines out = f.type(c.line);
    EXPECT_EQ(out, c.reply.empty() ? Lines{} : Lines{std::string(c.reply)}) << c.line;
    EXPECT_EQ(f.routes().size(), c.reply.empty() ? 1u : 0u) << c.line;
  }
  // A switch port of a routing switch is no layer-3 interface.
  ConsoleFixture s("l3switch-24fe");
  s.to_config();
  ASSERT_TRUE(s.device().find_port(ifn("fa0/1")));
  EXPECT_EQ(s.type("ip route 10.0.0.0 255.0.0.0 fa0/1"), Lines{"%Invalid interface"});
}

TEST(IpRoute, NoFormMatchesNextHopAndInterfaceButNotDistance) {
  RouterConfig f;
  f.type("ip route 10.1.0.0 255.255.0.0 g0/0 10.0.0.2");
  f.type("ip route 10.1.0.0 255.255.0.0 10.0.0.2 50");
  EXPECT_EQ(f.type("no ip route 10.1.0.0 255.255.0.0 10.0.0.3"), Lines{});
  EXPECT_EQ(f.routes().size(), 2u);
  f.type("no ip route 10.1.0.0 255.255.0.0 10.0.0.2");
  EXPECT_EQ(f.routes(), (std::vector{route("10.1.0.0/16", "10.0.0.2", "GigabitEthernet0/0", 1)}));
  f.type("no ip route 10.1.0.0 255.255.0.0 g0/0 10.0.0.2");
  EXPECT_TRUE(f.routes().empty());
}

TEST(IpRoute, TheRouteTableFollowsTheStaticRoutes) {
  RouterConfig f;
  // A loopback is up without a cable, so the next hop resolves through it.
  f.type("interface loopback 1");
  f.type("ip address 10.0.0.1 255.255.255.252");
  f.type("exit");
  const Ipv4Addr far = ip("172.16.5.5");
  // The device's own reachability decides; only what the static route adds is compared.
  const auto before = lookup_route(f.world, f.dev, far);
  f.type("ip route 172.16.0.0 255.255.0.0 10.0.0.2");
  const auto via = lookup_route(f.world, f.dev, far);
  ASSERT_TRUE(via);
  EXPECT_EQ(via->next_hop, ip("10.0.0.2"));
  EXPECT_TRUE(std::holds_alternative<route_source::Static>(via->route.source));
  const uint64_t builds = route_table_builds(f.world, f.dev);
  (void)lookup_route(f.world, f.dev, far);
  EXPECT_EQ(route_table_builds(f.world, f.dev), builds);  // unchanged input, cached table
  f.type("ip route 172.16.0.0 255.255.0.0 10.0.0.2 5");
  EXPECT_EQ(lookup_route(f.world, f.dev, far)->route.ad, 5);
  f.type("no ip route 172.16.0.0 255.255.0.0 10.0.0.2");
  EXPECT_EQ(lookup_route(f.world, f.dev, far), before);
}

TEST(GlobalIp, SwitchesOfTheDevice) {
  ConsoleFixture s("l3switch-24");
  s.to_config();
  const Device& d = s.device();
  s.type("ip routing");
  EXPECT_TRUE(d.l3->ip_routing);
  s.type("no ip routing");
  EXPECT_FALSE(d.l3->ip_routing);
  s.type("ip default-gateway 10.0.0.254");
  EXPECT_EQ(d.l3->default_gateway, ip("10.0.0.254"));
  s.type("no ip default-gateway 10.0.0.254");
  EXPECT_EQ(d.l3->default_gateway, std::nullopt);
  s.type("no ip domain-lookup");
  EXPECT_FALSE(d.ios.domain_lookup);
  s.type("ip domain lookup");
  EXPECT_TRUE(d.ios.domain_lookup);
  s.type("no service dhcp");
  EXPECT_TRUE(d.ios.no_service_dhcp);
  s.type("service dhcp");
  EXPECT_FALSE(d.ios.no_service_dhcp);
  s.type("no cdp run");
  EXPECT_FALSE(d.ios.cdp_run);

  // Routing is switched on a routing switch only, a gateway set on switches only.
  RouterConfig r;
  EXPECT_EQ(r.type("ip routing").back(), "");
  EXPECT_EQ(r.type("ip default-gateway 10.0.0.254").back(), "");
  ConsoleFixture l2("switch-24");
  l2.to_config();
  EXPECT_EQ(l2.type("ip route 0.0.0.0 0.0.0.0 10.0.0.1").back(), "");
}

TEST(GlobalIp, HostTableKeepsOneAddressPerName) {
  RouterConfig f;
  f.type("ip host web 10.0.0.80");
  f.type("ip host mail 10.0.0.25");
  f.type("ip host web 10.0.0.81");
  using Hosts = std::vector<std::pair<std::string, Ipv4Addr>>;
  EXPECT_EQ(f.device().services.ip_hosts, (Hosts{{"mail", ip("10.0.0.25")}, {"web", ip("10.0.0.81")}}));
  f.type("no ip host web 1.1.1.1");
  EXPECT_EQ(f.device().services.ip_hosts, (Hosts{{"mail", ip("10.0.0.25")}}));
}

// Two routers on 10.0.0.0/30; R2 also holds 2.2.2.2 on a loopback, which R1
// reaches only through a static route.
TEST(IpRoute, AStaticRouteCarriesAPingAcrossTwoRouters) {
  ConsoleFixture r1;
  const DeviceKey r2 = *r1.world.add_device("router-2g", 200, 0);
  World& w = r1.world;
  const std::size_t g0 = *r1.device().find_port(ifn("g0/0"));
  ASSERT_TRUE(
      std::holds_alternative<LinkKey>(w.connect(PortRef{r1.dev, g0}, PortRef{r2, g0}, cable::Cross{})));
  auto s2 = IosSession::create(r2, AccessKind::CliTab);
  (void)s2->start(w);
  for (std::string_view line :
       {"", "enable", "configure terminal", "interface g0/0", "ip address 10.0.0.2 255.255.255.252",
        "no shutdown", "interface loopback 0", "ip address 2.2.2.2 255.255.255.255", "end"})
    (void)s2->execute(w, line);
  r1.to_config();
  for (std::string_view line :
       {"interface g0/0", "ip address 10.0.0.1 255.255.255.252", "no shutdown", "end"})
    r1.type(line);
  w.advance(5'000'000);

  const auto ping = [&] {
    r1.type("ping 2.2.2.2");
    const auto* p = r1.s->pending ? std::get_if<pending::Ping>(&*r1.s->pending) : nullptr;
    EXPECT_NE(p, nullptr);
    if (!p) return std::pair<int, int>{};
    const JobKey job = p->job;
    w.advance(20'000'000);
    std::pair<int, int> replies_and_results{};
    for (const JobNotice& n : w.take_job_notices(job).notices) {
      const auto* r = std::get_if<notice::PingResult>(&n);
      if (!r) continue;
      ++replies_and_results.second;
      if (std::holds_alternative<probe::Reply>(r->result)) ++replies_and_results.first;
    }
    (void)r1.s->poll(w);
    r1.s->pending.reset();
    return replies_and_results;
  };
  EXPECT_EQ(ping().first, 0);
  r1.type("configure terminal");
  EXPECT_EQ(r1.type("ip route 2.2.2.0 255.255.255.0 10.0.0.2"), Lines{});
  r1.type("end");
  // The first echo may wait for R1 to resolve its next hop.
  EXPECT_GE(ping().first, 4);
  EXPECT_EQ(ping(), (std::pair{5, 5}));
}

}  // namespace
}  // namespace qmx::test
