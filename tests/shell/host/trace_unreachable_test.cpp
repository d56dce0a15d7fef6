// A trace that meets a destination unreachable ends at the router that sent
// it: a computer's tracert says what the router reported, a router's
// traceroute marks each such probe, and neither goes on to a further hop.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "../console_lab.h"

namespace qmx::test {
namespace {

using Lines = ConsoleLab::Lines;

// PC1 (192.168.1.10) and R0 (192.168.1.2, default route to R1) on R1's first
// network; R1's second network 192.168.2.0/24 holds only the server
// 192.168.2.10, which R1's outbound list keeps pings from. R1 has no route
// beyond its two networks.
struct EdgeLab : ConsoleLab {
  EdgeLab() {
    add("R1", "router-2g");
    add("R0", "router-2g");
    add("SW1", "switch-24");
    add("SW2", "switch-24");
    add("PC1", "pc");
    add("Server", "server");
    link("R1", "Gi0/0", "SW1", "Fa0/1");
    link("R0", "Gi0/0", "SW1", "Fa0/2");
    link("PC1", "Fa0", "SW1", "Fa0/3");
    link("R1", "Gi0/1", "SW2", "Fa0/1");
    link("Server", "Fa0", "SW2", "Fa0/2");
    configure("R1", {"access-list 101 deny icmp any host 192.168.2.10", "access-list 101 permit ip any any",
                     "interface g0/0", "ip address 192.168.1.1 255.255.255.0", "no shutdown", "interface g0/1",
                     "ip address 192.168.2.1 255.255.255.0", "ip access-group 101 out", "no shutdown"});
    configure("R0", {"interface g0/0", "ip address 192.168.1.2 255.255.255.0", "no shutdown", "exit",
                     "ip route 0.0.0.0 0.0.0.0 192.168.1.1"});
    host_ip("PC1", "192.168.1.10/24", "192.168.1.1");
    host_ip("Server", "192.168.2.10/24", "192.168.2.1");
    advance_seconds(5);
    (void)type("PC1", {"ping -n 1 192.168.1.1"});
    (void)type("R0", {"ping 192.168.1.1"});
    (void)type("Server", {"ping -n 1 192.168.2.1"});
  }
};

// The lines that start with a hop number.
Lines trace_hops(const Lines& out) {
  Lines hops;
  for (const std::string& line : out) {
    std::istringstream in(line);
    int hop = 0;
    if (line.starts_with("  ") && (in >> hop) && hop > 0) hops.push_back(line);
  }
  return hops;
}

TEST(TraceEndsAtUnreachable, ComputerAndRouterStopAtTheRouterThatReported) {
  struct Case {
    const char* name;
    const char* target;
    const char* pc_hop;
    const char* router_hop;
  };
  const Case cases[] = {
      {"no route", "10.9.9.9", "  2  192.168.1.1  reports: Destination net unreachable.",
       "  2 192.168.1.1 !N  !N  !N  "},
      {"nobody answers ARP", "192.168.2.99", "  2  192.168.1.1  reports: Destination host unreachable.",
       "  2  * 192.168.1.1 !H   * "},
      {"access list", "192.168.2.10", "  2  192.168.1.1  reports: Communication administratively prohibited.",
       "  2 192.168.1.1 !A  !A  !A  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      EdgeLab lab;
      const Lines out = lab.type("PC1", {std::string("tracert ") + c.target});
      EXPECT_EQ(trace_hops(out), (Lines{"  1   0 ms      0 ms      0 ms      192.168.1.1", c.pc_hop}))
          << ConsoleLab::join(out);
      EXPECT_TRUE(ConsoleLab::has(out, "Trace complete.")) << ConsoleLab::join(out);
    }
    {
      EdgeLab lab;
      const Lines out = lab.type("R0", {std::string("traceroute ") + c.target});
      EXPECT_EQ(trace_hops(out), (Lines{"  1 192.168.1.1 0 msec 0 msec 0 msec ", c.router_hop}))
          << ConsoleLab::join(out);
    }
  }
}

// A router answers for a next hop that did not answer ARP only while the
// failure is recent: a neighbour that came back and kept quiet for minutes
// is asked again as any unknown one is, not reported unreachable.
TEST(TraceEndsAtUnreachable, ANextHopBackAfterLongIsAskedAgainNotReported) {
  EdgeLab lab;
  lab.add("R2", "router-2g");
  lab.link("R2", "Gi0/0", "SW2", "Fa0/3");
  lab.configure("R2", {"interface g0/0", "ip address 192.168.2.2 255.255.255.0", "no shutdown", "exit",
                       "ip route 0.0.0.0 0.0.0.0 192.168.2.1"});
  (void)lab.type("R2", {"write memory"});
  lab.world.set_power(lab.dev("R2"), false);
  lab.advance_seconds(5);
  const Lines down = lab.type("PC1", {"ping -n 2 192.168.2.2"});
  EXPECT_TRUE(ConsoleLab::has(down, "Reply from 192.168.1.1: Destination host unreachable."))
      << ConsoleLab::join(down);

  lab.world.set_power(lab.dev("R2"), true);
  lab.advance_seconds(600);
  const Lines back = lab.type("PC1", {"ping -n 2 192.168.2.2"});
  EXPECT_FALSE(ConsoleLab::has(back, "Reply from 192.168.1.1: Destination host unreachable."))
      << ConsoleLab::join(back);
  EXPECT_TRUE(ConsoleLab::has_prefix(back, "Reply from 192.168.2.2: bytes=32")) << ConsoleLab::join(back);
}

}  // namespace
}  // namespace qmx::test
