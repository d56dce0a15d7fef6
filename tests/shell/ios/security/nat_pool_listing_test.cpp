// A pool without overload hands each inside host one address for all its
// traffic: the listing's address-only row names no outside host, whoever
// the host spoke to first.
#include <gtest/gtest.h>

#include <string>

#include "../../console_lab.h"

namespace qmx::test {
namespace {

using Lines = ConsoleLab::Lines;

// PC1 pings two outside hosts in turn, so a row tied to the first of them would show that host's
// address in its outside columns.
TEST(NatPoolListing, AnAddressOnlyRowNamesNoOutsideHost) {
  ConsoleLab lab;
  lab.add("Edge", "router-2g");
  lab.add("PC1", "pc");
  lab.add("Far1", "server");
  lab.add("Far2", "server");
  lab.add("SW", "switch-24");
  lab.link("PC1", "Fa0", "Edge", "Gi0/0");
  lab.link("Edge", "Gi0/1", "SW", "Fa0/1");
  lab.link("Far1", "Fa0", "SW", "Fa0/2");
  lab.link("Far2", "Fa0", "SW", "Fa0/3");
  lab.configure("Edge", {"interface g0/0", "ip address 192.168.10.1 255.255.255.0", "ip nat inside", "no shutdown",
                         "interface g0/1", "ip address 198.18.0.1 255.255.255.0", "ip nat outside", "no shutdown",
                         "exit", "access-list 1 permit 192.168.10.0 0.0.0.255",
                         "ip nat pool OUT 203.0.113.100 203.0.113.110 netmask 255.255.255.0",
                         "ip nat inside source list 1 pool OUT"});
  lab.host_ip("PC1", "192.168.10.10/24", "192.168.10.1");
  lab.host_ip("Far1", "198.18.0.10/24", "198.18.0.1");
  lab.host_ip("Far2", "198.18.0.20/24", "198.18.0.1");
  lab.advance_seconds(10);
  (void)lab.type("PC1", {"ping 198.18.0.10", "ping 198.18.0.20"});
  const Lines out = lab.type("Edge", {"show ip nat translations"});
  // The first pool address goes to the first inside host, and both outside columns hold dashes.
  EXPECT_TRUE(ConsoleLab::has(out, "---  203.0.113.100         192.168.10.10         ---                   ---"))
      << ConsoleLab::join(out);
  // The text stops after "198", so it would catch a row naming either server.
  EXPECT_FALSE(ConsoleLab::has_prefix(out, "---  203.0.113.100         192.168.10.10         198"))
      << ConsoleLab::join(out);
}

}  // namespace
}  // namespace qmx::test
