// A lab at the consoles: R1 carries a loopback and a sub-interface into its
// routing protocol and R2 learns both; "no interface" takes each away with
// its addresses, its connected route and its place in the protocol, so R2
// forgets them too.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../../console_lab.h"

namespace qmx::test {
namespace {

using Lines = ConsoleLab::Lines;

// Plain, case-sensitive substring search, so a short text also matches inside a longer name; the
// callers pick their texts with that in mind.
bool mentions(const Lines& lines, std::string_view text) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(text) != l.npos; });
}

// One row of the test: the lines that start the same protocol on each router.
struct Protocol {
  std::vector<std::string> router;  // R1's process, which also sets the loopback passive
  std::vector<std::string> neighbour;
};

TEST(NoInterface, ALoopbackAndASubInterfaceGoWithEverythingThatNamesThem) {
  const Protocol protocols[] = {
      {{"router ospf 1", "network 10.0.0.0 0.255.255.255 area 0", "passive-interface Loopback0"},
       {"router ospf 1", "network 10.0.0.0 0.255.255.255 area 0"}},
      {{"router eigrp 10", "network 10.0.0.0", "passive-interface Loopback0"},
       {"router eigrp 10", "network 10.0.0.0"}},
  };
  for (const Protocol& p : protocols) {
    SCOPED_TRACE(p.router.front());
    ConsoleLab lab;
    lab.add("R1", "router-2g");
    lab.add("R2", "router-2g");
    lab.link("R1", "Gi0/0", "R2", "Gi0/0");
    // The access group and the standby address are there so that the sub-interface has more than
    // an address to take with it. Each "interface" line moves the session on, so the lines below
    // it apply to that interface.
    std::vector<std::string> r1{"interface g0/0",
                                "ip address 10.0.12.1 255.255.255.252",
                                "no shutdown",
                                "interface g0/0.10",
                                "encapsulation dot1Q 10",
                                "ip address 10.2.2.1 255.255.255.0",
                                "ip access-group 1 in",
                                "standby 1 ip 10.2.2.254",
                                "interface Loopback0",
                                "ip address 10.1.1.1 255.255.255.255"};
    r1.insert(r1.end(), p.router.begin(), p.router.end());
    lab.configure("R1", r1);
    std::vector<std::string> r2{"interface g0/0", "ip address 10.0.12.2 255.255.255.252", "no shutdown"};
    r2.insert(r2.end(), p.neighbour.begin(), p.neighbour.end());
    lab.configure("R2", r2);
    // Simulated time, in which the routers become neighbours and exchange routes.
    lab.advance_seconds(60);

    const Lines learned = lab.type("R2", {"show ip route"});
    // Without proof that R2 learned both routes, the checks at the end that they are gone would
    // pass even if the protocol had never run.
    ASSERT_TRUE(mentions(learned, "10.1.1.1/32")) << ConsoleLab::join(learned);
    ASSERT_TRUE(mentions(learned, "10.2.2.0/24")) << ConsoleLab::join(learned);

    const Lines removed =
        lab.type("R1", {"configure terminal", "no interface Loopback0", "no interface g0/0.10", "end"});
    // Refusals by a command start with "% ", so no such line means both removals were accepted.
    EXPECT_FALSE(ConsoleLab::has_prefix(removed, "% ")) << ConsoleLab::join(removed);
    const Lines brief = lab.type("R1", {"show ip interface brief"});
    EXPECT_FALSE(mentions(brief, "Loopback0")) << ConsoleLab::join(brief);
    EXPECT_FALSE(mentions(brief, "GigabitEthernet0/0.10")) << ConsoleLab::join(brief);
    // The trailing space matters: without it the text would also match GigabitEthernet0/0.10 and
    // say nothing about the parent port.
    EXPECT_TRUE(mentions(brief, "GigabitEthernet0/0 ")) << ConsoleLab::join(brief);
    const Lines config = lab.type("R1", {"show running-config"});
    // This covers the passive-interface line under the routing process as well as the interface's
    // own section.
    EXPECT_FALSE(mentions(config, "Loopback0")) << ConsoleLab::join(config);
    EXPECT_FALSE(mentions(config, "0/0.10")) << ConsoleLab::join(config);
    EXPECT_FALSE(mentions(config, "10.1.1.1")) << ConsoleLab::join(config);
    // Only the sub-interface had a standby group, so any trace of the word would be a leftover.
    EXPECT_FALSE(mentions(config, "standby")) << ConsoleLab::join(config);
    const Lines own = lab.type("R1", {"show ip route"});
    EXPECT_FALSE(mentions(own, "10.1.1.1/32")) << ConsoleLab::join(own);
    EXPECT_FALSE(mentions(own, "10.2.2.0/24")) << ConsoleLab::join(own);

    // Gives R1's withdrawal time to reach R2, whose link to R1 stays up throughout.
    lab.advance_seconds(30);
    const Lines forgotten = lab.type("R2", {"show ip route"});
    EXPECT_FALSE(mentions(forgotten, "10.1.1.1/32")) << ConsoleLab::join(forgotten);
    EXPECT_FALSE(mentions(forgotten, "10.2.2.0/24")) << ConsoleLab::join(forgotten);
    // The subnet of the cable itself must remain, which shows that the other two routes were
    // withdrawn and that the table was not simply emptied.
    EXPECT_TRUE(mentions(forgotten, "10.0.12.0/30")) << ConsoleLab::join(forgotten);
  }
}

