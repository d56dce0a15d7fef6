// A router interface set to "ip address dhcp" that no server answers stays
// unassigned and keeps asking; the link-local fall-back is a host's. One
// that leaves DHCP releases its lease.
#include <gtest/gtest.h>

#include <string>

#include "../../console_lab.h"

namespace qmx::test {
namespace {

TEST(DhcpClientRouter, NoLeaseLeavesTheInterfaceUnassigned) {
  ConsoleLab lab;
  lab.add("R1", "router-2g");
  lab.add("S1", "switch-24");
  lab.add("PC", "pc");
  lab.link("R1", "Gi0/0", "S1", "Fa0/1");
  lab.link("PC", "FastEthernet0", "S1", "Fa0/2");
  lab.configure("R1", {"interface g0/0", "ip address dhcp", "no shutdown"});
  lab.host_dhcp("PC");
  lab.advance_seconds(60);

  std::string row;
  for (const std::string& l : lab.type("R1", {"show ip interface brief"}))
    if (l.starts_with("GigabitEthernet0/0")) row = l;
  EXPECT_NE(row.find("unassigned"), std::string::npos) << row;
  EXPECT_EQ(row.find("169.254."), std::string::npos) << row;
  // The host beside it still falls back to a link-local address.
  const auto& pc = *lab.world.device(lab.dev("PC")).l3;
  ASSERT_TRUE(pc.ifaces.at(0).v4.has_value());
  EXPECT_TRUE(Ipv4Cidr::parse("169.254.0.0/16")->contains(pc.ifaces.at(0).v4->addr));

  // A server that appears later is still heard: the router keeps asking.
  lab.add("R2", "router-2g");
  lab.link("R2", "Gi0/0", "S1", "Fa0/3");
  lab.configure("R2", {"ip dhcp pool LAN", "network 10.0.0.0 255.255.255.0", "exit", "interface g0/0",
                       "ip address 10.0.0.1 255.255.255.0", "no shutdown"});
  lab.advance_seconds(60);
  row.clear();
  for (const std::string& l : lab.type("R1", {"show ip interface brief"}))
    if (l.starts_with("GigabitEthernet0/0")) row = l;
  EXPECT_NE(row.find("10.0.0."), std::string::npos) << row;
}

// An interface that leaves DHCP gives its lease back: the server no longer
// lists a binding that nobody holds.
TEST(DhcpClientRouter, AnInterfaceLeavingDhcpReleasesItsLease) {
  for (const char* leave : {"no ip address dhcp", "no ip address", "ip address 10.0.0.200 255.255.255.0"}) {
    SCOPED_TRACE(leave);
    ConsoleLab lab;
    lab.add("R0", "router-2g");
    lab.add("R1", "router-2g");
    lab.add("S1", "switch-24");
    lab.link("R0", "Gi0/0", "S1", "Fa0/1");
    lab.link("R1", "Gi0/0", "S1", "Fa0/2");
    lab.configure("R0", {"ip dhcp pool LAN", "network 10.0.0.0 255.255.255.0", "exit", "interface g0/0",
                         "ip address 10.0.0.1 255.255.255.0", "no shutdown"});
    lab.configure("R1", {"interface g0/0", "ip address dhcp", "no shutdown"});
    lab.advance_seconds(10);
    auto rows = [&] {
      std::size_t n = 0;
      for (const std::string& l : lab.type("R0", {"", "enable", "show ip dhcp binding"})) n += l.starts_with("10.0.0.");
      return n;
    };
    ASSERT_EQ(dhcp_client_state(lab.world, lab.dev("R1")), DhcpState::Bound);
    ASSERT_EQ(rows(), 1u);
    lab.configure("R1", {"interface g0/0", leave});
    lab.advance_seconds(2);
    EXPECT_EQ(rows(), 0u);
    EXPECT_EQ(dhcp_client_state(lab.world, lab.dev("R1")), DhcpState::Idle);
  }
}

}  // namespace
}  // namespace qmx::test
