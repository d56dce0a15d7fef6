// NAT and the access lists of the outside interface, in the order a router
// applies them: inside to outside it translates first, so the outbound list
// sees the inside global source; outside to inside the inbound list sees
// the global destination before it is translated back. The router's own
// traffic never meets its outbound list, also when it leaves from the
// address the inside hosts are overloaded on, and a refused inside host
// hears so quoting its packet as it sent it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../console_lab.h"

namespace qmx::test {
namespace {

using Lines = ConsoleLab::Lines;

// PC1 192.168.10.10 and PC2 192.168.10.11 on a switch behind R1 (inside
// Gi0/0 192.168.10.1; outside Gi0/1 203.0.113.2, overloaded); ISP at
// 203.0.113.1.
struct PatEdge : ConsoleLab {
  PatEdge() {
    add("SW", "switch-24");
    add("PC1", "pc");
    add("PC2", "pc");
    add("R1", "router-2g");
    add("ISP", "router-2g");
    link("PC1", "Fa0", "SW", "Fa0/1");
    link("PC2", "Fa0", "SW", "Fa0/2");
    link("R1", "Gi0/0", "SW", "Fa0/24");
    link("R1", "Gi0/1", "ISP", "Gi0/0");
    host_ip("PC1", "192.168.10.10/24", "192.168.10.1");
    host_ip("PC2", "192.168.10.11/24", "192.168.10.1");
    configure("ISP", {"interface g0/0", "ip address 203.0.113.1 255.255.255.0", "no shutdown"});
    configure("R1", {"interface g0/0", "ip address 192.168.10.1 255.255.255.0", "ip nat inside", "no shutdown",
                     "interface g0/1", "ip address 203.0.113.2 255.255.255.0", "ip nat outside", "no shutdown",
                     "exit", "access-list 1 permit 192.168.10.0 0.0.0.255",
                     "ip nat inside source list 1 interface g0/1 overload"});
    advance_seconds(5);
    // R1 and the ISP learn each other before the lists are bound.
    type("R1", {"ping 203.0.113.1"});
  }

  // The line of `show access-lists` that holds `entry`, empty without one.
  std::string list_line(std::string_view entry) {
    for (const std::string& line : type("R1", {"show access-lists"}))
      if (line.find(entry) != std::string::npos) return line;
    return {};
  }
};

TEST(NatAclOrder, TheOutsideListsSeeTheGlobalAddress) {
  struct Case {
    const char* what;
    Lines config;           // typed in R1's global configuration
    const char* entry;      // the list line whose matches are counted
    const char* matches;    // its hit count after both PCs pinged 4 times
    const char* pc1;        // a line each PC's ping prints
    const char* pc2;
    bool router_pings;  // R1's own ping from the overloaded address passes, uncounted
  };
  const char* kReply = "Reply from 203.0.113.1: bytes=32";
  const char* kRefused = "Reply from 192.168.10.1: Destination host unreachable.";
  const Case cases[] = {
      {"outbound list denying an inside address",
       {"access-list 101 deny ip host 192.168.10.11 any", "access-list 101 permit ip any any", "interface g0/1",
        "ip access-group 101 out"},
       "permit ip any any", " (8 matches)", kReply, kReply, true},
      {"outbound list denying the global address",
       {"access-list 101 deny ip host 203.0.113.2 any", "access-list 101 permit ip any any", "interface g0/1",
        "ip access-group 101 out"},
       "deny ip host 203.0.113.2 any", " (8 matches)", kRefused, kRefused, true},
      {"inbound list permitting the global address",
       {"access-list 102 permit icmp any host 203.0.113.2", "interface g0/1", "ip access-group 102 in"},
       "permit icmp any host 203.0.113.2", " (8 matches)", kReply, kReply, false},
      {"inbound list permitting one inside address",
       {"access-list 102 permit icmp any host 192.168.10.10", "interface g0/1", "ip access-group 102 in"},
       "permit icmp any host 192.168.10.10", "", "Request timed out.", "Request timed out.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PatEdge lab;
    lab.configure("R1", c.config);
    const Lines one = lab.type("PC1", {"ping 203.0.113.1"});
    const Lines two = lab.type("PC2", {"ping 203.0.113.1"});
    EXPECT_TRUE(ConsoleLab::has_prefix(one, c.pc1)) << ConsoleLab::join(one);
    EXPECT_TRUE(ConsoleLab::has_prefix(two, c.pc2)) << ConsoleLab::join(two);
    if (c.router_pings) {
      const Lines own = lab.type("R1", {"ping 203.0.113.1"});
      EXPECT_TRUE(ConsoleLab::has_prefix(own, "Success rate is 100 percent")) << ConsoleLab::join(own);
    }
    const std::string line = lab.list_line(c.entry);
    ASSERT_FALSE(line.empty()) << c.entry;
    EXPECT_TRUE(line.ends_with(std::string(c.entry) + c.matches)) << line;
  }
}

}  // namespace
}  // namespace qmx::test
