// Which paths OSPF installs, as the route listings show them: over a
// serial link (cost 50) and an Ethernet (cost 100) in parallel the route
// takes the serial link's cost, next hop and interface, and the Ethernet's
// the moment the serial link goes (OSPF and OSPFv3); a square of equal
// costs gives two paths, listed as one entry with a continuation line, and
// traffic goes on when either path fails; and an area range shorter than
// its class is listed without a classful heading, from column six as the
// default route is, at the far router and as the ABR's summary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../console_lab.h"

namespace qmx::test {
namespace {

using Lines = ConsoleLab::Lines;

enum class PathFamily { V4, V6 };

// The line of `lines` after the first that starts with `start`; "" when none.
std::string line_after(const Lines& lines, const std::string& start) {
  for (std::size_t i = 0; i + 1 < lines.size(); ++i)
    if (lines[i].starts_with(start)) return lines[i + 1];
  return "";
}

const std::string* line_starting(const Lines& lines, const std::string& start) {
  for (const std::string& l : lines)
    if (l.starts_with(start)) return &l;
  return nullptr;
}

std::string success(const Lines& out) {
  for (const std::string& l : out)
    if (l.starts_with("Success rate is")) return l;
  return "(no result)";
}

bool answered(const std::string& rate) {
  return rate.starts_with("Success rate is 100 percent") || rate.starts_with("Success rate is 80 percent");
}

// R1 and R2 joined by a serial link (10.0.12.0/30, cost 50) and an
// Ethernet (10.0.21.0/24, cost 100); R2's loopback 192.168.2.1 or
// 2001:db8:ff::2.
struct ParallelLab : ConsoleLab {
  PathFamily proto;

  explicit ParallelLab(PathFamily p) : proto(p) {
    add("R1", "router-2g-serial");
    add("R2", "router-2g-serial");
    link("R1", "Serial0/0/0", "R2", "Serial0/0/0");  // R1 is the DCE end
    link("R1", "Gi0/0", "R2", "Gi0/0");
    for (int k : {1, 2}) {
      const std::string s = std::to_string(k);
      std::vector<std::string> lines;
      if (p == PathFamily::V4) {
        lines = {"router ospf 1", "router-id " + s + "." + s + "." + s + "." + s,
                 "network 0.0.0.0 255.255.255.255 area 0", "interface lo0",
                 "ip address 192.168." + s + ".1 255.255.255.255", "interface s0/0/0",
                 "ip address 10.0.12." + s + " 255.255.255.252", "ip ospf cost 50", "no shutdown",
                 "interface g0/0", "ip address 10.0.21." + s + " 255.255.255.0", "ip ospf cost 100",
                 "no shutdown"};
      } else {
        lines = {"ipv6 unicast-routing", "ipv6 router ospf 1", "router-id " + s + "." + s + "." + s + "." + s,
                 "interface lo0", "ipv6 address 2001:db8:ff::" + s + "/128", "ipv6 ospf 1 area 0",
                 "interface s0/0/0", "ipv6 address 2001:db8:12::" + s + "/64", "ipv6 ospf 1 area 0",
                 "ipv6 ospf cost 50", "no shutdown", "interface g0/0", "ipv6 address 2001:db8:21::" + s + "/64",
                 "ipv6 ospf 1 area 0", "ipv6 ospf cost 100", "no shutdown"};
      }
      if (k == 1) lines.insert(lines.begin() + static_cast<long>(lines.size()) - 5, "clock rate 64000");
      configure("R" + s, lines);
    }
  }

