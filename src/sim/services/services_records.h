// A device's server and host services (`Device.services`): host table, DHCP
// and DHCPv6 servers, DNS, HTTP, AAA, NTP, syslog, TFTP, FTP and mail
// servers, the mail client, the device's own files, the host firewall and
// the IoT registration server.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "pdu/addr.h"
#include "pdu/addr_record.h"
#include "pdu/file.h"
#include "record/schema.h"
#include "sim/services/login/aaa_service.h"
#include "sim/ipv6/dhcp6_records.h"
#include "sim/services/dhcp/dhcp_records.h"
#include "sim/services/dns/dns_records.h"
#include "sim/firewall/host_firewall_records.h"
#include "sim/iot/iot_service_records.h"
#include "sim/services/logging_records.h"
#include "sim/services/applications/mail_records.h"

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

// Eight fields must be saved; the rest came later or have a fresh device's
// value, and a file without them reads that value, built afresh each time.
// Every saved Services carries all 24.
template <>
struct qmx::rec::Schema<qmx::Services> {
  using T = qmx::Services;
  static constexpr std::string_view name = "Services";
  static constexpr auto fields = std::make_tuple(
      rec::field("ip_hosts", &T::ip_hosts, rec::Required), rec::field("dhcp_on", &T::dhcp_on, rec::Required),
      rec::field("dhcp_pools", &T::dhcp_pools, rec::Required),
      rec::field("dhcp_excluded", &T::dhcp_excluded, rec::Required),
      rec::field("leases", &T::leases, rec::Defaulted),
      rec::field("dhcp6_pools", &T::dhcp6_pools, rec::Defaulted),
      rec::field("dhcp6_bindings", &T::dhcp6_bindings, rec::Defaulted),
      rec::field("dns_on", &T::dns_on, rec::Required),
      rec::field("dns_records", &T::dns_records, rec::Required),
      rec::field("http_on", &T::http_on, rec::Required), rec::field("pages", &T::pages, rec::Required),
      rec::field("aaa", &T::aaa, rec::Defaulted), rec::field("ntp_on", &T::ntp_on, rec::Defaulted),
      rec::field("syslog_on", &T::syslog_on, rec::Defaulted),
      rec::field("syslog", &T::syslog, rec::Defaulted), rec::field("tftp_on", &T::tftp_on, rec::Defaulted),
      rec::field("tftp_files", &T::tftp_files, rec::Defaulted),
      rec::field("ftp_on", &T::ftp_on, rec::Defaulted),
      rec::field("ftp_users", &T::ftp_users, rec::Defaulted), rec::field("mail", &T::mail, rec::Defaulted),
      rec::field("mail_client", &T::mail_client, rec::Defaulted),
      rec::field("files", &T::files, rec::Defaulted), rec::field("firewall", &T::firewall, rec::Defaulted),
      rec::field("iot", &T::iot, rec::Defaulted));
};

// Compiled once, in this family's own unit.
QMX_RECORD_EXTERN(qmx::Services);
