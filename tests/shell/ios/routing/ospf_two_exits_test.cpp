// Two exits of equal external metric, for OSPF and for OSPFv3: a chain
// ISP-A - A - X - Y - B - ISP-B in area 0, where A and B each announce
// their static default with default-information originate. Each router in
// between takes the default to the exit nearer to it, so traffic for the
// second ISP's networks leaves through the second ISP; once B stops
// announcing, everyone goes out through A.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../console_lab.h"

namespace qmx::test {
namespace {

enum class ExitFamily { V4, V6 };

// Every router of the chain has its side towards A on Gi0/0 and its side
// towards B on Gi0/1. The links are numbered 1 (A-X), 2 (X-Y) and 3 (Y-B).
struct TwoExits : ConsoleLab {
  ExitFamily proto;

  explicit TwoExits(ExitFamily p) : proto(p) {
    for (const char* n : {"ISPA", "A", "X", "Y", "B", "ISPB"}) add(n, "router-2g");
    link("ISPA", "Gi0/0", "A", "Gi0/0");
    link("A", "Gi0/1", "X", "Gi0/0");
    link("X", "Gi0/1", "Y", "Gi0/0");
    link("Y", "Gi0/1", "B", "Gi0/0");
    link("B", "Gi0/1", "ISPB", "Gi0/0");
    const bool v4 = p == ExitFamily::V4;
    // A chain router's interface on link k as its left (1) or right (2) end.
    const auto iface = [&](const std::string& name, int k, int end) -> std::vector<std::string> {
      const std::string n = std::to_string(k), e = std::to_string(end);
      if (v4)
        return {"interface " + name, "ip address 10.0." + n + "." + e + " 255.255.255.0", "no shutdown"};
      return {"interface " + name, "ipv6 address 2001:db8:" + n + "::" + e + "/64", "ipv6 ospf 1 area 0",
              "no shutdown"};
    };
    struct Router {
      const char* name;
      const char* id;
      int left_link;   // on Gi0/0, 0 for none
      int right_link;  // on Gi0/1
    };
    for (const Router& r : {Router{"A", "1.1.1.1", 0, 1}, Router{"X", "4.4.4.4", 1, 2},
                            Router{"Y", "6.6.6.6", 2, 3}, Router{"B", "9.9.9.9", 3, 0}}) {
      std::vector<std::string> lines;
      if (!v4) lines.push_back("ipv6 unicast-routing");
      const std::vector<std::string> process =
          v4 ? std::vector<std::string>{"router ospf 1", std::string("router-id ") + r.id,
                                        "network 10.0.0.0 0.255.255.255 area 0"}
             : std::vector<std::string>{"ipv6 router ospf 1", std::string("router-id ") + r.id};
      lines.insert(lines.end(), process.begin(), process.end());
      if (r.left_link) {
        const auto more = iface("g0/0", r.left_link, 2);
        lines.insert(lines.end(), more.begin(), more.end());
      }
      if (r.right_link) {
        const auto more = iface("g0/1", r.right_link, 1);
        lines.insert(lines.end(), more.begin(), more.end());
      }
      // An exit: its ISP link on the free port, a static default to the ISP
      // and the announcement.
      if (!r.left_link || !r.right_link) {
        const std::string port = r.left_link ? "g0/1" : "g0/0";
        const std::string isp = r.left_link ? "b" : "a";
        if (v4) {
          const std::string net = r.left_link ? "198.51.100.4" : "198.51.100.0";
          const std::string own = r.left_link ? "198.51.100.5" : "198.51.100.1";
          const std::string far = r.left_link ? "198.51.100.6" : "198.51.100.2";
          lines.insert(lines.end(),
                       {"interface " + port, "ip address " + own + " 255.255.255.252", "no shutdown", "exit",
                        "ip route 0.0.0.0 0.0.0.0 " + far, "router ospf 1", "default-information originate"});
        } else {
          lines.insert(lines.end(), {"interface " + port, "ipv6 address 2001:db8:" + isp + "::1/64",
                                     "no shutdown", "exit", "ipv6 route ::/0 2001:db8:" + isp + "::2",
                                     "ipv6 router ospf 1", "default-information originate"});
        }
      }
      configure(r.name, lines);
    }
    // Each ISP: its own network on a loopback and the lab's networks back
    // through its customer.
    for (const char* isp : {"ISPA", "ISPB"}) {
      const bool b = std::string(isp) == "ISPB";
      std::vector<std::string> lines{"interface g0/0"};
      if (v4) {
        lines.insert(
            lines.end(),
            {std::string("ip address ") + (b ? "198.51.100.6" : "198.51.100.2") + " 255.255.255.252",
             "no shutdown", "interface loopback 0",
             std::string("ip address ") + (b ? "203.0.113.1" : "192.0.2.1") + " 255.255.255.0", "exit",
             std::string("ip route 10.0.0.0 255.0.0.0 ") + (b ? "198.51.100.5" : "198.51.100.1")});
      } else {
        const std::string s = b ? "b" : "a";
        lines.insert(lines.begin(), "ipv6 unicast-routing");
        lines.insert(lines.end(), {"ipv6 address 2001:db8:" + s + "::2/64", "no shutdown",
                                   "interface loopback 0", "ipv6 address 3fff:" + s + "::1/64", "exit",
                                   "ipv6 route 2001:db8::/32 2001:db8:" + s + "::1"});
      }
      configure(isp, lines);
    }
    advance_seconds(120);
  }