  // R1's route to R2's loopback as "<cost bracket> <next hop>, <interface>"
  // (the age left out); "" without one.
  std::string route() {
    if (proto == PathFamily::V4) {
      const Lines out = type("R1", {"show ip route"});
      const std::string* l = line_starting(out, "O        192.168.2.1 ");
      if (!l) return "(no route)\n" + join(out);
      const std::string body = l->substr(std::string("O        192.168.2.1 ").size());
      const std::size_t age = body.find(", ");
      const std::size_t iface = body.rfind(", ");
      return body.substr(0, age) + body.substr(iface);
    }
    const Lines out = type("R1", {"show ipv6 route"});
    const std::string* l = line_starting(out, "O   2001:DB8:FF::2/128 ");
    if (!l) return "(no route)\n" + join(out);
    const std::string via = line_after(out, *l);
    return l->substr(l->rfind(' ') + 1) + " " + via.substr(via.rfind(", ") + 2);
  }
};

TEST(OspfPaths, ParallelSerialAndEthernetTakeTheSerialLinksNextHopThenTheEthernetsAtOnce) {
  for (const PathFamily p : {PathFamily::V4, PathFamily::V6}) {
    SCOPED_TRACE(p == PathFamily::V4 ? "OSPF" : "OSPFv3");
    ParallelLab lab(p);
    lab.advance_seconds(60);
    // An OSPFv3 loopback prefix costs nothing on top of the path.
    EXPECT_EQ(lab.route(), p == PathFamily::V4 ? "[110/51] via 10.0.12.2, Serial0/0/0" : "[110/50] Serial0/0/0");

    lab.type("R2", {"configure terminal", "interface s0/0/0", "shutdown", "end"});
    lab.advance_seconds(1);
    EXPECT_EQ(lab.route(),
              p == PathFamily::V4 ? "[110/101] via 10.0.21.2, GigabitEthernet0/0" : "[110/100] GigabitEthernet0/0");
  }
}

// R1..R4 in a square: R1-R2 (10.0.12.0/24) and R1-R3 (10.0.13.0/24) on R1's
// Gi0/0 and Gi0/1, R2-R4 (10.0.24.0/24) and R3-R4 (10.0.34.0/24) on R4's
// Gi0/0 and Gi0/1. Every link costs 1, so R4's loopback 192.168.4.1 is 3
// away from R1 both ways.
struct SquareLab : ConsoleLab {
  SquareLab() {
    for (const char* n : {"R1", "R2", "R3", "R4"}) add(n, "router-2g");
    link("R1", "Gi0/0", "R2", "Gi0/0");
    link("R1", "Gi0/1", "R3", "Gi0/0");
    link("R2", "Gi0/1", "R4", "Gi0/0");
    link("R3", "Gi0/1", "R4", "Gi0/1");
    struct Side {
      const char* port;
      const char* net;
    };
    const std::vector<std::vector<Side>> sides{
        {{"g0/0", "12"}, {"g0/1", "13"}}, {{"g0/0", "12"}, {"g0/1", "24"}},
        {{"g0/0", "13"}, {"g0/1", "34"}}, {{"g0/0", "24"}, {"g0/1", "34"}}};
    for (int k = 1; k <= 4; ++k) {
      const std::string s = std::to_string(k);
      std::vector<std::string> lines{"router ospf 1", "router-id " + s + "." + s + "." + s + "." + s,
                                     "network 0.0.0.0 255.255.255.255 area 0", "interface lo0",
                                     "ip address 192.168." + s + ".1 255.255.255.255"};
      for (const Side& side : sides[k - 1])
        lines.insert(lines.end(), {std::string("interface ") + side.port,
                                   "ip address 10.0." + std::string(side.net) + "." + s + " 255.255.255.0",
                                   "no shutdown"});
      configure("R" + s, lines);
    }
    advance_seconds(60);
  }

