/*
 * Pins the values that default-constructed service, DHCP, logging, firewall, snooping, wireless
 * and cloud records start with. No file is read or written and no world is built: each record is
 * constructed and its fields are compared. The same defaults stand in for optional keys that a
 * saved record leaves out, so changing one also changes how such a record loads.
 */
#include <gtest/gtest.h>

#include "sim/devices/cloud_records.h"
#include "sim/services/dhcp/dhcp_records.h"
#include "sim/firewall/firewall_records.h"
#include "sim/services/logging_records.h"
#include "sim/services/services_records.h"
#include "sim/l2/snooping_records.h"
#include "sim/wireless/wireless_records.h"

namespace qmx {
namespace {

// A Services record that carries only its required fields must read with
// these values, so the defaults here are what damaged or older files get.
TEST(ServicesRecords, FreshServicesHoldTheLeftOutFieldValues) {
  Services s;
  EXPECT_TRUE(s.leases.empty());
  EXPECT_TRUE(s.syslog.empty());
  EXPECT_TRUE(s.ntp_on);
  EXPECT_TRUE(s.syslog_on);
  EXPECT_TRUE(s.tftp_on);
  EXPECT_TRUE(s.ftp_on);
  EXPECT_TRUE(s.mail.smtp_on);
  EXPECT_TRUE(s.mail.pop3_on);
  EXPECT_EQ(s.mail.domain, "");
  EXPECT_TRUE(s.mail.users.empty() && s.mail.mailboxes.empty());
  EXPECT_EQ(s.mail_client, MailClient{});

  ASSERT_EQ(s.ftp_users.size(), 1u);
  EXPECT_EQ(s.ftp_users[0], (FtpUser{"ruvel", "ruvel", true, true, true, true, true}));

  ASSERT_EQ(s.files.size(), 1u);
  EXPECT_EQ(s.files[0].name, "sampleFile.txt");
  ASSERT_TRUE(s.files[0].text.has_value());
  EXPECT_EQ(*s.files[0].text, "This is a sample text file. Copy it to a server with ftp or tftp.\n");
  // 66 is the length of the text in bytes, its final newline included.
  EXPECT_EQ(s.files[0].size, 66u);

  // One image per switch, multilayer switch and router model, sized by kind;
  // no other kind of model gets one.
  ASSERT_FALSE(s.tftp_files.empty());
  // An image has a size but no stored content: its text is null where sampleFile.txt has one.
  EXPECT_EQ(s.tftp_files[0], (FileData{"qmx-switch-24fe.bin", 4414921, std::nullopt}));
  // Searches by name and returns a copy, or null for an unknown name, so the same helper also
  // shows that pc, firewall and wlc have no image.
  auto image = [&](const std::string& name) -> std::optional<FileData> {
    for (const FileData& f : s.tftp_files)
      if (f.name == name) return f;
    return std::nullopt;
  };
  EXPECT_EQ(image("qmx-l3switch-24.bin"), (FileData{"qmx-l3switch-24.bin", 16384000, std::nullopt}));
  EXPECT_EQ(image("qmx-router-2g.bin"), (FileData{"qmx-router-2g.bin", 33591768, std::nullopt}));
  EXPECT_FALSE(image("qmx-pc.bin") || image("qmx-firewall.bin") || image("qmx-wlc.bin"));
  EXPECT_FALSE(s.aaa.on);
  EXPECT_FALSE(s.firewall.on || s.firewall.v6_on);
  EXPECT_TRUE(s.firewall.rules.empty() && s.firewall.v6_rules.empty());
  EXPECT_FALSE(s.iot.on);
  EXPECT_TRUE(s.iot.accounts.empty() && s.iot.things.empty() && s.iot.rules.empty());
}

TEST(ServicesRecords, FreshRecordsMatchANewDevice) {
  DhcpPool pool;
  EXPECT_FALSE(pool.network || pool.default_router || pool.dns || pool.domain || pool.start ||
               pool.max_users || pool.wlc || pool.lease);
  EXPECT_TRUE(pool.more_routers.empty() && pool.more_dns.empty());

  DhcpClient c;
  EXPECT_EQ(c.state, DhcpState::Idle);
  EXPECT_EQ(c.iface, 0u);
  EXPECT_EQ(c.xid, 0u);
  EXPECT_EQ(c.tries, 0u);
  EXPECT_FALSE(c.offer || c.server);
  // The name table is indexed by the enum's value, so its order must follow DhcpState. Failed is
  // the last state, so a name dropped or added before it would show here.
  EXPECT_EQ(kDhcpStateNames[static_cast<size_t>(DhcpState::Failed)], "Failed");

  LoggingConfig log;
  EXPECT_TRUE(log.hosts.empty());
  // 6 is syslog's informational severity.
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

  Wireless w;
  EXPECT_FALSE(w.ap || w.station || w.lap || w.controller || w.home);
  EXPECT_TRUE(w.accepted.empty() && w.pending_auth.empty());
  EXPECT_EQ(w.radius_id, 0);

  ApRadio ap;
  EXPECT_TRUE(ap.enabled);
  EXPECT_EQ(ap.channel, 6);
  // 50 has an exact float form, so plain equality holds.
  EXPECT_EQ(ap.range_m, 50.0f);
  EXPECT_EQ(ap.wlan.ssid, "Default");
  EXPECT_EQ(ap.wlan.security, WlanSecurity::Open);
  // A new station and a new radio carry the same network name.
  EXPECT_EQ(Station{}.ssid, "Default");
  EXPECT_EQ(Lap{}.discovery, CapwapDiscovery::Idle);
  EXPECT_FALSE(Lap{}.controller || Lap{}.joined || Lap{}.learned_controller);

  EXPECT_TRUE(CloudConfig{}.pairs.empty());
}

}  // namespace
}  // namespace qmx
