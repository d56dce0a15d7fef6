// An OSPFv3 domain of three areas in a line, R3 (area 1) - R2 (ABR 1/0) -
// R4 (ABR 0/2) - R5 (area 2), with an ASBR at one end that announces its
// static default towards an ISP router. Whichever non-backbone area the
// ASBR sits in, every other router learns the external default, the far
// area's router included, and the far end reaches the ISP.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../../console_lab.h"
#include "pdu/addr.h"

namespace qmx::test {
namespace {

struct AreaRouter6 {
  const char* name;
  std::vector<std::string> config;  // after "configure terminal"
};

// `asbr` is "R3" or "R5": the end router that holds the ISP link and
// `default-information originate`.
struct LineOfAreas6 : ConsoleLab {
  explicit LineOfAreas6(const std::string& asbr) {
    for (const char* n : {"R2", "R3", "R4", "R5", "ISP"}) add(n, "router-2g");
    link("R3", "Gi0/0", "R2", "Gi0/1");
    link("R2", "Gi0/0", "R4", "Gi0/0");
    link("R4", "Gi0/1", "R5", "Gi0/0");
    link(asbr, "Gi0/1", "ISP", "Gi0/0");
    const std::vector<AreaRouter6> hops{
        {"R2",
         {"ipv6 router ospf 1", "router-id 2.2.2.2", "interface g0/0", "ipv6 address 2001:db8:24::2/64",
          "ipv6 ospf 1 area 0", "no shutdown", "interface g0/1", "ipv6 address 2001:db8:23::2/64",
          "ipv6 ospf 1 area 1", "no shutdown"}},
        {"R3",
         {"ipv6 router ospf 1", "router-id 3.3.3.3", "interface g0/0", "ipv6 address 2001:db8:23::3/64",
          "ipv6 ospf 1 area 1", "no shutdown", "interface loopback 0", "ipv6 address 2001:db8:3::3/64",
          "ipv6 ospf 1 area 1"}},
        {"R4",
         {"ipv6 router ospf 1", "router-id 4.4.4.4", "interface g0/0", "ipv6 address 2001:db8:24::4/64",
          "ipv6 ospf 1 area 0", "no shutdown", "interface g0/1", "ipv6 address 2001:db8:45::4/64",
          "ipv6 ospf 1 area 2", "no shutdown"}},
        {"R5",
         {"ipv6 router ospf 1", "router-id 5.5.5.5", "interface g0/0", "ipv6 address 2001:db8:45::5/64",
          "ipv6 ospf 1 area 2", "no shutdown", "interface loopback 0", "ipv6 address 2001:db8:5::5/64",
          "ipv6 ospf 1 area 2"}},
        {"ISP",
         {"interface g0/0", "ipv6 address 2001:db8:99::2/64", "no shutdown", "interface loopback 0",
          "ipv6 address 3fff:f::1/64", "exit", "ipv6 route 2001:db8::/32 2001:db8:99::1"}},
    };
    for (const AreaRouter6& h : hops) {
      std::vector<std::string> lines{"ipv6 unicast-routing"};
      lines.insert(lines.end(), h.config.begin(), h.config.end());
      if (h.name == asbr) {
        lines.insert(lines.end(), {"interface g0/1", "ipv6 address 2001:db8:99::1/64", "no shutdown", "exit",
                                   "ipv6 route ::/0 2001:db8:99::2", "ipv6 router ospf 1",
                                   "default-information originate"});
      }
      configure(h.name, lines);
    }
    advance_seconds(120);
  }
};

// The rows of one section of show ipv6 ospf database as (ADV Router, Link
// ID) pairs.
std::vector<std::pair<std::string, std::string>> database_section(const ConsoleLab::Lines& db,
                                                                  const std::string& title) {
  std::vector<std::pair<std::string, std::string>> rows;
  const auto at = std::find(db.begin(), db.end(), "                " + title);
  if (at == db.end()) return rows;
  const auto trim = [](std::string s) { return s.substr(0, s.find(' ')); };
  for (auto it = at + 3; it != db.end() && !it->empty(); ++it)
    if (it->size() > 37) rows.emplace_back(trim(it->substr(0, 16)), trim(it->substr(37)));
  return rows;
}

std::string router_id_number(const char* dotted) { return std::to_string(Ipv4Addr::parse(dotted)->value); }

TEST(Ospf6ExternalAcrossAreas, AnAsbrInEitherEndAreaServesEveryArea) {
  struct Case {
    const char* asbr;
    const char* asbr_id;
    const char* far_end;
    const char* near_abr;  // the ABR next to the ASBR's area
    const char* far_abr;
    uint32_t far_area;
  };
  for (const Case& c : {Case{"R3", "3.3.3.3", "R5", "2.2.2.2", "4.4.4.4", 2},
                        Case{"R5", "5.5.5.5", "R3", "4.4.4.4", "2.2.2.2", 1}}) {
    SCOPED_TRACE(std::string("ASBR ") + c.asbr);
    LineOfAreas6 lab(c.asbr);
    for (const char* r : {"R2", "R3", "R4", "R5"}) {
      if (std::string(r) == c.asbr) continue;
      const ConsoleLab::Lines out = lab.type(r, {"show ipv6 route"});
      EXPECT_TRUE(ConsoleLab::has(out, "OE2 ::/0 [110/1]")) << r << "\n" << ConsoleLab::join(out);
    }
    const ConsoleLab::Lines ping = lab.type(c.far_end, {"ping 3fff:f::1"});
    // The first echo waits out the neighbour discoveries on the way.
    EXPECT_TRUE(ConsoleLab::has_prefix(ping, "Success rate is 100 percent (5/5)") ||
                ConsoleLab::has_prefix(ping, "Success rate is 80 percent (4/5)"))
        << c.far_end << "\n"
        << ConsoleLab::join(ping);

    // The backbone holds one announcement of the ASBR, from the ABR next to
    // its area; the far ABR passes it on into its own area only.
    const std::string asbr = router_id_number(c.asbr_id);
    const auto announcing = [&](const ConsoleLab::Lines& db, uint32_t area) {
      std::vector<std::string> from;
      for (const auto& [adv, id] :
           database_section(db, "Inter Area Router Link States (Area " + std::to_string(area) + ")"))
        if (id == asbr) from.push_back(adv);
      return from;
    };
    const ConsoleLab::Lines backbone = lab.type("R2", {"show ipv6 ospf database"});
    EXPECT_EQ(announcing(backbone, 0), std::vector<std::string>{c.near_abr}) << ConsoleLab::join(backbone);
    const ConsoleLab::Lines far = lab.type(c.far_end, {"show ipv6 ospf database"});
    EXPECT_EQ(announcing(far, c.far_area), std::vector<std::string>{c.far_abr}) << ConsoleLab::join(far);

    // The ASBR stops announcing: the default leaves every router, the far
    // area's included, and no announcement of the ASBR keeps it alive.
    lab.type(c.asbr, {"configure terminal", "ipv6 router ospf 1", "no default-information originate", "end"});
    lab.advance_seconds(60);
    for (const char* r : {"R2", "R3", "R4", "R5"}) {
      if (std::string(r) == c.asbr) continue;
      const ConsoleLab::Lines out = lab.type(r, {"show ipv6 route"});
      EXPECT_FALSE(ConsoleLab::has(out, "OE2 ::/0 [110/1]")) << r << "\n" << ConsoleLab::join(out);
      const ConsoleLab::Lines after = lab.type(r, {"show ipv6 ospf database"});
      EXPECT_FALSE(ConsoleLab::has_prefix(after, "                Inter Area Router Link States"))
          << r << "\n"
          << ConsoleLab::join(after);
    }
  }
}

}  // namespace
}  // namespace qmx::test
