/*
 * Default-constructs service records and reads their members directly, with no device or simulated
 * time involved, so a failure points at an initialiser in the record headers or at the state name
 * table.
 */
#include <gtest/gtest.h>

#include "sim/dhcp_records.h"
#include "sim/firewall_records.h"
#include "sim/logging_records.h"
#include "sim/snooping_records.h"

namespace qmx {
namespace {

TEST(ServicesRecords, FreshRecordsMatchANewDevice) {
  DhcpPool pool;
  // The members share one check, so a failure says that something is set but not which member.
  EXPECT_FALSE(pool.network || pool.default_router || pool.dns || pool.domain || pool.start || pool.max_users ||
               pool.wlc || pool.lease);
  EXPECT_TRUE(pool.more_routers.empty() && pool.more_dns.empty());

  DhcpClient c;
  EXPECT_EQ(c.state, DhcpState::Idle);
  EXPECT_EQ(c.iface, 0u);
  EXPECT_EQ(c.xid, 0u);
  EXPECT_EQ(c.tries, 0u);
  EXPECT_FALSE(c.offer || c.server);
  // The table is indexed by the enum's numeric value: moving Failed without moving its name breaks
  // this lookup.
  EXPECT_EQ(kDhcpStateNames[static_cast<size_t>(DhcpState::Failed)], "Failed");

  LoggingConfig log;
  EXPECT_TRUE(log.hosts.empty());
  EXPECT_EQ(log.trap, 6);
  EXPECT_FALSE(log.timestamps);

  FirewallConfig fw;
  EXPECT_TRUE(fw.objects.empty() && fw.access_groups.empty() && fw.dhcpd.empty() && fw.connections.empty());
  EXPECT_FALSE(fw.inspect_icmp || fw.same_security || fw.dhcpd_dns);

  // Option 82 and the MAC check start on: only "no ..." forms are shown.
  SnoopingConfig snoop;
  EXPECT_FALSE(snoop.enabled);
  EXPECT_TRUE(snoop.vlans.empty());
  EXPECT_TRUE(snoop.option82);
  EXPECT_TRUE(snoop.verify_mac);
  DaiConfig dai;
  EXPECT_TRUE(dai.vlans.empty());
  EXPECT_FALSE(dai.validate_src_mac || dai.validate_dst_mac || dai.validate_ip);
}

}  // namespace
}  // namespace qmx
