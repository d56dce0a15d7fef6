// The EIGRP tests and metric, the process and service resets, and the DHCP
// address summary.
#include <gtest/gtest.h>

#include <limits>

#include "sim/devices/config_queries.h"
#include "sim/ipv4/ip_config_summary.h"
#include "sim/kernel/world.h"

namespace qmx::test {
namespace {

Ipv4Addr ip(uint8_t a, uint8_t b, uint8_t c, uint8_t d) { return Ipv4Addr::from_octets(a, b, c, d); }
constexpr uint64_t kAllOnes = std::numeric_limits<uint64_t>::max();

// Fills just the three fields the metric and feasibility tests read. The rest keep their defaults,
// so whole paths can be compared with ==.
EigrpPath path(uint64_t delay, uint32_t bw, uint64_t reported) {
  EigrpPath p;
  p.delay = delay;
  p.min_bw_kbps = bw;
  p.reported_distance = reported;
  return p;
}

TEST(ConfigQueries, EigrpMetricSaturatesInsteadOfWrapping) {
  // 10,000,000 / 100,000 gives 100, plus delay 10 is 110, times 256 is 28,160.
  EXPECT_EQ(eigrp_composite_metric(10, 100'000), 28'160u);
  // A bandwidth of 0 counts as 1 kbit/s, which keeps the division defined and gives the largest
  // bandwidth term.
  EXPECT_EQ(eigrp_composite_metric(10, 0), 256u * (10'000'000 + 10));
  EXPECT_EQ(eigrp_composite_metric(kAllOnes, 100'000), kAllOnes);
  // 256 x a delay this large no longer fits in 64 bits.
  EXPECT_EQ(eigrp_composite_metric(kAllOnes / 100, 100'000), kAllOnes);
  // Here the sum overflows before the multiplication: 10,000,000 plus this delay would wrap to
  // about ten million and turn the worst path into an ordinary one. Both steps have to saturate.
  EXPECT_EQ(eigrp_composite_metric(kAllOnes - 50, 1), kAllOnes);
}

TEST(ConfigQueries, SuccessorAndFeasiblePaths) {
  // Best metric 28,160 (delay 10 at 100,000 kbit/s).
  const EigrpPath best = path(10, 100'000, 0);
  const EigrpPath within = path(100, 100'000, 20'000);       // 51,200
  const EigrpPath not_feasible = path(100, 100'000, 28'160);  // same metric, reported distance too high
  const EigrpPath too_far = path(121, 100'000, 0);            // 56,576 > 56,320
  const std::vector<EigrpPath> paths{best, within, not_feasible, too_far};
  // Variance 1 sets the limit at the best metric itself, so 51,200 is out. Variance 2 raises it to
  // 56,320, which admits 51,200 but not 56,576.
  EXPECT_EQ(eigrp_successor_paths(paths, 28'160, 1), std::vector<EigrpPath>{best});
  EXPECT_EQ(eigrp_successor_paths(paths, 28'160, 2), (std::vector<EigrpPath>{best, within}));
  // The product saturates: a huge best metric with variance never wraps
  // round to a small limit that would drop the best path's peers.
  const EigrpPath huge = path(kAllOnes / 512, 100'000, 0);
  // About half the 64-bit range, so multiplying it by 255 must clamp. The second path's metric,
  // near 64 percent of the range, then falls under the limit.
  const uint64_t m = eigrp_composite_metric(huge.delay, huge.min_bw_kbps);
  EXPECT_EQ(eigrp_successor_paths({huge, path(kAllOnes / 400, 100'000, 1)}, m, 255).size(), 2u);

  // Feasible paths are judged by reported distance alone, so too_far qualifies although variance
  // excluded it. The comparison is strict: a reported 28,160 against a best of 28,160 fails. Paths
  // already chosen as successors are left out.
  EXPECT_EQ(eigrp_feasible_paths(paths, 28'160, {best}), (std::vector<EigrpPath>{within, too_far}));
}

TEST(ConfigQueries, EigrpInterfaceAndNetworkTests) {
  Eigrp e;
  const IfName g0 = IfName::make(IfKind::GigabitEthernet, {0, 0});
  EXPECT_FALSE(eigrp_interface_passive(e, g0));
  e.passive = {g0};
  EXPECT_TRUE(eigrp_interface_passive(e, g0));
  // With passive as the default, the same list turns into the exceptions, so listing g0 now makes
  // it active.
  e.passive_default = true;
  EXPECT_FALSE(eigrp_interface_passive(e, g0));

  const std::vector<EigrpNetwork> nets{{ip(10, 0, 0, 0), std::nullopt},
                                       {ip(172, 16, 0, 0), std::nullopt},
                                       {ip(192, 168, 1, 0), ip(0, 0, 0, 255)}};
  EXPECT_TRUE(eigrp_network_covers(nets, ip(10, 200, 1, 1)));
  EXPECT_TRUE(eigrp_network_covers(nets, ip(172, 16, 9, 9)));
  EXPECT_FALSE(eigrp_network_covers(nets, ip(172, 17, 0, 1)));
  EXPECT_TRUE(eigrp_network_covers(nets, ip(192, 168, 1, 77)));
  EXPECT_FALSE(eigrp_network_covers(nets, ip(192, 168, 2, 77)));
}

TEST(ConfigQueries, ResetsKeepTheSettings) {
  Ospf o;
  o.pid = 7;
  o.networks = {{ip(10, 0, 0, 0), ip(0, 255, 255, 255), 0}};
  o.ranges = {{0, ip(10, 0, 0, 0), ip(255, 0, 0, 0)}};
  o.neighbors.resize(2);
  o.spf_runs = 3;
  // Learned state such as neighbours and the run counter goes, while what the user configured
  // stays.
  ospf_reset_runtime(o);
  EXPECT_EQ(o.pid, 7);
  EXPECT_EQ(o.networks.size(), 1u);
  EXPECT_EQ(o.ranges.size(), 1u);
  EXPECT_TRUE(o.neighbors.empty());
  EXPECT_EQ(o.spf_runs, 0u);

  Services s;
  s.leases.resize(1);
  s.dhcp6_bindings.resize(1);
  s.firewall.sent_traffic.resize(1);
  s.firewall.on = true;
  reset_services_runtime(s);
  EXPECT_TRUE(s.leases.empty());
  EXPECT_TRUE(s.dhcp6_bindings.empty());
  EXPECT_TRUE(s.firewall.sent_traffic.empty());
  EXPECT_TRUE(s.firewall.on);
}

TEST(ConfigQueries, AaaMethodLists) {
  using M = AaaMethod;
  // Keywords match in either case, "group" needs a known server type after it, and a method may
  // repeat. Four methods are the limit: a fifth rejects the whole list instead of being cut off.
  const std::pair<std::string_view, std::optional<std::vector<M>>> cases[] = {
      {"group radius local", std::vector<M>{M::GroupRadius, M::Local}},
      {"GROUP TACACS+", std::vector<M>{M::GroupTacacs}},
      {"local local local local", std::vector<M>(4, M::Local)},
      {"local local local local none", std::nullopt},
      {"group", std::nullopt},
      {"group ldap", std::nullopt},
      {"enable", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, methods] : cases) EXPECT_EQ(parse_aaa_method_list(text), methods) << text;
}

TEST(ConfigQueries, AaaGroupServersTakeTheirOwnKeyOrTheGlobalOne) {
  AaaConfig aaa;
  // This server has an address, but neither it nor the configuration supplies a key, so it can't
  // be used.
  aaa.tacacs = {{std::nullopt, ip(10, 0, 0, 1), std::nullopt}};
  EXPECT_TRUE(aaa_group_servers(aaa, AaaMethod::GroupTacacs).empty());
  // The named entry has no address and is skipped. The last one has no key of its own and falls
  // back to the global key.
  aaa.radius = {{"NAMED", std::nullopt, "k"}, {std::nullopt, ip(10, 0, 0, 2), ""}, {std::nullopt, ip(10, 0, 0, 3), std::nullopt}};
  aaa.radius_key = "global";
  EXPECT_EQ(aaa_group_servers(aaa, AaaMethod::GroupRadius),
            (std::vector<std::pair<Ipv4Addr, std::string>>{{ip(10, 0, 0, 2), ""}, {ip(10, 0, 0, 3), "global"}}));
  EXPECT_TRUE(aaa_group_servers(aaa, AaaMethod::Local).empty());
}

TEST(ConfigQueries, IpConfigSummary) {
  World w = World::create();
  const DeviceKey pc = *w.add_device("pc", 0, 0);
  EXPECT_TRUE(ip_config_summary(w.devices, pc).empty());  // no DHCP interface
  IpStack& ip_stack = *w.device(pc).l3;
  ip_stack.ifaces[0].dhcp = true;
  ip_stack.ifaces[0].v4 = Ipv4Cidr::make(ip(192, 168, 1, 10), 24);
  ip_stack.default_gateway = ip(192, 168, 1, 1);
  // The lines are compared character by character, dots and spacing included. The mask is worked
  // out from the prefix length 24, and the DNS line is printed even though no server is set.
  EXPECT_EQ(ip_config_summary(w.devices, pc), (std::vector<std::string>{
                                          "",
                                          "   IP Address.......................: 192.168.1.10",
                                          "   Subnet Mask......................: 255.255.255.0",
                                          "   Default Gateway..................: 192.168.1.1",
                                          "   DNS Server.......................: ",
                                          "",
                                      }));
}

}  // namespace
}  // namespace qmx::test
