// A server grants only what its pool hands out now: after the learner
// narrows the pool, renumbers the LAN with it, or excludes the addresses
// the PCs hold, "ipconfig /renew" and a save and open both leave every PC
// with an address of the pool and a gateway it reaches; the kept bindings
// and the PCs' requests for their old addresses are refused, and no Offer
// or Ack names an address outside the pool.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "shell/console_lab.h"
#include "workspace/archive.h"

namespace qmx::test {
namespace {

const std::vector<std::string> kPcs = {"PC0", "PC1", "PC2"};

// R0 serves pool LAN on 192.168.7.0/24 from .100 on; three PCs on S0 hold
// 192.168.7.100 to .102.
struct PoolLab : ConsoleLab {
  PoolLab() {
    add("R0", "router-2g");
    add("S0", "switch-24");
    link("R0", "Gi0/0", "S0", "Gi0/1");
    for (std::size_t i = 0; i < kPcs.size(); ++i) {
      add(kPcs[i], "pc");
      link(kPcs[i], "Fa0", "S0", "Fa0/" + std::to_string(i + 1));
    }
    configure("R0", {"interface g0/0", "ip address 192.168.7.1 255.255.255.0", "no shutdown", "exit",
                     "ip dhcp excluded-address 192.168.7.1 192.168.7.99", "ip dhcp pool LAN",
                     "network 192.168.7.0 255.255.255.0", "default-router 192.168.7.1"});
    advance_seconds(5);
    for (const std::string& pc : kPcs) {
      host_dhcp(pc);
      advance_seconds(2);
    }
  }
  std::optional<Ipv4Cidr> address(const std::string& pc) const {
    return world.device(dev(pc)).l3->ifaces[0].v4;
  }
};

// Every Offer and Ack in the trace from record `from` on names an address
// inside `pool` and outside the excluded `low` to `high`.
std::set<std::string> grants_outside(const World& w, uint64_t from, const Ipv4Cidr& pool, Ipv4Addr low,
                                     Ipv4Addr high) {
  std::set<std::string> out;
  for (const TraceRecord& r : w.trace.records) {
    if (r.seq < from || !r.frame) continue;
    const auto* packet = std::get_if<Ipv4Packet>(&r.frame->payload);
    const auto* udp = packet ? std::get_if<UdpDatagram>(&packet->payload) : nullptr;
    const auto* m = udp ? std::get_if<DhcpMessage>(&udp->payload) : nullptr;
    if (!m || (m->op != DhcpOp::Offer && m->op != DhcpOp::Ack)) continue;
    if (!pool.contains(m->yiaddr) || (low <= m->yiaddr && m->yiaddr <= high)) out.insert(m->yiaddr.to_text());
  }
  return out;
}

TEST(DhcpPoolBounds, AfterThePoolChangesEveryPcGetsAnAddressOfItByRenewAndBySaveAndOpen) {
  struct Case {
    const char* name;
    std::vector<std::string> change;  // typed at R0 in global configuration
    const char* pool;                 // the pool's network afterwards
    const char* low;                  // its excluded addresses afterwards
    const char* high;
    const char* gateway;
  };
  const std::vector<Case> cases = {
      {"narrowed",
       {"no ip dhcp excluded-address 192.168.7.1 192.168.7.99",
        "ip dhcp excluded-address 192.168.7.1 192.168.7.9", "ip dhcp pool LAN",
        "network 192.168.7.0 255.255.255.192"},
       "192.168.7.0/26",
       "192.168.7.1",
       "192.168.7.9",
       "192.168.7.1"},
      {"renumbered",
       {"interface g0/0", "ip address 192.168.8.1 255.255.255.0", "exit",
        "ip dhcp excluded-address 192.168.8.1 192.168.8.99", "ip dhcp pool LAN",
        "network 192.168.8.0 255.255.255.0", "default-router 192.168.8.1"},
       "192.168.8.0/24",
       "192.168.8.1",
       "192.168.8.99",
       "192.168.8.1"},
      {"excluded",
       {"ip dhcp excluded-address 192.168.7.100 192.168.7.102"},
       "192.168.7.0/24",
       "192.168.7.1",
       "192.168.7.102",
       "192.168.7.1"},
  };
  for (const Case& c : cases) {
    for (const bool reopen : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (reopen ? ", saved and opened" : ", renewed"));
      PoolLab lab;
      for (const std::string& pc : kPcs)
        ASSERT_TRUE(lab.address(pc) && lab.address(pc)->addr.octets()[3] >= 100) << pc;
      lab.configure("R0", c.change);
      (void)lab.type("R0", {"write memory"});
      const Ipv4Cidr pool = *Ipv4Cidr::parse(c.pool);
      uint64_t from = lab.world.trace.next_seq;
      if (reopen) {
        const WorkspaceResult<std::string> bytes = encode_workspace(lab.world, nullptr, std::nullopt);
        ASSERT_TRUE(bytes.ok()) << bytes.error().text();
        WorkspaceResult<DecodedWorkspace> opened = decode_workspace(bytes.value());
        ASSERT_TRUE(opened.ok()) << opened.error().text();
        lab.reopen(std::move(opened->world));
        from = 0;
        lab.advance_seconds(40);
      } else {
        for (const std::string& pc : kPcs) {
          const ConsoleLab::Lines out = lab.type(pc, {"ipconfig /renew"});
          EXPECT_TRUE(ConsoleLab::has(out, "   DHCP request successful.")) << pc << "\n"
                                                                           << ConsoleLab::join(out);
        }
      }
      const Ipv4Addr low = *Ipv4Addr::parse(c.low);
      const Ipv4Addr high = *Ipv4Addr::parse(c.high);
      std::set<uint32_t> seen;
      for (const std::string& pc : kPcs) {
        ASSERT_EQ(dhcp_client_state(lab.world, lab.dev(pc)), DhcpState::Bound) << pc;
        const auto a = lab.address(pc);
        ASSERT_TRUE(a.has_value()) << pc;
        EXPECT_EQ(a->len, pool.len) << pc << " " << a->to_text();
        EXPECT_TRUE(pool.contains(a->addr) && !(low <= a->addr && a->addr <= high))
            << pc << " " << a->to_text();
        EXPECT_TRUE(seen.insert(a->addr.value).second) << pc << " " << a->to_text();
        EXPECT_EQ(lab.world.device(lab.dev(pc)).l3->default_gateway, Ipv4Addr::parse(c.gateway)) << pc;
        const ConsoleLab::Lines ping = lab.type(pc, {std::string("ping ") + c.gateway});
        EXPECT_TRUE(ConsoleLab::has_prefix(ping, std::string("Reply from ") + c.gateway))
            << pc << "\n"
            << ConsoleLab::join(ping);
      }
      EXPECT_EQ(grants_outside(lab.world, from, pool, low, high), std::set<std::string>{});
      // The binding table holds the PCs' new addresses only.
      const ConsoleLab::Lines bindings = lab.type("R0", {"", "enable", "show ip dhcp binding"});
      for (const std::string& pc : kPcs) {
        const std::string shown = lab.address(pc)->addr.to_text();
        EXPECT_TRUE(ConsoleLab::has_prefix(bindings, shown + " ")) << shown << "\n"
                                                                   << ConsoleLab::join(bindings);
      }
      for (const char* old : {"192.168.7.100 ", "192.168.7.101 ", "192.168.7.102 "})
        EXPECT_FALSE(ConsoleLab::has_prefix(bindings, old)) << ConsoleLab::join(bindings);
    }
  }
}

}  // namespace
}  // namespace qmx::test
