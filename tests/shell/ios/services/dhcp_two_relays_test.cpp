// DHCP through both relay agents of an HSRP gateway pair: every Discover
// and Request reaches the server twice, through different interfaces. The
// server takes its identifier on any of its interfaces as its own and
// answers a copy of a transaction as it answered the first, so every PC is
// leased once, no address twice, also after the Active gateway fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "../../console_lab.h"
#include "sim/services/dhcp/dhcp_server.h"

namespace qmx::test {
namespace {

const std::vector<std::string> kPcs = {"PC0", "PC1", "PC2", "PC3"};

// One gateway of the pair: its LAN interface's commands and its uplink's.
struct Gateway {
  std::vector<std::string> lan;
  std::vector<std::string> uplink;
};

// Core serves pool LAN (192.168.10.0/24) from its loopback 10.255.0.1 and
// reaches the LAN through G2 (preferred) or G1, so an answer relayed by G1
// takes the longer way round; G1 (Active, 192.168.10.2) and G2
// (192.168.10.3) share 192.168.10.1 and relay to the loopback; the PCs hang
// off S1, which both gateways are cabled to.
struct PairLab : ConsoleLab {
  PairLab(const char* templ, const char* lan_port, const char* up_port,
          const std::vector<std::string>& prelude, const Gateway& g1, const Gateway& g2) {
    add("Core", "router-2g");
    add("G1", templ);
    add("G2", templ);
    add("S1", "switch-24");
    link("Core", "Gi0/0", "G1", up_port);
    link("Core", "Gi0/1", "G2", up_port);
    link("G1", lan_port, "S1", "Gi0/1");
    link("G2", lan_port, "S1", "Gi0/2");
    for (std::size_t i = 0; i < kPcs.size(); ++i) {
      add(kPcs[i], "pc");
      link(kPcs[i], "Fa0", "S1", "Fa0/" + std::to_string(i + 1));
    }
    configure("Core", {"interface g0/0", "ip address 10.0.1.2 255.255.255.252", "no shutdown", "exit",
                       "interface g0/1", "ip address 10.0.2.2 255.255.255.252", "no shutdown", "exit",
                       "interface loopback0", "ip address 10.255.0.1 255.255.255.255", "exit",
                       "ip route 192.168.10.0 255.255.255.0 10.0.2.1",
                       "ip route 192.168.10.0 255.255.255.0 10.0.1.1 5",
                       "ip dhcp excluded-address 192.168.10.1 192.168.10.9", "ip dhcp pool LAN",
                       "network 192.168.10.0 255.255.255.0", "default-router 192.168.10.1"});
    for (const auto& [name, g, up] : {std::tuple{"G1", &g1, "10.0.1.2"}, std::tuple{"G2", &g2, "10.0.2.2"}}) {
      std::vector<std::string> lines = prelude;
      lines.insert(lines.end(), g->lan.begin(), g->lan.end());
      lines.insert(lines.end(), {"ip helper-address 10.255.0.1", "no shutdown", "exit"});
      lines.insert(lines.end(), g->uplink.begin(), g->uplink.end());
      lines.insert(lines.end(),
                   {"no shutdown", "exit", std::string("ip route 10.255.0.1 255.255.255.255 ") + up});
      configure(name, lines);
    }
    // HSRP elects G1 and the switch forwards before the PCs ask.
    advance_seconds(15);
  }

  std::optional<Ipv4Cidr> address(const std::string& pc) const {
    return world.device(dev(pc)).l3->ifaces[0].v4;
  }

