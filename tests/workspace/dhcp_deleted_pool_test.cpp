// A deleted DHCP pool takes its bindings with it: the binding table no
// longer lists them, the PCs keep their addresses until they ask again, and
// a pool typed afresh for their subnet then leases each PC once, its lease
// count matching the table; a saved lab that still holds a deleted pool's
// bindings (written by an earlier version) drops them when it is opened.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "shell/console_lab.h"
#include "workspace/archive.h"

namespace qmx::test {
namespace {

const std::vector<std::string> kClients = {"PC1", "PC2"};

// R0 serves pool LAN on 192.168.5.0/24; PC1 and PC2 on S0 are bound.
struct DeletedPoolLab : ConsoleLab {
  DeletedPoolLab() {
    add("R0", "router-2g");
    add("S0", "switch-24");
    link("R0", "Gi0/0", "S0", "Gi0/1");
    for (std::size_t i = 0; i < kClients.size(); ++i) {
      add(kClients[i], "pc");
      link(kClients[i], "Fa0", "S0", "Fa0/" + std::to_string(i + 1));
    }
    configure("R0", {"interface g0/0", "ip address 192.168.5.1 255.255.255.0", "no shutdown", "exit",
                     "ip dhcp excluded-address 192.168.5.1 192.168.5.10", "ip dhcp pool LAN",
                     "network 192.168.5.0 255.255.255.0", "default-router 192.168.5.1"});
    advance_seconds(5);
    for (const std::string& pc : kClients) {
      host_dhcp(pc);
      advance_seconds(2);
    }
  }
  std::string address(const std::string& pc) const {
    const auto& v4 = world.device(dev(pc)).l3->ifaces[0].v4;
    return v4 ? v4->addr.to_text() : std::string("none");
  }
  Lines bindings() { return type("R0", {"", "enable", "show ip dhcp binding"}); }
  // The binding rows, by the address they list (the table's first column).
  std::map<std::string, std::string> rows() {
    std::map<std::string, std::string> out;
    for (const std::string& l : bindings())
      if (l.starts_with("192.168.")) out[l.substr(0, l.find(' '))] = l;
    return out;
  }
  std::string leased(const std::string& pool) {
    const Lines out = type("R0", {"", "enable", "show ip dhcp pool"});
    bool in_pool = false;
    for (const std::string& l : out) {
      if (l.starts_with("Pool ")) in_pool = l == "Pool " + pool + " :";
      if (in_pool && l.starts_with(" Leased addresses")) return l.substr(l.rfind(' ') + 1);
    }
    return "no such pool";
  }
  void retype_pool() {
    configure("R0", {"no ip dhcp pool LAN", "ip dhcp pool LAN2", "network 192.168.5.0 255.255.255.0",
                     "default-router 192.168.5.1"});
  }
};

TEST(DhcpDeletedPool, ItsBindingsGoAndAPoolTypedAfreshLeasesEachPcOnce) {
  DeletedPoolLab lab;
  const std::map<std::string, std::string> before = lab.rows();
  ASSERT_EQ(before.size(), kClients.size()) << ConsoleLab::join(lab.bindings());
  const std::string pc1 = lab.address("PC1");
  const std::string pc2 = lab.address("PC2");

  lab.configure("R0", {"no ip dhcp pool LAN"});
  EXPECT_TRUE(lab.rows().empty()) << ConsoleLab::join(lab.bindings());
  // The PCs hold their addresses meanwhile and still reach each other.
  EXPECT_EQ(lab.address("PC1"), pc1);
  const Lines ping = lab.type("PC1", {"ping " + pc2});
  EXPECT_TRUE(ConsoleLab::has_prefix(ping, "Reply from " + pc2)) << ConsoleLab::join(ping);

  lab.configure("R0", {"ip dhcp pool LAN2", "network 192.168.5.0 255.255.255.0", "default-router 192.168.5.1"});
  for (const std::string& pc : kClients) {
    const Lines out = lab.type(pc, {"ipconfig /renew"});
    EXPECT_TRUE(ConsoleLab::has(out, "   DHCP request successful.")) << pc << "\n" << ConsoleLab::join(out);
  }
  const std::map<std::string, std::string> after = lab.rows();
  EXPECT_EQ(after.size(), kClients.size()) << ConsoleLab::join(lab.bindings());
  for (const std::string& pc : kClients) EXPECT_EQ(after.count(lab.address(pc)), 1u) << pc << " " << lab.address(pc);
  // Asked afresh, each PC is given back the address it held.
  EXPECT_EQ(lab.address("PC1"), pc1);
  EXPECT_EQ(lab.address("PC2"), pc2);
  EXPECT_EQ(lab.leased("LAN2"), std::to_string(after.size()));
}

TEST(DhcpDeletedPool, ASavedLabHoldingADeletedPoolsBindingsDropsThemOnOpen) {
  DeletedPoolLab lab;
  const std::vector<Lease> old = lab.world.device(lab.dev("R0")).services.leases;
  ASSERT_EQ(old.size(), kClients.size());
  lab.retype_pool();
  // A file written before a deleted pool took its bindings along.
  lab.world.device(lab.dev("R0")).services.leases = old;
  const WorkspaceResult<std::string> bytes = encode_workspace(lab.world, nullptr, std::nullopt);
  ASSERT_TRUE(bytes.ok()) << bytes.error().text();
  WorkspaceResult<DecodedWorkspace> opened = decode_workspace(bytes.value());
  ASSERT_TRUE(opened.ok()) << opened.error().text();
  lab.reopen(std::move(opened->world));
  lab.advance_seconds(30);

  const std::map<std::string, std::string> rows = lab.rows();
  EXPECT_EQ(rows.size(), kClients.size()) << ConsoleLab::join(lab.bindings());
  for (const std::string& pc : kClients) {
    EXPECT_EQ(dhcp_client_state(lab.world, lab.dev(pc)), DhcpState::Bound) << pc;
    EXPECT_EQ(rows.count(lab.address(pc)), 1u) << pc << " " << lab.address(pc);
  }
  EXPECT_EQ(lab.leased("LAN2"), std::to_string(rows.size()));
  for (const Lease& l : lab.world.device(lab.dev("R0")).services.leases) EXPECT_EQ(l.pool, "LAN2") << l.ip.to_text();
}

}  // namespace
}  // namespace qmx::test
