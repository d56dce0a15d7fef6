// A reopened lab's DHCP hosts keep their addresses: the server's bindings
// are saved and outlive the open, and each client asks for the address it
// held; a server that has forgotten them still hands each client its own
// address back while it is free.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/console_lab.h"
#include "workspace/archive.h"

namespace qmx::test {
namespace {

// R0 serves 192.168.7.100 and up; PC2 asked first, so it holds .100 and
// PC1 .101, the other way round from the device order.
struct HeldAddresses : ConsoleLab {
  HeldAddresses() {
    add("R0", "router-2g");
    add("S0", "switch-24");
    add("PC1", "pc");
    add("PC2", "pc");
    link("R0", "Gi0/0", "S0", "Fa0/24");
    link("PC1", "Fa0", "S0", "Fa0/1");
    link("PC2", "Fa0", "S0", "Fa0/2");
    configure("R0", {"interface g0/0", "ip address 192.168.7.1 255.255.255.0", "no shutdown", "exit",
                     "ip dhcp excluded-address 192.168.7.1 192.168.7.99", "ip dhcp pool LAN",
                     "network 192.168.7.0 255.255.255.0", "default-router 192.168.7.1"});
    advance_seconds(5);
    host_dhcp("PC2");
    advance_seconds(5);
    host_dhcp("PC1");
    advance_seconds(5);
  }
  std::optional<Ipv4Cidr> address(std::string_view pc) const { return world.device(dev(pc)).l3->ifaces[0].v4; }
  void expect_held() const {
    EXPECT_EQ(address("PC1"), Ipv4Cidr::parse("192.168.7.101/24"));
    EXPECT_EQ(address("PC2"), Ipv4Cidr::parse("192.168.7.100/24"));
  }
};

TEST(DhcpHeldAddress, EveryPcOfAReopenedLabHasItsAddressAgain) {
  HeldAddresses lab;
  ASSERT_EQ(lab.address("PC1"), Ipv4Cidr::parse("192.168.7.101/24"));
  ASSERT_EQ(lab.address("PC2"), Ipv4Cidr::parse("192.168.7.100/24"));

  const WorkspaceResult<std::string> bytes = encode_workspace(lab.world, nullptr, std::nullopt);
  ASSERT_TRUE(bytes.ok()) << bytes.error().text();
  WorkspaceResult<DecodedWorkspace> opened = decode_workspace(bytes.value());
  ASSERT_TRUE(opened.ok()) << opened.error().text();
  lab.reopen(std::move(opened->world));
  // The bindings were opened with the lab.
  const ConsoleLab::Lines bindings = lab.type("R0", {"", "enable", "show ip dhcp binding"});
  EXPECT_TRUE(ConsoleLab::has_prefix(bindings, "192.168.7.100")) << ConsoleLab::join(bindings);
  EXPECT_TRUE(ConsoleLab::has_prefix(bindings, "192.168.7.101")) << ConsoleLab::join(bindings);

  lab.advance_seconds(15);
  EXPECT_EQ(dhcp_client_state(lab.world, lab.dev("PC1")), DhcpState::Bound);
  EXPECT_EQ(dhcp_client_state(lab.world, lab.dev("PC2")), DhcpState::Bound);
  lab.expect_held();
  const ConsoleLab::Lines ping = lab.type("PC1", {"ping 192.168.7.100"});
  EXPECT_TRUE(ConsoleLab::has_prefix(ping, "    Packets: Sent = 4, Received = 4")) << ConsoleLab::join(ping);
}

// The server reloads and forgets its bindings; the PCs, switched off and on
// in device order, ask for what they held and get it back.
TEST(DhcpHeldAddress, AServerThatForgotItsBindingsGivesEachRestartedPcItsOwnAddress) {
  HeldAddresses lab;
  lab.type("R0", {"", "enable", "write memory", "reload", ""});
  lab.advance_seconds(2);
  ASSERT_TRUE(lab.world.device(lab.dev("R0")).services.leases.empty());
  for (const char* pc : {"PC1", "PC2"}) {
    lab.world.set_power(lab.dev(pc), false);
    lab.world.set_power(lab.dev(pc), true);
  }
  lab.advance_seconds(15);
  EXPECT_EQ(dhcp_client_state(lab.world, lab.dev("PC1")), DhcpState::Bound);
  EXPECT_EQ(dhcp_client_state(lab.world, lab.dev("PC2")), DhcpState::Bound);
  lab.expect_held();
}

}  // namespace
}  // namespace qmx::test
