// A prefix is installed from one source only, the one of the lowest
// distance, with every equal-cost path of that source: in a ring of four
// where R1 has two equal paths to R3's loopback, a better source takes both
// paths' place and gives both back when it goes; a worse source leaves them
// as they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../../console_lab.h"

namespace qmx::test {
namespace {

using Lines = ConsoleLab::Lines;

const std::string kPrefix = "172.16.3.1";

// R1 g0/0 - R2 g0/0 (10.0.12.0/24), R2 g0/1 - R3 g0/0 (10.0.23.0/24),
// R3 g0/1 - R4 g0/1 (10.0.34.0/24), R4 g0/0 - R1 g0/1 (10.0.14.0/24); R3's
// loopback 172.16.3.1/32 is two routers away from R1 both ways.
struct DistanceRing : ConsoleLab {
  explicit DistanceRing(const std::vector<std::string>& protocols) {
    for (const char* n : {"R1", "R2", "R3", "R4"}) add(n, "router-2g");
    link("R1", "Gi0/0", "R2", "Gi0/0");
    link("R2", "Gi0/1", "R3", "Gi0/0");
    link("R3", "Gi0/1", "R4", "Gi0/1");
    link("R4", "Gi0/0", "R1", "Gi0/1");
    const std::vector<std::vector<std::string>> ports{{"g0/0 10.0.12.1", "g0/1 10.0.14.1"},
                                                      {"g0/0 10.0.12.2", "g0/1 10.0.23.2"},
                                                      {"g0/0 10.0.23.3", "g0/1 10.0.34.3"},
                                                      {"g0/0 10.0.14.4", "g0/1 10.0.34.4"}};
    for (int k = 1; k <= 4; ++k) {
      const std::string s = std::to_string(k);
      std::vector<std::string> lines;
      for (const std::string& p : ports[static_cast<std::size_t>(k - 1)])
        lines.insert(lines.end(), {"interface " + p.substr(0, p.find(' ')),
                                   "ip address " + p.substr(p.find(' ') + 1) + " 255.255.255.0", "no shutdown"});
      if (k == 3) lines.insert(lines.end(), {"interface lo0", "ip address " + kPrefix + " 255.255.255.255"});
      for (const std::string& proto : protocols) {
        if (proto == "ospf")
          lines.insert(lines.end(), {"router ospf 1", "router-id " + s + "." + s + "." + s + "." + s,
                                     "network 10.0.0.0 0.255.255.255 area 0",
                                     "network 172.16.0.0 0.0.255.255 area 0"});
        if (proto == "eigrp") lines.insert(lines.end(), {"router eigrp 10", "network 10.0.0.0", "network 172.16.0.0"});
        if (proto == "rip")
          lines.insert(lines.end(),
                       {"router rip", "version 2", "no auto-summary", "network 10.0.0.0", "network 172.16.0.0"});
      }
      configure("R" + s, lines);
    }
    advance_seconds(60);
  }

  // R1's entries for the loopback as "<code> <distance> via <next hop>",
  // an entry's continuation lines read with its code; sorted.
  std::vector<std::string> entries(const std::string& filter = "") {
    const Lines out = type("R1", {filter.empty() ? "show ip route" : "show ip route " + filter});
    std::vector<std::string> found;
    for (std::size_t i = 0; i < out.size(); ++i) {
      const std::size_t at = out[i].find(kPrefix + " ");
      if (at == std::string::npos || out[i].starts_with(" ")) continue;
      const std::string code = out[i].substr(0, out[i].find(' '));
      found.push_back(code + path(out[i].substr(at)));
      while (i + 1 < out.size() && out[i + 1].find_first_not_of(' ') != std::string::npos &&
             out[i + 1][out[i + 1].find_first_not_of(' ')] == '[')
        found.push_back(code + path(out[++i]));
    }
    std::sort(found.begin(), found.end());
    return found;
  }

  // " <distance> via <next hop>" of an entry's line.
  static std::string path(const std::string& l) {
    const std::size_t bracket = l.find('[');
    const std::size_t slash = l.find('/', bracket);
    const std::size_t via = l.find(" via ", bracket);
    if (bracket == std::string::npos || slash == std::string::npos || via == std::string::npos)
      return " unreadable: " + l;
    const std::size_t end = l.find(',', via);
    return " " + l.substr(bracket + 1, slash - bracket - 1) + " via " +
           l.substr(via + 5, end == std::string::npos ? std::string::npos : end - via - 5);
  }
};

std::string listed(const std::vector<std::string>& v) {
  std::string out;
  for (const std::string& s : v) out += "\n  " + s;
  return out;
}

std::vector<std::string> both(const std::string& code, const std::string& ad) {
  return {code + " " + ad + " via 10.0.12.2", code + " " + ad + " via 10.0.14.4"};
}

TEST(RouteDistance, ABetterSourceTakesEveryEqualCostPathOfAWorseOneAndGivesThemBack) {
  const std::string static_line = "ip route " + kPrefix + " 255.255.255.255 10.0.14.4";
  const std::vector<std::string> eigrp{"router eigrp 10", "network 10.0.0.0", "network 172.16.0.0"};
  struct Case {
    const char* name;
    const char* protocol;             // on every router of the ring
    std::vector<std::string> alone;   // R1's paths before the other source comes
    std::vector<std::string> add;     // configured on R1, or on every router
    bool everywhere;
    std::vector<std::string> with;    // R1's paths with it
    std::vector<std::string> remove;  // configured on R1 to take it away again
    const char* hidden;               // the listing that then names no path
  };
  const std::vector<Case> cases{
      {"OSPF under EIGRP", "ospf", both("O", "110"), eigrp, true, both("D", "90"), {"no router eigrp 10"}, "ospf"},
      {"OSPF under a static route", "ospf", both("O", "110"), {static_line}, false, {"S 1 via 10.0.14.4"},
       {"no " + static_line}, "ospf"},
      {"RIP under a static route", "rip", both("R", "120"), {static_line}, false, {"S 1 via 10.0.14.4"},
       {"no " + static_line}, "rip"},
      {"EIGRP under a static route", "eigrp", both("D", "90"), {static_line}, false, {"S 1 via 10.0.14.4"},
       {"no " + static_line}, "eigrp"},
      {"RIP over a floating static route", "rip", both("R", "120"), {static_line + " 130"}, false,
       both("R", "120"), {"no " + static_line + " 130"}, "static"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DistanceRing lab({c.protocol});
    ASSERT_EQ(lab.entries(), c.alone) << listed(lab.entries());

    for (const char* r : {"R1", "R2", "R3", "R4"})
      if (c.everywhere || std::string(r) == "R1") lab.configure(r, c.add);
    lab.advance_seconds(10);
    EXPECT_EQ(lab.entries(), c.with) << listed(lab.entries());
    EXPECT_EQ(lab.entries(c.hidden), std::vector<std::string>{}) << listed(lab.entries(c.hidden));

    lab.configure("R1", c.remove);
    lab.advance_seconds(10);
    EXPECT_EQ(lab.entries(), c.alone) << listed(lab.entries());
  }
}

}  // namespace
}  // namespace qmx::test
