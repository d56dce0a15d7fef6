// The Services tab of a server: which page is shown, the one message line
// and the editing state of every page's form, with what each form's buttons
// do to the device's services. One per device window; nothing is saved.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pdu/addr.h"
#include "sim/kernel/keys.h"
#include "sim/services/login/aaa_service.h"

namespace qmx {

struct World;
struct Services;
struct DhcpPool;
struct FtpUser;

enum class ServicesPage : uint8_t { Http, Dhcp, Dns, Aaa, Ntp, Syslog, Tftp, Ftp, Email, Iot };
inline constexpr std::array<std::string_view, 10> kServicesPageLabels{
    "HTTP", "DHCP", "DNS", "AAA", "NTP", "SYSLOG", "TFTP", "FTP", "EMAIL", "IoT"};

struct ServicesForm {
  ServicesPage page = ServicesPage::Http;
  std::optional<std::string> message;
  // DHCP pool form, in the page's order.
  std::string pool_name, pool_gateway, pool_dns, pool_start, pool_mask, pool_max_users, pool_wlc;
  // AAA client and user forms.
  std::string aaa_client_name, aaa_client_ip, aaa_secret;
  AaaProtocol aaa_kind = AaaProtocol::Radius;
  std::string aaa_user, aaa_password;
  // DNS record form.
  std::string dns_name, dns_address;
  // NTP time text.
  std::string ntp_time;
  // The web page in the HTTP editor, and the name of a new page.
  std::optional<std::size_t> http_selected = 0;
  std::string http_new_name;
  // FTP and mail accounts being added.
  std::string new_ftp_user, new_ftp_password;
  std::array<bool, 5> new_ftp_rights{true, true, true, true, true};  // write, read, delete, rename, list
  std::string new_mail_user, new_mail_password;
  // The IoT page's new account.
  std::string iot_user, iot_password;

  // A page chosen in the selector (the same one again included).
  void choose(ServicesPage p);

  // The form buttons. Each returns true when the device's records changed;
  // a refusal sets `message` and changes nothing.
  bool store_pool(Services& s);
  void edit_pool(const DhcpPool& pool);
  bool add_aaa_client(Services& s);
  bool add_aaa_user(Services& s);
  bool add_dns_record(Services& s);
  bool set_ntp_time(World& world, DeviceKey dev);
  bool new_http_page(Services& s);
  bool add_mail_user(Services& s);
  bool add_ftp_user(Services& s);
};

// A form's optional address: none when blank, the address, or
// "Invalid " + label.
struct OptionalIpv4 {
  std::optional<Ipv4Addr> addr;
  std::optional<std::string> error;
};
OptionalIpv4 optional_ipv4_field(std::string_view text, std::string_view label);

// The pools table's mask cell: the network's prefix length as a mask.
std::string pool_mask_text(const DhcpPool& pool);

// "Server time: 1993-03-01 00:00:00 UTC" for the device's clock now.
std::string server_time_text(const World& world, DeviceKey dev);

// "Write, Read, ..." of the rights that are set; "none" without any.
std::string ftp_rights_text(const FtpUser& user);

// The mail users table's name cell: name@domain, or the name alone.
std::string mail_user_text(std::string_view name, std::string_view domain);
// The messages waiting in the user's mailbox.
std::size_t waiting_mail_count(const Services& s, std::string_view user);

inline constexpr std::string_view kWebPageSkeleton = "<html><body></body></html>";

}  // namespace qmx
