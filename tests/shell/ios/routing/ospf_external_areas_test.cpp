// An OSPF domain of three areas in a line, R3 (area 1) - R2 (ABR 1/0) -
// R1 (area 0) - R4 (ABR 0/2) - R5 (area 2), with an ASBR at one end that
// announces its static default towards an ISP router. Whichever non-backbone
// area the ASBR sits in, every other router learns the external default,
// the routers of the far area included, and the far end reaches the ISP.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../../console_lab.h"

namespace qmx::test {
namespace {

struct Hop {
  const char* name;
  std::vector<std::string> config;  // after "configure terminal"
};

// `asbr` is "R3" or "R5": the end router that holds the ISP link and
// `default-information originate`.
struct LineOfAreas : ConsoleLab {
  explicit LineOfAreas(const std::string& asbr) {
    for (const char* n : {"R1", "R2", "R3", "R4", "R5", "ISP"}) add(n, "router-2g");
    link("R3", "Gi0/0", "R2", "Gi0/1");
    link("R2", "Gi0/0", "R1", "Gi0/0");
    link("R1", "Gi0/1", "R4", "Gi0/0");
    link("R4", "Gi0/1", "R5", "Gi0/0");
    link(asbr, "Gi0/1", "ISP", "Gi0/0");
    const std::vector<Hop> hops{
        {"R1",
         {"interface g0/0", "ip address 10.0.12.1 255.255.255.0", "no shutdown", "interface g0/1",
          "ip address 10.0.14.1 255.255.255.0", "no shutdown", "router ospf 1", "router-id 1.1.1.1",
          "network 10.0.12.0 0.0.0.255 area 0", "network 10.0.14.0 0.0.0.255 area 0"}},
        {"R2",
         {"interface g0/0", "ip address 10.0.12.2 255.255.255.0", "no shutdown", "interface g0/1",
          "ip address 10.1.23.2 255.255.255.0", "no shutdown", "router ospf 1", "router-id 2.2.2.2",
          "network 10.0.12.0 0.0.0.255 area 0", "network 10.1.23.0 0.0.0.255 area 1"}},
        {"R3",
         {"interface g0/0", "ip address 10.1.23.3 255.255.255.0", "no shutdown", "interface loopback 0",
          "ip address 10.1.3.3 255.255.255.0", "router ospf 1", "router-id 3.3.3.3",
          "network 10.1.0.0 0.0.255.255 area 1"}},
        {"R4",
         {"interface g0/0", "ip address 10.0.14.4 255.255.255.0", "no shutdown", "interface g0/1",
          "ip address 10.2.45.4 255.255.255.0", "no shutdown", "router ospf 1", "router-id 4.4.4.4",
          "network 10.0.14.0 0.0.0.255 area 0", "network 10.2.45.0 0.0.0.255 area 2"}},
        {"R5",
         {"interface g0/0", "ip address 10.2.45.5 255.255.255.0", "no shutdown", "interface loopback 0",
          "ip address 10.2.5.5 255.255.255.0", "router ospf 1", "router-id 5.5.5.5",
          "network 10.2.0.0 0.0.255.255 area 2"}},
        {"ISP",
         {"interface g0/0", "ip address 198.51.100.2 255.255.255.252", "no shutdown", "interface loopback 0",
          "ip address 203.0.113.1 255.255.255.0", "ip route 10.0.0.0 255.0.0.0 198.51.100.1"}},
    };
    for (const Hop& h : hops) {
      std::vector<std::string> lines = h.config;
      if (h.name == asbr) {
        lines.insert(lines.end(), {"interface g0/1", "ip address 198.51.100.1 255.255.255.252", "no shutdown",
                                   "exit", "ip route 0.0.0.0 0.0.0.0 198.51.100.2", "router ospf 1",
                                   "default-information originate"});
      }
      configure(h.name, lines);
    }
    advance_seconds(120);
  }
};

TEST(OspfExternalAcrossAreas, AnAsbrInEitherEndAreaServesEveryArea) {
  struct Case {
    const char* asbr;
    const char* far_end;
  };
  for (const Case& c : {Case{"R3", "R5"}, Case{"R5", "R3"}}) {
    SCOPED_TRACE(std::string("ASBR ") + c.asbr);
    LineOfAreas lab(c.asbr);
    for (const char* r : {"R1", "R2", "R3", "R4", "R5"}) {
      if (std::string(r) == c.asbr) continue;
      const ConsoleLab::Lines out = lab.type(r, {"show ip route"});
      EXPECT_TRUE(ConsoleLab::has_prefix(out, "O*E2  0.0.0.0/0 [110/1] via ")) << r << "\n" << ConsoleLab::join(out);
      EXPECT_FALSE(ConsoleLab::has(out, "Gateway of last resort is not set")) << r;
    }
    const ConsoleLab::Lines ping = lab.type(c.far_end, {"ping 203.0.113.1"});
    // The first echo waits out the address resolutions on the way.
    EXPECT_TRUE(ConsoleLab::has_prefix(ping, "Success rate is 100 percent (5/5)") ||
                ConsoleLab::has_prefix(ping, "Success rate is 80 percent (4/5)"))
        << c.far_end << "\n" << ConsoleLab::join(ping);

    // The backbone holds one ASBR summary, from the ABR next to the ASBR's
    // area: the far ABR passes it on into its own area only.
    const ConsoleLab::Lines db = lab.type("R1", {"show ip ospf database"});
    const auto asb = std::find(db.begin(), db.end(), "                Summary ASB Link States (Area 0)");
    ASSERT_NE(asb, db.end()) << ConsoleLab::join(db);
    const std::string near_abr = std::string(c.asbr) == "R3" ? "2.2.2.2" : "4.4.4.4";
    const std::string asbr_id = std::string(c.asbr) == "R3" ? "3.3.3.3" : "5.5.5.5";
    std::vector<std::string> entries;
    for (auto it = asb + 1; it != db.end() && !it->starts_with("      "); ++it)
      if (it->starts_with(asbr_id)) entries.push_back(*it);
    ASSERT_EQ(entries.size(), 1u) << ConsoleLab::join(db);
    EXPECT_TRUE(entries[0].starts_with(asbr_id + "         " + near_abr)) << entries[0];

    // The ASBR stops announcing: the default leaves every router, the far
    // area's included, and no summary keeps it alive.
    lab.type(c.asbr, {"configure terminal", "router ospf 1", "no default-information originate", "end"});
    lab.advance_seconds(60);
    for (const char* r : {"R1", "R2", "R3", "R4", "R5"}) {
      if (std::string(r) == c.asbr) continue;
      const ConsoleLab::Lines out = lab.type(r, {"show ip route"});
      EXPECT_TRUE(ConsoleLab::has(out, "Gateway of last resort is not set")) << r << "\n" << ConsoleLab::join(out);
      const ConsoleLab::Lines after = lab.type(r, {"show ip ospf database"});
      EXPECT_FALSE(ConsoleLab::has_prefix(after, "                Summary ASB Link States"))
          << r << "\n" << ConsoleLab::join(after);
    }
  }
}

}  // namespace
}  // namespace qmx::test
