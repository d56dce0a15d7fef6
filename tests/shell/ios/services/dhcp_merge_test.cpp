// "ip address dhcp" that comes back by a configuration merge (a file read
// from a TFTP server into the running configuration, the startup
// configuration copied onto it) starts the DHCP client once the merge is
// in, as the typed command does; a merge that names DHCP for an interface
// already bound leaves its lease alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../console_lab.h"

namespace qmx::test {
namespace {

using Lines = ConsoleLab::Lines;

// R0 serves 192.168.10.0/24 from .10 on; Server0 (192.168.10.5) keeps TFTP
// files; R1's g0/0 is on DHCP and bound, its configuration saved to NVRAM
// and backed up to the server as R1-confg.
struct MergeLab : ConsoleLab {
  MergeLab() {
    add("R0", "router-2g");
    add("S0", "switch-24");
    add("Server0", "server");
    add("R1", "router-2g");
    link("R0", "Gi0/0", "S0", "Gi0/1");
    link("Server0", "Fa0", "S0", "Fa0/2");
    link("R1", "Gi0/0", "S0", "Fa0/1");
    host_ip("Server0", "192.168.10.5/24", "192.168.10.1");
    configure("R0", {"interface g0/0", "ip address 192.168.10.1 255.255.255.0", "no shutdown", "exit",
                     "ip dhcp excluded-address 192.168.10.1 192.168.10.9", "ip dhcp pool LAN",
                     "network 192.168.10.0 255.255.255.0", "default-router 192.168.10.1"});
    configure("R1", {"interface g0/0", "ip address dhcp", "no shutdown"});
    advance_seconds(10);
    EXPECT_EQ(dhcp_client_state(world, dev("R1")), DhcpState::Bound);
    const Lines saved = type("R1", {"write memory", "copy running-config tftp:", "192.168.10.5", ""});
    EXPECT_TRUE(has_prefix(saved, "[OK - ")) << join(saved);
  }
  std::string brief_row() {
    for (const std::string& l : type("R1", {"show ip interface brief"}))
      if (l.starts_with("GigabitEthernet0/0 ")) return l;
    return {};
  }
};

bool leased(const std::string& row) {
  return row.find("192.168.10.") != std::string::npos && row.find(" DHCP ") != std::string::npos &&
         row.find("192.168.10.77") == std::string::npos;
}

TEST(DhcpAfterMerge, AnInterfaceRestoredToDhcpByAMergeIsBoundWithinThirtySeconds) {
  struct Case {
    const char* name;
    std::vector<std::string> restore;
  };
  const std::vector<Case> cases = {
      {"copy tftp: running-config", {"copy tftp: running-config", "192.168.10.5", "R1-confg", ""}},
      {"copy startup-config running-config", {"copy startup-config running-config", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MergeLab lab;
    lab.type("R1", {"configure terminal", "interface g0/0", "ip address 192.168.10.77 255.255.255.0", "end"});
    lab.advance_seconds(2);
    ASSERT_NE(lab.brief_row().find("192.168.10.77"), std::string::npos);

    const Lines out = lab.type("R1", c.restore);
    ASSERT_FALSE(ConsoleLab::has_prefix(out, "%Error")) << ConsoleLab::join(out);
    lab.advance_seconds(30);
    const std::string row = lab.brief_row();
    EXPECT_TRUE(leased(row)) << row;
    EXPECT_EQ(dhcp_client_state(lab.world, lab.dev("R1")), DhcpState::Bound);
    EXPECT_TRUE(
        ConsoleLab::has(lab.type("R1", {"show ip route"}), "S*    0.0.0.0/0 [254/0] via 192.168.10.1"));
  }
}

TEST(DhcpAfterMerge, AMergeThatNamesDhcpForABoundInterfaceKeepsItsLease) {
  MergeLab lab;
  const std::string before = lab.brief_row();
  ASSERT_TRUE(leased(before)) << before;
  const uint32_t xid = lab.world.device(lab.dev("R1")).l3->dhcp_client.xid;
  (void)lab.type("R1", {"copy startup-config running-config", ""});
  EXPECT_EQ(lab.brief_row(), before);
  EXPECT_EQ(dhcp_client_state(lab.world, lab.dev("R1")), DhcpState::Bound);
  EXPECT_EQ(lab.world.device(lab.dev("R1")).l3->dhcp_client.xid, xid);
}

}  // namespace
}  // namespace qmx::test
