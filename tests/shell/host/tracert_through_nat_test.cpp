// tracert from a computer behind an address-translating router to a server
// behind the provider's router. The provider's time exceeded for the
// second hop is addressed to the translated source and quotes the probe as
// it left translated; only when the NAT router maps it back to the computer
// (address and echo identifier) does that hop show. The home router
// overloads the address it learned from the provider, an IOS router the
// address of its outside interface.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "../console_lab.h"

namespace qmx::test {
namespace {

using Lines = ConsoleLab::Lines;

enum class Edge : bool { HomeRouter, IosRouter };

// Host - Edge - ISP (203.0.113.1, 198.51.100.1) - Server 198.51.100.10.
struct BehindNat : ConsoleLab {
  std::string first_hop;

  explicit BehindNat(Edge edge) {
    add("ISP", "router-2g");
    add("Server", "server");
    link("ISP", "Gi0/1", "Server", "Fa0");
    host_ip("Server", "198.51.100.10/24", "198.51.100.1");
    Lines isp{"interface g0/0", "ip address 203.0.113.1 255.255.255.0", "no shutdown", "interface g0/1",
              "ip address 198.51.100.1 255.255.255.0", "no shutdown", "exit"};
    if (edge == Edge::HomeRouter) {
      isp.insert(isp.end(), {"ip dhcp excluded-address 203.0.113.1", "ip dhcp pool WAN",
                             "network 203.0.113.0 255.255.255.0", "default-router 203.0.113.1", "exit"});
      configure("ISP", isp);
      add("Edge", "home-router");
      add("Host", "laptop");
      link("Edge", "Internet", "ISP", "Gi0/0");
      link("Host", "Fa0", "Edge", "Ethernet1");
      advance_seconds(10);
      host_dhcp("Host");
      first_hop = "192.168.0.1";
    } else {
      configure("ISP", isp);
      add("Edge", "router-2g");
      add("Host", "pc");
      link("Edge", "Gi0/1", "ISP", "Gi0/0");
      link("Host", "Fa0", "Edge", "Gi0/0");
      configure("Edge", {"interface g0/0", "ip address 192.168.10.1 255.255.255.0", "ip nat inside", "no shutdown",
                         "interface g0/1", "ip address 203.0.113.2 255.255.255.0", "ip nat outside", "no shutdown",
                         "exit", "access-list 1 permit 192.168.10.0 0.0.0.255",
                         "ip nat inside source list 1 interface g0/1 overload",
                         "ip route 0.0.0.0 0.0.0.0 203.0.113.1"});
      host_ip("Host", "192.168.10.10/24", "192.168.10.1");
      first_hop = "192.168.10.1";
    }
    advance_seconds(10);
    // Every ARP cache on the way warm, so that no probe meets a router
    // still resolving its next hop.
    type("Host", {"ping 198.51.100.10"});
  }
};

// The hop lines of a tracert: "  2   0 ms      0 ms      0 ms      203.0.113.1".
Lines hop_lines(const Lines& out) {
  Lines hops;
  for (const std::string& line : out) {
    std::istringstream in(line);
    int hop = 0;
    if (line.starts_with("  ") && (in >> hop) && hop > 0) hops.push_back(line);
  }
  return hops;
}

std::string last_word(const std::string& line) { return line.substr(line.find_last_of(' ') + 1); }

TEST(TracertThroughNat, EveryHopShowsBehindTheHomeRouterAndAnIosRouter) {
  for (Edge edge : {Edge::HomeRouter, Edge::IosRouter}) {
    SCOPED_TRACE(edge == Edge::HomeRouter ? "home router" : "IOS router");
    BehindNat lab(edge);
    const Lines out = lab.type("Host", {"tracert 198.51.100.10"});
    const Lines hops = hop_lines(out);
    ASSERT_EQ(hops.size(), 3u) << ConsoleLab::join(out);
    const std::string want[] = {lab.first_hop, "203.0.113.1", "198.51.100.10"};
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(last_word(hops[i]), want[i]) << hops[i];
      EXPECT_EQ(hops[i].find('*'), std::string::npos) << hops[i];
    }
    EXPECT_TRUE(ConsoleLab::has(out, "Trace complete.")) << ConsoleLab::join(out);
  }
}

}  // namespace
}  // namespace qmx::test
