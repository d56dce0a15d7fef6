// Router-on-a-stick as a course sets it: one router port trunked to a
// switch, a sub-interface per VLAN, the switch trunk's native VLAN served
// by the router's native sub-interface, one PC in each VLAN. Every PC
// reaches the other VLANs through the router and the router reaches every
// PC, the native VLAN's included.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../../console_lab.h"

namespace qmx::test {
namespace {

struct Vlan {
  const char* pc;
  const char* switch_port;
  int vlan;
  std::string net;  // "192.168.10"
};

struct StickLab : ConsoleLab {
  std::vector<Vlan> vlans;

  explicit StickLab(int native_vlan) {
    vlans = {{"PC1", "Fa0/1", 10, "192.168.10"}, {"PC2", "Fa0/2", 20, "192.168.20"},
             {"PC3", "Fa0/3", native_vlan, "192.168." + std::to_string(native_vlan)}};
    add("R1", "router-2g");
    add("S1", "switch-24");
    link("R1", "Gi0/0", "S1", "Gi0/1");
    std::vector<std::string> sw{"", "enable", "configure terminal"};
    std::vector<std::string> r{"", "enable", "configure terminal", "interface g0/0", "no shutdown"};
    for (const Vlan& v : vlans) {
      add(v.pc, "pc");
      link(v.pc, "Fa0", "S1", v.switch_port);
      host_ip(v.pc, v.net + ".10/24", v.net + ".1");
      const std::string id = std::to_string(v.vlan);
      sw.insert(sw.end(), {"vlan " + id, "exit", std::string("interface ") + v.switch_port,
                           "switchport mode access", "switchport access vlan " + id, "exit"});
      r.insert(r.end(), {"interface g0/0." + id,
                         "encapsulation dot1Q " + id + (v.vlan == native_vlan ? " native" : ""),
                         "ip address " + v.net + ".1 255.255.255.0"});
    }
    sw.insert(sw.end(), {"interface g0/1", "switchport mode trunk",
                         "switchport trunk native vlan " + std::to_string(native_vlan), "end"});
    r.push_back("end");
    for (const auto& [name, lines] : {std::pair{"S1", sw}, std::pair{"R1", r}}) {
      const Lines out = type(name, lines);
      EXPECT_FALSE(has_prefix(out, "% ")) << name << "\n" << join(out);
    }
    advance_seconds(5);
  }
};

TEST(RouterOnAStick, NativeVlanSubInterfaceAnswersEveryPcAndTheRouter) {
  StickLab lab(99);
  // A PC's first echo may wait out the router's address resolution.
  for (const Vlan& from : lab.vlans) {
    for (const Vlan& to : lab.vlans) {
      if (from.pc == to.pc) continue;
      const std::string target = to.net + ".10";
      const ConsoleLab::Lines out = lab.type(from.pc, {"ping " + target});
      EXPECT_TRUE(ConsoleLab::has(out, "Reply from " + target + ": bytes=32 time<1ms TTL=127"))
          << from.pc << " -> " << target << "\n" << ConsoleLab::join(out);
      EXPECT_TRUE(ConsoleLab::has_prefix(out, "    Packets: Sent = 4, Received = 4") ||
                  ConsoleLab::has_prefix(out, "    Packets: Sent = 4, Received = 3"))
          << from.pc << " -> " << target << "\n" << ConsoleLab::join(out);
    }
  }
  for (const Vlan& to : lab.vlans) {
    const ConsoleLab::Lines out = lab.type("R1", {"ping " + to.net + ".10"});
    EXPECT_TRUE(ConsoleLab::has(out, "Success rate is 100 percent (5/5), round-trip min/avg/max = 0/0/0 ms"))
        << to.pc << "\n" << ConsoleLab::join(out);
  }
  // The native VLAN's untagged frames reach its sub-interface, not the
  // port's own interface (which has no address).
  const ConsoleLab::Lines arp = lab.type("R1", {"show arp"});
  EXPECT_TRUE(std::any_of(arp.begin(), arp.end(), [](const std::string& l) {
    return l.starts_with("Internet  192.168.99.10 ") && l.ends_with("GigabitEthernet0/0.99");
  })) << ConsoleLab::join(arp);
}

}  // namespace
}  // namespace qmx::test