  void expect_both_paths() {
    const Lines out = type("R1", {"show ip route"});
    const std::string first = "O        192.168.4.1 [110/3] via 10.0.12.2, ";
    const std::string* l = line_starting(out, first);
    ASSERT_TRUE(l) << join(out);
    EXPECT_TRUE(l->ends_with(", GigabitEthernet0/0")) << *l;
    const std::string second = line_after(out, *l);
    EXPECT_TRUE(second.starts_with(std::string(21, ' ') + "[110/3] via 10.0.13.3, ")) << join(out);
    EXPECT_TRUE(second.ends_with(", GigabitEthernet0/1")) << second;

    EXPECT_EQ(type("R1", {"show ip route 192.168.4.1"}),
              (Lines{"Routing entry for 192.168.4.1/32", "  Known via \"ospf\", distance 110, metric 3",
                     "  Routing Descriptor Blocks:", "    10.0.12.2, via GigabitEthernet0/0",
                     "  * 10.0.13.3, via GigabitEthernet0/1", ""}));
  }
};

TEST(OspfPaths, ASquareInstallsBothEqualCostPathsAndPingsGoOnWhenEitherFails) {
  SquareLab lab;
  lab.expect_both_paths();
  EXPECT_TRUE(answered(success(lab.type("R1", {"ping 192.168.4.1"}))));

  struct Failure {
    const char* router;
    const char* port;
    const char* left;  // the path that stays, as R1 lists it
  };
  for (const Failure f : {Failure{"R2", "g0/1", "[110/3] via 10.0.13.3, "},
                          Failure{"R3", "g0/1", "[110/3] via 10.0.12.2, "}}) {
    SCOPED_TRACE(std::string(f.router) + " " + f.port + " down");
    lab.type(f.router, {"configure terminal", std::string("interface ") + f.port, "shutdown", "end"});
    lab.advance_seconds(2);
    const Lines routes = lab.type("R1", {"show ip route"});
    const std::string* l = line_starting(routes, "O        192.168.4.1 ");
    ASSERT_TRUE(l) << ConsoleLab::join(routes);
    EXPECT_TRUE(l->starts_with(std::string("O        192.168.4.1 ") + f.left)) << *l;
    EXPECT_FALSE(line_after(routes, *l).starts_with(std::string(21, ' ') + "[110/3]")) << ConsoleLab::join(routes);
    const std::string rate = success(lab.type("R1", {"ping 192.168.4.1"}));
    EXPECT_TRUE(answered(rate)) << rate;

    lab.type(f.router, {"configure terminal", std::string("interface ") + f.port, "no shutdown", "end"});
    lab.advance_seconds(60);
    lab.expect_both_paths();
  }
}

TEST(OspfPaths, AnAreaRangeShorterThanItsClassIsListedFromColumnSixWithoutAHeading) {
  ConsoleLab lab;
  lab.add("R1", "router-2g");
  lab.add("R2", "router-2g");
  lab.link("R1", "Gi0/0", "R2", "Gi0/0");
  lab.configure("R1", {"router ospf 1", "router-id 1.1.1.1", "network 10.0.12.0 0.0.0.255 area 0",
                       "interface g0/0", "ip address 10.0.12.1 255.255.255.0", "no shutdown"});
  lab.configure("R2", {"router ospf 1", "router-id 2.2.2.2", "network 10.0.12.0 0.0.0.255 area 0",
                       "network 192.168.0.0 0.0.255.255 area 1", "area 1 range 192.168.0.0 255.255.0.0",
                       "interface lo0", "ip address 192.168.1.1 255.255.255.0", "interface lo1",
                       "ip address 192.168.2.1 255.255.255.0", "interface g0/0",
                       "ip address 10.0.12.2 255.255.255.0", "no shutdown"});
  lab.advance_seconds(60);
  const Lines out = lab.type("R1", {"show ip route"});
  const std::string* l = line_starting(out, "O IA  192.168.0.0/16 [110/2] via 10.0.12.2, ");
  ASSERT_TRUE(l) << ConsoleLab::join(out);
  EXPECT_TRUE(l->ends_with(", GigabitEthernet0/0")) << *l;
  EXPECT_FALSE(ConsoleLab::has_prefix(out, "      192.168.0.0/")) << ConsoleLab::join(out);

  const Lines abr = lab.type("R2", {"show ip route"});
  const std::string* summary = line_starting(abr, "O     192.168.0.0/16 is a summary, ");
  ASSERT_TRUE(summary) << ConsoleLab::join(abr);
  EXPECT_TRUE(summary->ends_with(", Null0")) << *summary;
}

}  // namespace
}  // namespace qmx
