#include "gui/device_tabs/services_form.h"

#include <algorithm>
#include <charconv>

#include "base/text.h"
#include "gui/device_tabs/form_text.h"
#include "sim/kernel/clock.h"
#include "sim/kernel/world.h"
#include "sim/services/services_records.h"

namespace qmx {

namespace {

std::optional<Ipv4Addr> dotted(std::string_view text) {
  if (text.size() > 15) return std::nullopt;
  return Ipv4Addr::parse(text);
}

std::optional<uint32_t> parse_count(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  uint32_t n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

std::string opt_text(const std::optional<Ipv4Addr>& a) { return a ? a->to_text() : std::string(); }

}  // namespace

void ServicesForm::choose(ServicesPage p) {
  page = p;
  message.reset();
}

OptionalIpv4 optional_ipv4_field(std::string_view text, std::string_view label) {
  const std::string t = trim(text);
  if (t.empty()) return {};
  if (auto a = dotted(t)) return {a, std::nullopt};
  return {std::nullopt, "Invalid " + std::string(label)};
}

bool ServicesForm::store_pool(Services& s) {
  const std::string name = trim(pool_name), start_text = trim(pool_start), mask_text = trim(pool_mask),
                    max_text = trim(pool_max_users);
  auto fail = [&](std::string m) {
    message = std::move(m);
    return false;
  };
  if (name.empty()) return fail("Give the pool a name.");
  if (start_text.empty()) return fail("Enter a start IP address.");
  const std::optional<Ipv4Addr> start = dotted(start_text);
  if (!start) return fail("Invalid start address");
  if (mask_text.empty()) return fail("Enter a subnet mask.");
  const std::optional<Ipv4Addr> mask = dotted(mask_text);
  if (!mask) return fail("Invalid subnet mask");
  const std::optional<uint8_t> len = mask_prefix_len(*mask);
  if (!len) return fail("Invalid subnet mask");
  std::optional<uint32_t> max_users = 256;
  if (!max_text.empty()) max_users = parse_count(max_text);
  if (!max_users) return fail("Invalid maximum users");
  const OptionalIpv4 gateway = optional_ipv4_field(pool_gateway, "default gateway");
  if (gateway.error) return fail(*gateway.error);
  const OptionalIpv4 dns = optional_ipv4_field(pool_dns, "DNS server");
  if (dns.error) return fail(*dns.error);
  const OptionalIpv4 wlc = optional_ipv4_field(pool_wlc, "WLC address");
  if (wlc.error) return fail(*wlc.error);

  DhcpPool pool;
  pool.name = name;
  pool.network = Ipv4Cidr::make(Ipv4Addr{start->value & mask->value}, *len);
  pool.default_router = gateway.addr;
  pool.dns = dns.addr;
  pool.start = start;
  pool.max_users = max_users;
  pool.wlc = wlc.addr;
  std::erase_if(s.dhcp_pools, [&](const DhcpPool& p) { return p.name == name; });
  s.dhcp_pools.push_back(std::move(pool));
  message.reset();
  return true;
}

std::string pool_mask_text(const DhcpPool& pool) {
  return pool.network ? prefix_mask(pool.network->len).to_text() : std::string();
}

void ServicesForm::edit_pool(const DhcpPool& pool) {
  pool_name = pool.name;
  pool_gateway = opt_text(pool.default_router);
  pool_dns = opt_text(pool.dns);
  pool_start = opt_text(pool.start);
  pool_mask = pool_mask_text(pool);
  pool_max_users = pool.max_users ? std::to_string(*pool.max_users) : std::string();
  pool_wlc = opt_text(pool.wlc);
}

bool ServicesForm::add_aaa_client(Services& s) {
  const std::optional<Ipv4Addr> ip = dotted(trim(aaa_client_ip));
  if (!ip || aaa_secret.empty()) {
    message = "Enter the client's IPv4 address and a shared secret.";
    return false;
  }
  std::string name = trim(aaa_client_name);
  if (name.empty()) name = ip->to_text();
  std::erase_if(s.aaa.clients, [&](const AaaClient& c) { return c.ip == *ip; });
  s.aaa.clients.push_back(AaaClient{std::move(name), *ip, aaa_secret, aaa_kind});
  aaa_client_name.clear();
  aaa_client_ip.clear();
  aaa_secret.clear();
  message.reset();
  return true;
}

bool ServicesForm::add_aaa_user(Services& s) {
  const std::string name = trim(aaa_user);
  if (name.empty() || aaa_password.empty()) {
    message = "Enter a user name and a password.";
    return false;
  }
  std::erase_if(s.aaa.users, [&](const AaaUser& u) { return u.name == name; });
  s.aaa.users.push_back(AaaUser{name, aaa_password});
  aaa_user.clear();
  aaa_password.clear();
  message.reset();
  return true;
}

bool ServicesForm::add_dns_record(Services& s) {
  const std::string name = trim(dns_name);
  const std::optional<Ipv4Addr> ip = dotted(trim(dns_address));
  if (name.empty() || !ip) {
    message = "Enter a name and a valid IPv4 address.";
    return false;
  }
  const std::string lower = to_lower_ascii(name);
  std::erase_if(s.dns_records, [&](const DnsRecord& r) { return to_lower_ascii(r.name) == lower; });
  s.dns_records.push_back(DnsRecord{name, *ip});
  dns_name.clear();
  dns_address.clear();
  message.reset();
  return true;
}

bool ServicesForm::set_ntp_time(World& world, DeviceKey dev) {
  Device* d = world.devices.get(dev);
  if (!d) return false;
  const std::optional<CivilTime> t = parse_datetime_text(ntp_time);
  if (!t) {
    message = "Enter the date and time as YYYY-MM-DD HH:MM:SS.";
    return false;
  }
  d->clock.offset_ms = t->to_unix_ms() - static_cast<int64_t>(world.clock / 1000) - kDeviceClockBaseMs;
  ntp_time.clear();
  message.reset();
  return true;
}

std::string server_time_text(const World& world, DeviceKey dev) {
  const Device* d = world.devices.get(dev);
  const int64_t offset = d ? d->clock.offset_ms : 0;
  return "Server time: " + device_civil_time(world.clock, offset).date_time_text() + " UTC";
}

bool ServicesForm::new_http_page(Services& s) {
  const std::string name = trim(http_new_name);
  if (name.empty()) return false;
  s.pages.push_back(WebPage{name, std::string(kWebPageSkeleton)});
  http_selected = s.pages.size() - 1;
  http_new_name.clear();
  return true;
}

bool ServicesForm::add_mail_user(Services& s) {
  const std::string name = to_lower_ascii(trim(new_mail_user));
  if (name.empty() || new_mail_password.empty()) {
    message = "Enter a user name and a password.";
    return false;
  }
  if (name.find_first_of("@ ") != std::string::npos) {
    message = "Enter just the user name, without @ or spaces.";
    return false;
  }
  std::erase_if(s.mail.users, [&](const MailUser& u) { return u.name == name; });
  s.mail.users.push_back(MailUser{name, new_mail_password});
  new_mail_user.clear();
  new_mail_password.clear();
  message.reset();
  return true;
}

bool ServicesForm::add_ftp_user(Services& s) {
  const std::string name = trim(new_ftp_user);
  if (name.empty() || new_ftp_password.empty()) {
    message = "Enter a user name and a password.";
    return false;
  }
  std::erase_if(s.ftp_users, [&](const FtpUser& u) { return u.name == name; });
  FtpUser u;
  u.name = name;
  u.password = new_ftp_password;
  u.write = new_ftp_rights[0];
  u.read = new_ftp_rights[1];
  u.delete_ = new_ftp_rights[2];
  u.rename = new_ftp_rights[3];
  u.list = new_ftp_rights[4];
  s.ftp_users.push_back(std::move(u));
  new_ftp_user.clear();
  new_ftp_password.clear();
  message.reset();
  return true;
}

std::string ftp_rights_text(const FtpUser& u) {
  std::string out;
  const std::pair<bool, std::string_view> rights[] = {
      {u.write, "Write"}, {u.read, "Read"}, {u.delete_, "Delete"}, {u.rename, "Rename"}, {u.list, "List"}};
  for (const auto& [on, name] : rights) {
    if (!on) continue;
    if (!out.empty()) out += ", ";
    out += name;
  }
  return out.empty() ? "none" : out;
}

std::string mail_user_text(std::string_view name, std::string_view domain) {
  std::string out(name);
  if (!domain.empty()) {
    out.push_back('@');
    out.append(domain);
  }
  return out;
}

std::size_t waiting_mail_count(const Services& s, std::string_view user) {
  for (const Mailbox& box : s.mail.mailboxes)
    if (box.first == user) return box.second.size();
  return 0;
}

}  // namespace qmx
