// PortFast typed at the console on ports whose cables were plugged in a
// moment ago, before the switch has handled their links coming up: a port's
// spanning tree starts when its link change is handled, so every PortFast
// port starts Forwarding whatever the order of the commands, and a host
// reaches another at once. A port already Listening keeps its state.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "../../session_fixture.h"
#include "shell/host/host_session.h"
#include "sim/devices/device_defaults.h"

namespace qmx::test::portfast_order {

constexpr uint64_t kSecond = 1'000'000;

// A fresh switch with PC1..PC3 (10.0.0.1..3) just cabled to Fa0/10..Fa0/12,
// or only the first `cabled` of them; no simulated time has run.
struct ThreeHosts {
  World world = World::create(3);
  DeviceKey sw = *world.add_device("switch-24", 0, 0);
  std::vector<DeviceKey> pcs;
  std::unique_ptr<IosSession> console = IosSession::create(sw, AccessKind::CliTab);

  explicit ThreeHosts(int cabled = 3) {
    for (int k = 1; k <= 3; ++k) {
      const DeviceKey pc = *world.add_device("pc", 100.0f * static_cast<float>(k), 100);
      pcs.push_back(pc);
      IpStack& ip = *world.device(pc).l3;
      const std::size_t port = *world.device(pc).find_port(*IfName::parse("FastEthernet0"));
      std::optional<std::size_t> iface = interface_for_port(ip, port);
      if (!iface) iface = add_interface(ip, world.device(pc).ports[port].name, port, world.device(pc).ports[port].mac);
      ip.ifaces[*iface].v4 = *Ipv4Cidr::parse("10.0.0." + std::to_string(k) + "/24");
      ip.ifaces[*iface].dhcp = false;
      if (k <= cabled) cable(k);
    }
    console->set_paging(false);
    (void)console->start(world);
    type({"", "enable"});
  }

  // PC k to Fa0/(9 + k).
  void cable(int k) {
    const DeviceKey pc = pcs[static_cast<std::size_t>(k - 1)];
    const PortRef host_end{pc, *world.device(pc).find_port(*IfName::parse("FastEthernet0"))};
    const PortRef switch_end{sw, *world.device(sw).find_port(*IfName::parse("Fa0/" + std::to_string(9 + k)))};
    EXPECT_TRUE(std::holds_alternative<LinkKey>(
        world.connect(switch_end, host_end, *world.auto_cable(switch_end, host_end))));
  }

  Lines type(const std::vector<std::string>& lines) {
    Lines out;
    for (const std::string& l : lines) {
      Lines got = console->execute(world, l);
      out.insert(out.end(), got.begin(), got.end());
    }
    return out;
  }

  // Port (short name) -> the Sts column of `show spanning-tree`.
  std::map<std::string, std::string> states() {
    std::map<std::string, std::string> out;
    const std::regex row("^(Fa0/\\d+)\\s+\\S+\\s+(\\S+)\\s.*$");
    for (const std::string& l : type({"show spanning-tree"})) {
      std::smatch m;
      if (std::regex_match(l, m, row)) out[m[1]] = m[2];
    }
    return out;
  }

  // PC1's ping of 10.0.0.3, run to its end; the replies received.
  int replies_from_pc3() {
    std::unique_ptr<HostSession> prompt = HostSession::create(pcs[0]);
    (void)prompt->start(world);
    Lines out = prompt->execute(world, "ping 10.0.0.3");
    for (int i = 0; i < 3000 && prompt->is_busy(); ++i) {
      world.advance(10'000);
      Lines polled = prompt->poll(world);
      out.insert(out.end(), polled.begin(), polled.end());
    }
    int replies = 0;
    for (const std::string& l : out)
      if (l.starts_with("Reply from 10.0.0.3: bytes=")) ++replies;
    return replies;
  }
};

TEST(PortFastOrder, PortFastTypedBeforeTheLinksAreHandledStartsEveryPortForwarding) {
  ThreeHosts t;
  t.type({"configure terminal"});
  for (int port = 10; port <= 12; ++port)
    t.type({"interface fa0/" + std::to_string(port), "spanning-tree portfast"});
  t.type({"end"});
  // The link changes are due now: handling them lets no time run.
  t.world.advance(0);
  ASSERT_EQ(t.world.clock, 0u);
  using States = std::map<std::string, std::string>;
  EXPECT_EQ(t.states(), (States{{"Fa0/10", "FWD"}, {"Fa0/11", "FWD"}, {"Fa0/12", "FWD"}}));
  t.world.advance(kSecond);
  EXPECT_GE(t.replies_from_pc3(), 4);
}

// A running switch elects its tree again at once after a bridge priority
// or a port cost, over the ports it already holds: the port whose cable was
// plugged in a moment ago is not among them yet.
TEST(PortFastOrder, APriorityOrCostTypedBeforeALinkIsHandledLeavesThatPortToStartWithItsPortFast) {
  ThreeHosts t(2);
  t.world.advance(kSecond);
  t.cable(3);
  t.type({"configure terminal", "spanning-tree vlan 1 priority 4096", "interface fa0/10", "spanning-tree cost 10",
          "interface fa0/12", "spanning-tree portfast", "end"});
  t.world.advance(0);
  using States = std::map<std::string, std::string>;
  EXPECT_EQ(t.states(), (States{{"Fa0/10", "LIS"}, {"Fa0/11", "LIS"}, {"Fa0/12", "FWD"}}));
  bool root_shown = false;
  for (const std::string& l : t.type({"show spanning-tree"})) root_shown |= l == "  Root ID    Priority    4097";
  EXPECT_TRUE(root_shown);
}

TEST(PortFastOrder, PortFastOnAPortAlreadyListeningLeavesItListening) {
  ThreeHosts t;
  t.world.advance(kSecond);
  using States = std::map<std::string, std::string>;
  ASSERT_EQ(t.states(), (States{{"Fa0/10", "LIS"}, {"Fa0/11", "LIS"}, {"Fa0/12", "LIS"}}));
  t.type({"configure terminal", "interface fa0/11", "spanning-tree portfast", "end"});
  t.world.advance(kSecond);
  EXPECT_EQ(t.states(), (States{{"Fa0/10", "LIS"}, {"Fa0/11", "LIS"}, {"Fa0/12", "LIS"}}));
}

}  // namespace qmx::test::portfast_order
