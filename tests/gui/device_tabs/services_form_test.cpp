// The Services tab's forms: what each button stores in the server's services
// or which message it leaves, and that what is stored is what the simulated
// services then use.
#include <gtest/gtest.h>

#include "gui/device_tabs/services_form.h"
#include "sim/ipv4_fixture.h"
#include "sim/services/dhcp/dhcp_client.h"
#include "sim/services/ntp/ntp.h"
#include "sim/services/tcp/tcp.h"

namespace qmx::test {
namespace {

TEST(ServicesForm, DhcpPoolChecksInOrder) {
  Services s;
  ServicesForm f;
  struct Case {
    const char* name;
    const char* start;
    const char* mask;
    const char* max;
    const char* gateway;
    const char* dns;
    std::string_view message;
  };
  const Case cases[] = {
      {" ", "1.1.1.1", "255.0.0.0", "", "", "", "Give the pool a name."},
      {"p", "", "", "", "", "", "Enter a start IP address."},
      {"p", "1.1.1", "", "", "", "", "Invalid start address"},
      {"p", "1.1.1.1", " ", "", "", "", "Enter a subnet mask."},
      {"p", "1.1.1.1", "255.0.0", "", "", "", "Invalid subnet mask"},
      {"p", "1.1.1.1", "255.0.255.0", "", "x", "", "Invalid subnet mask"},
      {"p", "1.1.1.1", "255.0.0.0", "-1", "x", "", "Invalid maximum users"},
      {"p", "1.1.1.1", "255.0.0.0", "4294967296", "", "", "Invalid maximum users"},
      {"p", "1.1.1.1", "255.0.0.0", "", "x", "", "Invalid default gateway"},
      {"p", "1.1.1.1", "255.0.0.0", "", "", "1.2.3.256", "Invalid DNS server"},
  };
  for (const Case& c : cases) {
    f.pool_name = c.name, f.pool_start = c.start, f.pool_mask = c.mask, f.pool_max_users = c.max;
    f.pool_gateway = c.gateway, f.pool_dns = c.dns;
    EXPECT_FALSE(f.store_pool(s)) << c.message;
    EXPECT_EQ(f.message, c.message);
  }
  f.pool_dns = "", f.pool_wlc = "x";
  EXPECT_FALSE(f.store_pool(s));
  EXPECT_EQ(f.message, "Invalid WLC address");
  EXPECT_TRUE(s.dhcp_pools.empty());
  // Choosing a page, the same one included, clears the message.
  f.choose(ServicesPage::Http);
  EXPECT_FALSE(f.message.has_value());

  f.pool_wlc = "", f.pool_max_users = "+10", f.pool_mask = "0.0.0.0", f.pool_gateway = " 10.0.0.1 ";
  ASSERT_TRUE(f.store_pool(s));
  EXPECT_EQ(s.dhcp_pools.at(0).max_users, 10u);
  EXPECT_EQ(s.dhcp_pools.at(0).network, Ipv4Cidr::make(ip("0.0.0.0"), 0));
  f.pool_name = "q", f.pool_max_users = "", f.pool_mask = "255.255.255.0", f.pool_start = "192.168.1.50";
  ASSERT_TRUE(f.store_pool(s));
  f.pool_name = "p";
  s.dhcp_pools.back().domain = "lab";
  ASSERT_TRUE(f.store_pool(s));
  ASSERT_EQ(s.dhcp_pools.size(), 2u);
  const DhcpPool& p = s.dhcp_pools.back();
  EXPECT_EQ(p.name, "p");
  EXPECT_EQ(p.max_users, 256u);
  EXPECT_EQ(p.network, Ipv4Cidr::make(ip("192.168.1.0"), 24));
  EXPECT_EQ(p.start, ip("192.168.1.50"));
  EXPECT_EQ(p.default_router, ip("10.0.0.1"));

  ServicesForm g;
  DhcpPool old;
  old.name = "old";
  g.edit_pool(old);
  EXPECT_EQ(g.pool_name + g.pool_mask + g.pool_start + g.pool_max_users, "old");
  g.edit_pool(p);
  EXPECT_EQ(g.pool_mask, "255.255.255.0");
  EXPECT_EQ(g.pool_max_users, "256");
}

TEST(ServicesForm, APoolStoredHereLeasesToAPc) {
  IpWorld net;
  const DeviceKey server = net.add("server");
  const DeviceKey pc = net.add("pc");
  net.link(server, 0, pc, 0);
  net.address(server, 0, "192.168.1.1/24");
  Services& s = net.w.device(server).services;
  s.dhcp_on = true;
  ServicesForm f;
  f.pool_name = "LAN", f.pool_start = "192.168.1.50", f.pool_mask = "255.255.255.0";
  ASSERT_TRUE(f.store_pool(s));
  net.stack(pc).ifaces[0].dhcp = true;
  net.run_seconds(1);
  net.collect(*start_dhcp_request(net.w, pc));
  EXPECT_EQ(net.stack(pc).ifaces[0].v4, Ipv4Cidr::make(ip("192.168.1.50"), 24));
}

TEST(ServicesForm, AaaAndDnsEntries) {
  Services s;
  ServicesForm f;
  f.aaa_client_ip = "10.0.0.256", f.aaa_secret = "k";
  EXPECT_FALSE(f.add_aaa_client(s));
  EXPECT_EQ(f.message, "Enter the client's IPv4 address and a shared secret.");
  f.aaa_client_ip = " 10.0.0.1 ", f.aaa_secret = "";
  EXPECT_FALSE(f.add_aaa_client(s));
  f.aaa_secret = "  ", f.aaa_kind = AaaProtocol::Tacacs;
  ASSERT_TRUE(f.add_aaa_client(s));
  EXPECT_EQ(s.aaa.clients.at(0), (AaaClient{"10.0.0.1", ip("10.0.0.1"), "  ", AaaProtocol::Tacacs}));
  EXPECT_EQ(f.aaa_kind, AaaProtocol::Tacacs);
  EXPECT_EQ(f.aaa_client_ip + f.aaa_secret, "");
  f.aaa_client_name = "R2", f.aaa_client_ip = "10.0.0.2", f.aaa_secret = "a";
  ASSERT_TRUE(f.add_aaa_client(s));
  f.aaa_client_name = "R1", f.aaa_client_ip = "10.0.0.1", f.aaa_secret = "b";
  ASSERT_TRUE(f.add_aaa_client(s));
  ASSERT_EQ(s.aaa.clients.size(), 2u);
  EXPECT_EQ(s.aaa.clients.back().name, "R1");

  f.aaa_user = " ", f.aaa_password = "x";
  EXPECT_FALSE(f.add_aaa_user(s));
  EXPECT_EQ(f.message, "Enter a user name and a password.");
  for (const char* n : {"Admin", "admin", "Admin"}) {
    f.aaa_user = n, f.aaa_password = "p";
    ASSERT_TRUE(f.add_aaa_user(s));
  }
  ASSERT_EQ(s.aaa.users.size(), 2u);
  EXPECT_EQ(s.aaa.users.back().name, "Admin");

  f.dns_name = "   ", f.dns_address = "10.0.0.5";
  EXPECT_FALSE(f.add_dns_record(s));
  EXPECT_EQ(f.message, "Enter a name and a valid IPv4 address.");
  f.dns_name = "printer";
  ASSERT_TRUE(f.add_dns_record(s));
  f.dns_name = "PRINTER", f.dns_address = "10.0.0.6";
  ASSERT_TRUE(f.add_dns_record(s));
  EXPECT_EQ(s.dns_records, (std::vector<DnsRecord>{{"PRINTER", ip("10.0.0.6")}}));
  EXPECT_FALSE(f.message.has_value());
}

// What the AAA page stores is what the server judges a router's login by.
TEST(ServicesForm, AStoredClientAndUserLetARoutersLoginPass) {
  IpWorld net;
  const DeviceKey r1 = net.add("router-2g");
  const DeviceKey server = net.add("server");
  net.link(r1, 0, server, 0);
  net.address(r1, 0, "10.0.0.1/24");
  net.address(server, 0, "10.0.0.5/24");
  Services& s = net.w.device(server).services;
  s.aaa.on = true;
  ServicesForm f;
  f.aaa_client_name = "R1", f.aaa_client_ip = "10.0.0.1", f.aaa_secret = "k", f.aaa_kind = AaaProtocol::Tacacs;
  ASSERT_TRUE(f.add_aaa_client(s));
  f.aaa_user = "admin", f.aaa_password = "pw";
  ASSERT_TRUE(f.add_aaa_user(s));
  net.run_seconds(1);
  auto login = [&](std::string password) {
    std::optional<TacacsStatus> status;
    for (const JobNotice& n : net.collect(start_tacacs_request(net.w, r1, ip("10.0.0.5"), "admin", password, "k")))
      if (const auto* r = std::get_if<notice::AaaResult>(&n)) status = r->status;
    return status;
  };
  EXPECT_EQ(login("pw"), TacacsStatus::Pass);
  EXPECT_EQ(login("nope"), TacacsStatus::Fail);
}

TEST(ServicesForm, NtpTimeIsTheServersClock) {
  IpWorld net;
  const DeviceKey r1 = net.add("router-2g");
  const DeviceKey server = net.add("server");
  net.link(r1, 0, server, 0);
  net.address(r1, 0, "10.0.0.1/24");
  net.address(server, 0, "10.0.0.5/24");
  net.w.device(server).clock.offset_ms = 0;
  EXPECT_EQ(server_time_text(net.w, server), "Server time: 1993-03-01 00:00:00 UTC");
  ServicesForm f;
  for (const char* bad : {"2030-02-30 10:00:00", "1969-12-31 00:00:00", "2030-01-02 24:00:00", "2030-01-02"}) {
    f.ntp_time = bad;
    EXPECT_FALSE(f.set_ntp_time(net.w, server)) << bad;
    EXPECT_EQ(f.message, "Enter the date and time as YYYY-MM-DD HH:MM:SS.");
  }
  f.ntp_time = "2030-01-02 03:04:05";
  ASSERT_TRUE(f.set_ntp_time(net.w, server));
  EXPECT_EQ(net.w.device(server).clock.offset_ms, 1162609445000 - static_cast<int64_t>(net.w.clock / 1000));
  EXPECT_EQ(server_time_text(net.w, server), "Server time: 2030-01-02 03:04:05 UTC");
  EXPECT_EQ(f.ntp_time, "");
  net.w.device(r1).ios.ntp.servers = {ip("10.0.0.5")};
  net.run_seconds(3);
  EXPECT_EQ(device_civil_time(net.w.clock, net.w.device(r1).clock.offset_ms).date_time_text().substr(0, 16),
            "2030-01-02 03:04");
}

TEST(ServicesForm, HttpMailAndFtpAccounts) {
  Services s;
  ServicesForm f;
  f.http_new_name = "   ";
  EXPECT_FALSE(f.new_http_page(s));
  f.http_new_name = "  about.html  ";
  ASSERT_TRUE(f.new_http_page(s));
  EXPECT_EQ(s.pages.back(), (WebPage{"about.html", "<html><body></body></html>"}));
  EXPECT_EQ(f.http_selected, s.pages.size() - 1);

  f.new_mail_user = " Alice ", f.new_mail_password = " ";
  ASSERT_TRUE(f.add_mail_user(s));
  EXPECT_EQ(s.mail.users.back(), (MailUser{"alice", " "}));
  f.new_mail_user = "bob smith", f.new_mail_password = "p";
  EXPECT_FALSE(f.add_mail_user(s));
  EXPECT_EQ(f.message, "Enter just the user name, without @ or spaces.");
  f.new_mail_user = "bob@x";
  EXPECT_FALSE(f.add_mail_user(s));
  f.new_mail_password = "";
  f.new_mail_user = "bob";
  EXPECT_FALSE(f.add_mail_user(s));
  EXPECT_EQ(f.message, "Enter a user name and a password.");
  EXPECT_EQ(mail_user_text("alice", "mail.lab"), "alice@mail.lab");
  EXPECT_EQ(mail_user_text("alice", ""), "alice");
  s.mail.mailboxes = {{"alice", {Mail{}, Mail{}}}};
  EXPECT_EQ(waiting_mail_count(s, "alice"), 2u);
  EXPECT_EQ(waiting_mail_count(s, "bob"), 0u);

  s.ftp_users.clear();
  f.new_ftp_user = " Alice ", f.new_ftp_password = "p";
  f.new_ftp_rights = {false, false, false, false, false};
  ASSERT_TRUE(f.add_ftp_user(s));
  EXPECT_EQ(s.ftp_users.back().name, "Alice");
  EXPECT_EQ(ftp_rights_text(s.ftp_users.back()), "none");
  f.new_ftp_user = "Alice", f.new_ftp_password = "q", f.new_ftp_rights = {true, false, false, false, true};
  ASSERT_TRUE(f.add_ftp_user(s));
  ASSERT_EQ(s.ftp_users.size(), 1u);
  EXPECT_EQ(ftp_rights_text(s.ftp_users.back()), "Write, List");
  EXPECT_EQ(f.new_ftp_rights, (std::array<bool, 5>{true, false, false, false, true}));
}

}  // namespace
}  // namespace qmx::test