  // Every PC bound to its own address of the pool, and the server holding
  // one binding for each of them, for the address it holds.
  void expect_each_pc_leased_once() {
    std::set<uint32_t> addresses;
    for (const std::string& pc : kPcs) {
      EXPECT_EQ(dhcp_client_state(world, dev(pc)), DhcpState::Bound) << pc;
      const auto a = address(pc);
      ASSERT_TRUE(a.has_value()) << pc;
      EXPECT_TRUE(Ipv4Cidr::parse("192.168.10.0/24")->contains(a->addr)) << pc << " " << a->to_text();
      EXPECT_TRUE(addresses.insert(a->addr.value).second) << pc << " " << a->to_text();
    }
    const std::vector<Lease> bindings = dhcp_binding_rows(world.device(dev("Core")).services.leases);
    EXPECT_EQ(bindings.size(), kPcs.size());
    for (const std::string& pc : kPcs) {
      const MacAddr mac = world.device(dev(pc)).l3->ifaces[0].mac;
      const auto a = address(pc);
      const auto held = std::count_if(bindings.begin(), bindings.end(),
                                      [&](const Lease& l) { return l.mac == mac && a && l.ip == a->addr; });
      EXPECT_EQ(held, 1) << pc;
    }
  }
};

TEST(DhcpThroughBothRelays, EveryPcOfAnHsrpPairIsLeasedOnceAlsoAfterTheActiveGatewayFails) {
  struct Case {
    const char* name;
    const char* templ;
    const char* lan_port;
    const char* up_port;
    std::vector<std::string> prelude;
    Gateway g1;
    Gateway g2;
  };
  const std::vector<Case> cases = {
      {"routers",
       "router-2g",
       "Gi0/0",
       "Gi0/1",
       {},
       {{"interface g0/0", "ip address 192.168.10.2 255.255.255.0", "standby 1 ip 192.168.10.1",
         "standby 1 priority 110", "standby 1 preempt"},
        {"interface g0/1", "ip address 10.0.1.1 255.255.255.252"}},
       {{"interface g0/0", "ip address 192.168.10.3 255.255.255.0", "standby 1 ip 192.168.10.1"},
        {"interface g0/1", "ip address 10.0.2.1 255.255.255.252"}}},
      {"multilayer switches",
       "l3switch-24fe",
       "Fa0/1",
       "Fa0/24",
       {"ip routing"},
       {{"interface vlan 1", "ip address 192.168.10.2 255.255.255.0", "standby 1 ip 192.168.10.1",
         "standby 1 priority 110", "standby 1 preempt"},
        {"interface fa0/24", "no switchport", "ip address 10.0.1.1 255.255.255.252"}},
       {{"interface vlan 1", "ip address 192.168.10.3 255.255.255.0", "standby 1 ip 192.168.10.1"},
        {"interface fa0/24", "no switchport", "ip address 10.0.2.1 255.255.255.252"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PairLab lab(c.templ, c.lan_port, c.up_port, c.prelude, c.g1, c.g2);
    const uint64_t from = lab.world.trace.next_seq;
    for (const std::string& pc : kPcs) lab.host_dhcp(pc);
    lab.advance_seconds(10);
    lab.expect_each_pc_leased_once();
    // One probe for each PC's Discover, whose second copy waits for it.
    for (const std::string& pc : kPcs) {
      const std::string discover =
          "DHCP Discover from " + format_mac(lab.world.device(lab.dev(pc)).l3->ifaces[0].mac);
      std::size_t probes = 0;
      std::size_t waits = 0;
      for (const TraceRecord& r : lab.world.trace.records) {
        if (r.seq < from || r.device != lab.dev("Core")) continue;
        for (const TraceNote& n : r.in_notes) {
          if (!n.text.starts_with(discover)) continue;
          probes += n.text.ends_with("with an echo before offering it.");
          waits += n.text.ends_with("waits for its probe; nothing more to send.");
        }
      }
      EXPECT_EQ(probes, 1u) << pc;
      EXPECT_EQ(waits, 1u) << pc;
    }
    for (const std::string& pc : kPcs) {
      const ConsoleLab::Lines ping = lab.type(pc, {"ping 10.255.0.1"});
      EXPECT_TRUE(ConsoleLab::has_prefix(ping, "Reply from 10.255.0.1")) << pc << "\n"
                                                                         << ConsoleLab::join(ping);
    }

    // The Active gateway fails; the Standby one takes over the address and
    // is the only relay left.
    lab.world.set_power(lab.dev("G1"), false);
    lab.advance_seconds(15);
    for (const std::string& pc : kPcs) {
      const ConsoleLab::Lines out = lab.type(pc, {"ipconfig /renew"});
      EXPECT_TRUE(ConsoleLab::has(out, "   DHCP request successful.")) << pc << "\n" << ConsoleLab::join(out);
    }
    lab.expect_each_pc_leased_once();
    const ConsoleLab::Lines ping = lab.type("PC0", {"ping 10.255.0.1"});
    EXPECT_TRUE(ConsoleLab::has_prefix(ping, "Reply from 10.255.0.1")) << ConsoleLab::join(ping);
  }
}

}  // namespace
}  // namespace qmx::test
