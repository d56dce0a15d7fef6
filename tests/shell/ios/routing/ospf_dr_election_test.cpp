// The DR/BDR election on one switched segment, for OSPF and for OSPFv3:
// R1 (1.1.1.1) and R2 (2.2.2.2) elect R2 DR and R1 BDR; R3 (3.3.3.3) joins
// later with priority 200 and takes neither role; when the DR fails, the BDR
// takes over as DR and R3 becomes BDR.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../console_lab.h"

namespace qmx::test {
namespace {

enum class ElectionFamily { V4, V6 };

struct ElectionLab : ConsoleLab {
  ElectionFamily proto;

  // `r1_first`: R1 is cabled to the lower switch port, so a newcomer hears
  // R1's answer before R2's; otherwise R2's comes first.
  ElectionLab(ElectionFamily p, bool r1_first) : proto(p) {
    for (const char* n : {"R1", "R2", "R3"}) add(n, "router-2g");
    add("SW", "switch-24");
    link(r1_first ? "R1" : "R2", "Gi0/0", "SW", "Fa0/1");
    link(r1_first ? "R2" : "R1", "Gi0/0", "SW", "Fa0/2");
    link("R3", "Gi0/0", "SW", "Fa0/3");
  }

  void start(const std::string& name, int n, int priority) {
    const std::string k = std::to_string(n);
    const std::string id = k + "." + k + "." + k + "." + k;
    std::vector<std::string> lines;
    if (proto == ElectionFamily::V4) {
      lines = {"router ospf 1", "router-id " + id, "network 10.0.0.0 0.0.0.255 area 0", "interface g0/0",
               "ip address 10.0.0." + k + " 255.255.255.0"};
      if (priority != 1) lines.push_back("ip ospf priority " + std::to_string(priority));
    } else {
      lines = {"ipv6 unicast-routing",
               "ipv6 router ospf 1",
               "router-id " + id,
               "interface g0/0",
               "ipv6 address 2001:db8::" + k + "/64",
               "ipv6 ospf 1 area 0"};
      if (priority != 1) lines.push_back("ipv6 ospf priority " + std::to_string(priority));
    }
    lines.push_back("no shutdown");
    configure(name, lines);
  }

  // The router's own part on Gi0/0: "DR", "BDR" or "DROTH".
  std::string role(const std::string& router) {
    const Lines out = type(router, {proto == ElectionFamily::V4 ? "show ip ospf interface brief"
                                                                : "show ipv6 ospf interface brief"});
    const std::string role = word_of(out, "Gi0/0 ", 6);
    return role.empty() ? "(no Gi0/0)\n" + join(out) : role;
  }

  std::vector<std::string> roles() { return {role("R1"), role("R2"), role("R3")}; }
};

TEST(OspfDrElection, ALaterHigherPriorityRouterWaitsAndTheBackupTakesOverFromAFailedDr) {
  for (const ElectionFamily p : {ElectionFamily::V4, ElectionFamily::V6}) {
    for (const bool r1_first : {true, false}) {
      SCOPED_TRACE(std::string(p == ElectionFamily::V4 ? "OSPF" : "OSPFv3") +
                   (r1_first ? ", R1 answers first" : ", R2 answers first"));
      ElectionLab lab(p, r1_first);
      lab.start("R1", 1, 1);
      lab.start("R2", 2, 1);
      lab.advance_seconds(60);
      EXPECT_EQ(lab.roles()[0], "BDR");
      EXPECT_EQ(lab.roles()[1], "DR");

      lab.start("R3", 3, 200);
      lab.advance_seconds(15);
      EXPECT_EQ(lab.roles(), (std::vector<std::string>{"BDR", "DR", "DROTH"}));
      // The newcomer is adjacent to both and agrees on who is who.
      const ConsoleLab::Lines nbrs =
          lab.type("R3", {p == ElectionFamily::V4 ? "show ip ospf neighbor" : "show ipv6 ospf neighbor"});
      EXPECT_TRUE(ConsoleLab::has_prefix(nbrs, "2.2.2.2           1   FULL/DR ")) << ConsoleLab::join(nbrs);
      EXPECT_TRUE(ConsoleLab::has_prefix(nbrs, "1.1.1.1           1   FULL/BDR ")) << ConsoleLab::join(nbrs);

      lab.type("R2", {"enable", "configure terminal", "interface g0/0", "shutdown", "end"});
      // The dead interval, then the new DR's next Hello naming its BDR.
      lab.advance_seconds(55);
      EXPECT_EQ(lab.role("R1"), "DR");
      EXPECT_EQ(lab.role("R3"), "BDR");
      const ConsoleLab::Lines after =
          lab.type("R1", {p == ElectionFamily::V4 ? "show ip ospf neighbor" : "show ipv6 ospf neighbor"});
      EXPECT_TRUE(ConsoleLab::has_prefix(after, "3.3.3.3         200   FULL/BDR "))
          << ConsoleLab::join(after);
    }
  }
}

}  // namespace
}  // namespace qmx::test