  std::string isp_network(bool b) const {
    if (proto == ExitFamily::V4) return b ? "203.0.113.1" : "192.0.2.1";
    return b ? "3fff:b::1" : "3fff:a::1";
  }

  // The interface the router's default leaves through, "" without one.
  std::string default_port(const std::string& router) {
    const Lines out = type(router, {proto == ExitFamily::V4 ? "show ip route" : "show ipv6 route"});
    for (std::size_t i = 0; i < out.size(); ++i) {
      std::string route;
      if (proto == ExitFamily::V4 && out[i].starts_with("O*E2  0.0.0.0/0 [110/1] via ")) route = out[i];
      if (proto == ExitFamily::V6 && out[i] == "OE2 ::/0 [110/1]" && i + 1 < out.size()) route = out[i + 1];
      if (route.empty()) continue;
      return route.substr(route.rfind(", ") + 2);
    }
    return "";
  }

  bool pings(const std::string& from, const std::string& to) {
    const Lines out = type(from, {"ping " + to});
    // The first echo waits out the address resolutions on the way.
    return has_prefix(out, "Success rate is 100 percent (5/5)") ||
           has_prefix(out, "Success rate is 80 percent (4/5)");
  }
};

TEST(OspfTwoExits, EachRouterTakesTheDefaultToItsNearerExitUntilOneStopsAnnouncing) {
  for (const ExitFamily p : {ExitFamily::V4, ExitFamily::V6}) {
    SCOPED_TRACE(p == ExitFamily::V4 ? "OSPF" : "OSPFv3");
    TwoExits lab(p);
    EXPECT_EQ(lab.default_port("X"), "GigabitEthernet0/0");
    EXPECT_EQ(lab.default_port("Y"), "GigabitEthernet0/1");
    // An exit keeps to its own static default.
    EXPECT_EQ(lab.default_port("A"), "");
    EXPECT_EQ(lab.default_port("B"), "");
    EXPECT_TRUE(lab.pings("Y", lab.isp_network(true)));
    EXPECT_TRUE(lab.pings("X", lab.isp_network(false)));

    // A dearer link towards A puts X as far from A as from B: at that tie
    // the exit found first, A's, stays.
    lab.type("X", {"configure terminal", "interface g0/0",
                   p == ExitFamily::V4 ? "ip ospf cost 2" : "ipv6 ospf cost 2", "end"});
    lab.advance_seconds(10);
    EXPECT_EQ(lab.default_port("X"), "GigabitEthernet0/0");
    EXPECT_EQ(lab.default_port("Y"), "GigabitEthernet0/1");

    lab.type("B", {"configure terminal", p == ExitFamily::V4 ? "router ospf 1" : "ipv6 router ospf 1",
                   "no default-information originate", "end"});
    lab.advance_seconds(60);
    for (const char* r : {"X", "Y"}) EXPECT_EQ(lab.default_port(r), "GigabitEthernet0/0") << r;
    EXPECT_TRUE(lab.pings("Y", lab.isp_network(false)));
  }
}

}  // namespace
}  // namespace qmx::test
