// VTP: digest, propagation along trunks by domain, password, mode and
// revision, and the revision raised by a VLAN change on a server.
#include <gtest/gtest.h>

#include "sim/hooks.h"
#include "sim/l2_fixture.h"
#include "sim/l2/stp.h"
#include "sim/l2/vtp.h"

namespace qmx::test {
namespace {

TEST(Vtp, DigestOfTheFactoryDatabase) {
  const std::array<uint8_t, 16> expected{0xcd, 0x41, 0xc6, 0xdf, 0x6d, 0x90, 0x91, 0xbb,
                                         0xf7, 0x87, 0x00, 0x4e, 0x48, 0xb5, 0x72, 0xae};
  EXPECT_EQ(vtp_config_digest(VtpState{}, {{1, Vlan{"default"}}}), expected);
  VtpState other;
  other.revision = 1;
  EXPECT_NE(vtp_config_digest(other, {{1, Vlan{"default"}}}), expected);
}

// Switches in a line, each joined to the next by a trunk.
struct Line : L2World {
  std::vector<DeviceKey> s;
  explicit Line(std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      s.push_back(add("switch-24"));
      l2(s.back(), 0).mode = SwitchportMode::Trunk;
      l2(s.back(), 1).mode = SwitchportMode::Trunk;
      fabric(s.back()).vtp.domain = "LAB";
    }
  }
  void cable() {
    for (std::size_t i = 0; i + 1 < s.size(); ++i) link(s[i], 1, s[i + 1], 0);
  }
};

TEST(Vtp, AServersNewVlanReachesAClientAndRaisesTheRevision) {
  Line t(2);
  t.fabric(t.s[1]).vtp.mode = VtpMode::Client;
  t.cable();
  t.run_seconds(1);
  t.fabric(t.s[0]).vlans[30] = Vlan{"thirty"};
  t.w.device(t.s[0]).l3->ifaces[0].v4 = Ipv4Cidr::make(Ipv4Addr::from_octets(10, 0, 0, 1), 24);
  vtp_vlan_database_changed(t.w, t.s[0]);
  EXPECT_EQ(t.fabric(t.s[0]).vtp.revision, 1u);
  EXPECT_EQ(t.fabric(t.s[0]).vtp.updater, Ipv4Addr::from_octets(10, 0, 0, 1));
  EXPECT_EQ(t.fabric(t.s[0]).vtp.modified_at, std::optional<uint64_t>(t.w.clock));
  EXPECT_EQ(t.fabric(t.s[1]).vlans, t.fabric(t.s[0]).vlans);
  EXPECT_EQ(t.fabric(t.s[1]).vtp.revision, 1u);
  EXPECT_EQ(t.fabric(t.s[1]).vtp.updater, Ipv4Addr::from_octets(10, 0, 0, 1));

  // A client's own change keeps its revision.
  t.fabric(t.s[1]).vlans[40] = Vlan{"forty"};
  vtp_vlan_database_changed(t.w, t.s[1]);
  EXPECT_EQ(t.fabric(t.s[1]).vtp.revision, 1u);
  EXPECT_FALSE(t.fabric(t.s[0]).vlans.contains(40));
}

TEST(Vtp, DomainsPasswordsAndRevisions) {
  {  // An empty domain joins the first domain that reaches it.
    Line t(2);
    t.fabric(t.s[0]).vtp.revision = 5;
    t.fabric(t.s[0]).vlans[10] = Vlan{"ten"};
    t.fabric(t.s[1]).vtp.domain.clear();
    t.cable();
    EXPECT_EQ(t.fabric(t.s[1]).vtp.domain, "LAB");
    EXPECT_TRUE(t.fabric(t.s[1]).vlans.contains(10));
  }
  {  // Different passwords copy nothing.
    Line t(2);
    t.fabric(t.s[0]).vtp.revision = 5;
    t.fabric(t.s[0]).vlans[10] = Vlan{"ten"};
    t.fabric(t.s[1]).vtp.password = "secret";
    t.cable();
    EXPECT_FALSE(t.fabric(t.s[1]).vlans.contains(10));
    EXPECT_EQ(t.fabric(t.s[1]).vtp.revision, 0u);
  }
  {  // Equal revisions stay different; a client with a higher one wins.
    Line t(2);
    t.fabric(t.s[0]).vtp.revision = 3;
    t.fabric(t.s[1]).vtp.revision = 3;
    t.fabric(t.s[1]).vlans[20] = Vlan{"twenty"};
    t.cable();
    EXPECT_FALSE(t.fabric(t.s[0]).vlans.contains(20));
    t.fabric(t.s[1]).vtp.mode = VtpMode::Client;
    t.fabric(t.s[1]).vtp.revision = 4;
    vtp_propagate(t.w);
    EXPECT_TRUE(t.fabric(t.s[0]).vlans.contains(20));
    EXPECT_EQ(t.fabric(t.s[0]).vtp.revision, 4u);
  }
}

TEST(Vtp, ThroughATransparentSwitchAndAlongALine) {
  Line t(4);
  t.fabric(t.s[1]).vtp.mode = VtpMode::Transparent;
  // The last switch learns from the third, which learns from the first
  // through the transparent one: the chain fills up in passes.
  t.fabric(t.s[0]).vtp.revision = 7;
  t.fabric(t.s[0]).vlans[10] = Vlan{"ten"};
  t.cable();
  EXPECT_FALSE(t.fabric(t.s[1]).vlans.contains(10));
  EXPECT_TRUE(t.fabric(t.s[2]).vlans.contains(10));
  EXPECT_TRUE(t.fabric(t.s[3]).vlans.contains(10));
  EXPECT_EQ(t.fabric(t.s[3]).vtp.revision, 7u);
  // The receiving switch's spanning tree follows its new database.
  t.run_seconds(1);
  EXPECT_TRUE(stp_instance(t.w, t.s[3], 10));
}

TEST(Vtp, AccessLinksCarryNothing) {
  Line t(2);
  for (DeviceKey s : t.s) t.l2(s, 1).mode = t.l2(s, 0).mode = SwitchportMode::Access;
  t.fabric(t.s[0]).vtp.revision = 5;
  t.fabric(t.s[0]).vlans[10] = Vlan{"ten"};
  t.cable();
  EXPECT_FALSE(t.fabric(t.s[1]).vlans.contains(10));
  EXPECT_EQ(vtp_switch_keys(t.w), t.s);
  EXPECT_FALSE(vtp_domain_mismatch(t.w, t.s[0], t.s[1]));
  t.fabric(t.s[1]).vtp.domain = "LAB2";
  EXPECT_TRUE(vtp_domain_mismatch(t.w, t.s[0], t.s[1]));
}

}  // namespace
}  // namespace qmx::test