// A VLAN interface goes as a loopback does, its VLAN staying; a physical
// port, or a port the device lacks, is refused.
TEST(NoInterface, AVlanInterfaceGoesAndItsVlanStays) {
  ConsoleLab lab;
  lab.add("D1", "l3switch-24");
  // The VLAN is created by its own command before its interface, so it has a reason to outlast it.
  lab.configure("D1", {"vlan 20", "exit", "interface vlan 20", "ip address 10.20.0.1 255.255.255.0",
                       "no shutdown"});
  ASSERT_TRUE(mentions(lab.type("D1", {"show ip interface brief"}), "Vlan20"));

  const Lines removed = lab.type("D1", {"configure terminal", "no interface vlan 20", "end"});
  EXPECT_FALSE(ConsoleLab::has_prefix(removed, "% ")) << ConsoleLab::join(removed);
  EXPECT_FALSE(mentions(lab.type("D1", {"show ip interface brief"}), "Vlan20"));
  const Lines config = lab.type("D1", {"show running-config"});
  // The search is case-sensitive, so a "vlan 20" line for the VLAN itself would not count as the
  // interface.
  EXPECT_FALSE(mentions(config, "Vlan20")) << ConsoleLab::join(config);
  EXPECT_FALSE(mentions(config, "10.20.0.1")) << ConsoleLab::join(config);
  // VLAN0020 is the default name of VLAN 20, so finding it shows that the VLAN is still in the
  // database.
  EXPECT_TRUE(mentions(lab.type("D1", {"show vlan brief"}), "VLAN0020"));
}

TEST(NoInterface, APhysicalOrAbsentPortIsRefused) {
  ConsoleLab lab;
  lab.add("R1", "router-2g");
  lab.configure("R1", {});
  // There is no "end" here, so the session stays in configuration mode for the next line, and the
  // show command further down needs "do".
  const Lines physical = lab.type("R1", {"configure terminal", "no interface g0/0"});
  EXPECT_TRUE(ConsoleLab::has(physical, "% Physical interfaces cannot be removed.")) << ConsoleLab::join(physical);
  // A port the router lacks is turned away by the grammar, with its marker message, while g0/0 is
  // recognised and refused by the command itself.
  EXPECT_EQ(lab.type("R1", {"no interface g0/5"}), (Lines{"% Invalid input detected at '^' marker.", ""}));
  EXPECT_TRUE(mentions(lab.type("R1", {"do show ip interface brief"}), "GigabitEthernet0/0"));
}

}  // namespace
}  // namespace qmx::test
