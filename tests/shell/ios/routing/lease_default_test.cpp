// The default route a router's lease gives it counts as a static default
// for the routing protocols: "default-information originate" under OSPF and
// "redistribute static" under EIGRP announce it while the lease lasts, again
// after a reload, and withdraw it when the lease ends, by the uplink going
// down or by the interface leaving DHCP.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../console_lab.h"
#include "sim/services/dhcp/dhcp_client.h"

namespace qmx::test {
namespace {

using Lines = ConsoleLab::Lines;

// ISP serves 10.30.0.0/24 by DHCP, its router being 10.30.0.1; R2 takes
// its uplink g0/0 by DHCP and runs the protocol with R3 on 10.0.23.0/24.
struct LeaseLab : ConsoleLab {
  explicit LeaseLab(const std::vector<std::string>& r2_protocol, const std::vector<std::string>& r3_protocol) {
    add("ISP", "router-2g");
    add("R2", "router-2g");
    add("R3", "router-2g");
    link("ISP", "Gi0/0", "R2", "Gi0/0");
    link("R2", "Gi0/1", "R3", "Gi0/0");
    configure("ISP", {"interface g0/0", "ip address 10.30.0.1 255.255.255.0", "no shutdown", "exit",
                      "ip dhcp excluded-address 10.30.0.1 10.30.0.9", "ip dhcp pool UPLINK",
                      "network 10.30.0.0 255.255.255.0", "default-router 10.30.0.1"});
    std::vector<std::string> r2{"interface g0/0", "ip address dhcp", "no shutdown", "interface g0/1",
                                "ip address 10.0.23.2 255.255.255.0", "no shutdown"};
    r2.insert(r2.end(), r2_protocol.begin(), r2_protocol.end());
    configure("R2", r2);
    std::vector<std::string> r3{"interface g0/0", "ip address 10.0.23.3 255.255.255.0", "no shutdown"};
    r3.insert(r3.end(), r3_protocol.begin(), r3_protocol.end());
    configure("R3", r3);
  }

  // R3's default route line, "" without one.
  std::string r3_default() {
    for (const std::string& l : type("R3", {"show ip route"}))
      if (l.find(" 0.0.0.0/0 ") != std::string::npos) return l;
    return "";
  }
};

TEST(LeaseDefault, TheRoutingProtocolsAnnounceTheLeasedDefaultWhileTheLeaseLasts) {
  struct Case {
    const char* name;
    std::vector<std::string> r2;
    std::vector<std::string> r3;
    const char* announced;  // how R3's default line begins
  };
  const std::vector<Case> cases{
      {"OSPF default-information originate",
       {"router ospf 1", "router-id 2.2.2.2", "network 10.0.23.0 0.0.0.255 area 0", "default-information originate"},
       {"router ospf 1", "router-id 3.3.3.3", "network 10.0.23.0 0.0.0.255 area 0"},
       "O*E2  0.0.0.0/0 [110/1] via 10.0.23.2, "},
      {"EIGRP redistribute static",
       {"router eigrp 10", "network 10.0.23.0 0.0.0.255", "redistribute static"},
       {"router eigrp 10", "network 10.0.23.0 0.0.0.255"},
       "D*EX  0.0.0.0/0 [170/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LeaseLab lab(c.r2, c.r3);
    lab.advance_seconds(60);
    ASSERT_EQ(dhcp_client_state(lab.world, lab.dev("R2")), DhcpState::Bound);
    EXPECT_TRUE(ConsoleLab::has_prefix(lab.type("R2", {"show ip route"}), "S*    0.0.0.0/0 [254/0] via 10.30.0.1"));
    EXPECT_TRUE(lab.r3_default().starts_with(c.announced)) << lab.r3_default();

    // The uplink going down ends the lease; coming back, R2 leases again.
    lab.configure("ISP", {"interface g0/0", "shutdown"});
    lab.advance_seconds(5);
    EXPECT_EQ(lab.r3_default(), "");
    lab.configure("ISP", {"interface g0/0", "no shutdown"});
    lab.advance_seconds(30);
    EXPECT_TRUE(lab.r3_default().starts_with(c.announced)) << lab.r3_default();

    const Lines reload = lab.type("R2", {"write memory", "reload", ""});
    ASSERT_TRUE(ConsoleLab::has(reload, "Press RETURN to get started!")) << ConsoleLab::join(reload);
    lab.advance_seconds(90);
    ASSERT_EQ(dhcp_client_state(lab.world, lab.dev("R2")), DhcpState::Bound);
    EXPECT_TRUE(lab.r3_default().starts_with(c.announced)) << lab.r3_default();

    lab.type("R2", {""});
    lab.configure("R2", {"interface g0/0", "no ip address dhcp"});
    lab.advance_seconds(5);
    EXPECT_EQ(lab.r3_default(), "");
  }
}

}  // namespace
}  // namespace qmx::test
