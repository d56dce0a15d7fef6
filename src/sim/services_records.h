// A device's server and host services (`Device.services`): host table, DHCP
// and DHCPv6 servers, DNS, HTTP, AAA, NTP, syslog, TFTP, FTP and mail
// servers, the mail client, the device's own files, the host firewall and
// the IoT registration server.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "pdu/addr.h"
#include "pdu/file.h"
#include "sim/aaa_service.h"
#include "sim/dhcp6_records.h"
#include "sim/dhcp_records.h"
#include "sim/dns_records.h"
#include "sim/host_firewall_records.h"
#include "sim/iot_service_records.h"
#include "sim/logging_records.h"
#include "sim/mail_records.h"

namespace qmx {

// The FTP server's account when none was saved: "ruvel"/"ruvel" with every right.
std::vector<FtpUser> default_ftp_users();

// The one sample file a device's disk holds when none was saved.
std::vector<FileData> default_server_files();

// One operating-system image per switch, multilayer switch and router model
// of the catalogue, in catalogue order: the TFTP store when none was saved.
std::vector<FileData> default_image_files();

// Field defaults are the values a saved record without that field reads as;
// the switches and lists a saved record must carry start off and empty.
struct Services {
  // The static host table ("ip host"), in the order kept.
  std::vector<std::pair<std::string, Ipv4Addr>> ip_hosts;
  bool dhcp_on = false;
  std::vector<DhcpPool> dhcp_pools;
  // Excluded ranges, first and last address; a single address has both equal.
  std::vector<std::pair<Ipv4Addr, Ipv4Addr>> dhcp_excluded;
  std::vector<Lease> leases;
  std::vector<Dhcp6Pool> dhcp6_pools;
  std::vector<Dhcp6Binding> dhcp6_bindings;
  bool dns_on = false;
  std::vector<DnsRecord> dns_records;
  bool http_on = false;
  std::vector<WebPage> pages;
  AaaService aaa;
  bool ntp_on = true;
  bool syslog_on = true;
  std::vector<SyslogEntry> syslog;
  bool tftp_on = true;
  // The server's file store, shared by its TFTP and FTP servers.
  std::vector<FileData> tftp_files = default_image_files();
  bool ftp_on = true;
  std::vector<FtpUser> ftp_users = default_ftp_users();
  MailService mail;
  MailClient mail_client;
  // The device's own disk: what `dir` lists and the FTP client sends and stores.
  std::vector<FileData> files = default_server_files();
  HostFirewall firewall;
  IotService iot;

  friend bool operator==(const Services&, const Services&) = default;
};

}  // namespace qmx
