// "ipconfig /renew" with a lease asks the server that bound it for the
// address the PC holds: with the server cut off the PC keeps its address,
// its configuration and its neighbours and says that it could not reach the
// server; with the server back the same address is renewed without a new
// Discover; and a server that no longer hands the address out (the LAN
// renumbered) refuses it, so the PC starts over and gets one of the new LAN.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../console_lab.h"
#include "sim/trace_notes.h"

namespace qmx::test {
namespace {

constexpr std::string_view kRenewDiscover = "DHCP client: broadcast a Discover.";

// R0 serves pool LAN on 192.168.5.0/24 to PC1 and PC2 on S0.
struct RenewLab : ConsoleLab {
  RenewLab() {
    add("R0", "router-2g");
    add("S0", "switch-24");
    add("PC1", "pc");
    add("PC2", "pc");
    link("R0", "Gi0/0", "S0", "Gi0/1");
    link("PC1", "Fa0", "S0", "Fa0/1");
    link("PC2", "Fa0", "S0", "Fa0/2");
    configure("R0", {"interface g0/0", "ip address 192.168.5.1 255.255.255.0", "no shutdown", "exit",
                     "ip dhcp excluded-address 192.168.5.1 192.168.5.10", "ip dhcp pool LAN",
                     "network 192.168.5.0 255.255.255.0", "default-router 192.168.5.1"});
    advance_seconds(5);
    host_dhcp("PC1");
    advance_seconds(2);
    host_dhcp("PC2");
    advance_seconds(2);
  }
  std::string address(std::string_view pc) const {
    const auto& v4 = world.device(dev(pc)).l3->ifaces[0].v4;
    return v4 ? v4->to_text() : std::string("none");
  }
  std::string host_address(std::string_view pc) const { return address(pc).substr(0, address(pc).find('/')); }
  std::size_t discovers_since(uint64_t seq, std::string_view pc) const {
    std::size_t n = 0;
    for (const TraceRecord& r : world.trace.records)
      if (r.seq >= seq && r.device == dev(pc) && has_note(r, kRenewDiscover)) ++n;
    return n;
  }
  std::size_t binding_rows() {
    std::size_t n = 0;
    for (const std::string& l : type("R0", {"", "enable", "show ip dhcp binding"})) n += l.starts_with("192.168.");
    return n;
  }
};

TEST(DhcpRenew, WithoutAnAnswerTheLeaseIsKeptAndWithTheServerBackTheSameAddressIsRenewed) {
  RenewLab lab;
  const std::string held = lab.address("PC1");
  ASSERT_TRUE(held.starts_with("192.168.5.")) << held;
  const std::string pc2 = lab.host_address("PC2");

  lab.configure("R0", {"interface g0/0", "shutdown"});
  lab.advance_seconds(2);
  const uint64_t cut = lab.world.clock;
  const ConsoleLab::Lines failed = lab.type("PC1", {"ipconfig /renew"});
  EXPECT_EQ(failed, (ConsoleLab::Lines{"An error occurred while renewing interface FastEthernet0 : unable to "
                                       "contact your DHCP server. Request has timed out.",
                                       "",
                                       "   IP Address.......................: " + held.substr(0, held.find('/')),
                                       "   Subnet Mask......................: 255.255.255.0",
                                       "   Default Gateway..................: 192.168.5.1",
                                       "   DNS Server.......................: ",
                                       ""}))
      << ConsoleLab::join(failed);
  // It asked for 12 s, then stopped; the address stays through the time a
  // fresh exchange would have fallen back to a link-local address.
  EXPECT_GE(lab.world.clock - cut, 12'000'000u);
  lab.advance_seconds(30);
  EXPECT_EQ(lab.address("PC1"), held);
  EXPECT_EQ(dhcp_client_state(lab.world, lab.dev("PC1")), DhcpState::Bound);
  EXPECT_EQ(lab.world.device(lab.dev("PC1")).l3->default_gateway, Ipv4Addr::parse("192.168.5.1"));
  const ConsoleLab::Lines ping = lab.type("PC1", {"ping " + pc2});
  EXPECT_TRUE(ConsoleLab::has_prefix(ping, "Reply from " + pc2)) << ConsoleLab::join(ping);

  lab.configure("R0", {"interface g0/0", "no shutdown"});
  lab.advance_seconds(5);
  const uint64_t from = lab.world.trace.next_seq;
  const ConsoleLab::Lines renewed = lab.type("PC1", {"ipconfig /renew"});
  EXPECT_TRUE(ConsoleLab::has(renewed, "   DHCP request successful.")) << ConsoleLab::join(renewed);
  EXPECT_EQ(lab.address("PC1"), held);
  EXPECT_EQ(lab.discovers_since(from, "PC1"), 0u);
  EXPECT_EQ(lab.binding_rows(), 2u);
}

TEST(DhcpRenew, ARefusedRenewalAfterTheLanIsRenumberedStartsOverWithADiscover) {
  RenewLab lab;
  lab.configure("R0", {"interface g0/0", "ip address 192.168.6.1 255.255.255.0", "exit",
                       "ip dhcp excluded-address 192.168.6.1 192.168.6.10", "ip dhcp pool LAN",
                       "network 192.168.6.0 255.255.255.0", "default-router 192.168.6.1"});
  const uint64_t from = lab.world.trace.next_seq;
  const ConsoleLab::Lines out = lab.type("PC1", {"ipconfig /renew"});
  EXPECT_TRUE(ConsoleLab::has(out, "   DHCP request successful.")) << ConsoleLab::join(out);
  EXPECT_TRUE(lab.address("PC1").starts_with("192.168.6.")) << lab.address("PC1");
  EXPECT_EQ(lab.world.device(lab.dev("PC1")).l3->default_gateway, Ipv4Addr::parse("192.168.6.1"));
  bool refused = false;
  for (const TraceRecord& r : lab.world.trace.records)
    refused = refused || (r.seq >= from && r.device == lab.dev("PC1") && has_note(r, "DHCP Nak: start over."));
  EXPECT_TRUE(refused);
  EXPECT_GE(lab.discovers_since(from, "PC1"), 1u);
  const ConsoleLab::Lines ping = lab.type("PC1", {"ping 192.168.6.1"});
  EXPECT_TRUE(ConsoleLab::has_prefix(ping, "Reply from 192.168.6.1")) << ConsoleLab::join(ping);
}

// A PC behind a relay agent renews straight with the server, whose answer
// is routed back to the PC's address: one Request, answered, no broadcast.
TEST(DhcpRenew, APcBehindARelayRenewsWithItsServerDirectly) {
  ConsoleLab lab;
  lab.add("R0", "router-2g");
  lab.add("R1", "router-2g");
  lab.add("S1", "switch-24");
  lab.add("PC1", "pc");
  lab.link("R0", "Gi0/0", "R1", "Gi0/0");
  lab.link("R1", "Gi0/1", "S1", "Gi0/1");
  lab.link("PC1", "Fa0", "S1", "Fa0/1");
  lab.configure("R0", {"interface g0/0", "ip address 10.1.0.1 255.255.255.0", "no shutdown", "exit",
                       "ip route 10.2.0.0 255.255.255.0 10.1.0.2", "ip dhcp excluded-address 10.1.0.1 10.1.0.10",
                       "ip dhcp pool CORE", "network 10.1.0.0 255.255.255.0", "exit",
                       "ip dhcp excluded-address 10.2.0.1 10.2.0.10", "ip dhcp pool BRANCH",
                       "network 10.2.0.0 255.255.255.0", "default-router 10.2.0.1"});
  lab.configure("R1", {"interface g0/0", "ip address 10.1.0.2 255.255.255.0", "no shutdown", "exit",
                       "interface g0/1", "ip address 10.2.0.1 255.255.255.0", "ip helper-address 10.1.0.1",
                       "no shutdown"});
  lab.advance_seconds(5);
  lab.host_dhcp("PC1");
  lab.advance_seconds(10);
  const auto& v4 = lab.world.device(lab.dev("PC1")).l3->ifaces[0].v4;
  ASSERT_TRUE(v4 && v4->addr.to_text().starts_with("10.2.0.")) << (v4 ? v4->to_text() : "none");
  const Ipv4Cidr held = *v4;

  const uint64_t from = lab.world.trace.next_seq;
  const ConsoleLab::Lines out = lab.type("PC1", {"ipconfig /renew"});
  EXPECT_TRUE(ConsoleLab::has(out, "   DHCP request successful.")) << ConsoleLab::join(out);
  EXPECT_EQ(lab.world.device(lab.dev("PC1")).l3->ifaces[0].v4, held);
  std::size_t asked = 0;
  std::size_t broadcast = 0;
  for (const TraceRecord& r : lab.world.trace.records) {
    if (r.seq < from || r.device != lab.dev("PC1")) continue;
    asked += has_note(r, "DHCP client: ask server 10.1.0.1 to renew the lease of " + held.addr.to_text() + ".");
    broadcast += has_note(r, "DHCP client: broadcast a Request to renew the lease of " + held.addr.to_text() + ".");
    EXPECT_FALSE(has_note(r, kRenewDiscover));
  }
  EXPECT_EQ(asked, 1u);
  EXPECT_EQ(broadcast, 0u);
}

}  // namespace
}  // namespace qmx::test
