// Running-configuration lines of the global services: logging, NTP, the DHCP
// server, NAT, access lists and AAA.
#include "base/text.h"
#include "shell/ios/running_config/running_config_sections.h"
#include "sim/ipv4/acl_text.h"

namespace qmx {
namespace {

constexpr std::string_view kLevelNames[] = {"emergencies", "alerts",        "critical",      "errors",
                                            "warnings",    "notifications", "informational", "debugging"};
constexpr uint8_t kInformational = 6;

std::string address_list(Ipv4Addr first, const std::vector<Ipv4Addr>& more) {
  std::string text = first.to_text();
  for (const Ipv4Addr& a : more) text += spaced(a.to_text());
  return text;
}

std::string lease_line(const PoolLease& lease) {
  if (std::holds_alternative<PoolLeaseInfinite>(lease)) return " lease infinite";
  const auto& t = std::get<PoolLeaseTime>(lease);
  std::string line = " lease " + std::to_string(t.days);
  if (t.mins != 0) return line + " " + std::to_string(t.hours) + " " + std::to_string(t.mins);
  if (t.hours != 0) return line + " " + std::to_string(t.hours);
  return line;
}

std::string_view method_text(AaaMethod m) {
  switch (m) {
    case AaaMethod::Local:
      return "local";
    case AaaMethod::None:
      return "none";
    case AaaMethod::GroupRadius:
      return "group radius";
    case AaaMethod::GroupTacacs:
      return "group tacacs+";
  }
  return "local";
}

void render_servers(ConfigLines& out, const std::vector<AaaServer>& servers,
                    const std::optional<std::string>& key, std::string_view word, std::string_view kind,
                    bool radius) {
  const std::string w(word);
  for (const AaaServer& s : servers) {
    if (s.name) continue;
    // An unnamed server always came with an address; a damaged file without
    // one still renders a line rather than an empty address.
    std::string line = w + " host " + (s.ip ? s.ip->to_text() : std::string("0.0.0.0"));
    if (s.key) line += " key " + *s.key;
    out.push_back(std::move(line));
  }
  if (key) out.push_back(w + " key " + *key);
  for (const AaaServer& s : servers) {
    if (!s.name) continue;
    out.push_back(std::string(kind) + " server " + *s.name);
    if (s.ip) {
      std::string line = " address ipv4 " + s.ip->to_text();
      if (radius) line += " auth-port 1812 acct-port 1813";
      out.push_back(std::move(line));
    }
    if (s.key) out.push_back(" key " + *s.key);
    out.emplace_back("!");
  }
}

}  // namespace

std::string logging_level_name(uint8_t level) {
  if (level < std::size(kLevelNames)) return std::string(kLevelNames[level]);
  return std::to_string(level);
}

ConfigLines render_service_timestamps(const LoggingConfig& logging) {
  if (!logging.timestamps) return {};
  return {"service timestamps log datetime msec"};
}

ConfigLines render_logging(const LoggingConfig& logging) {
  ConfigLines out;
  if (logging.trap != kInformational) out.push_back("logging trap " + logging_level_name(logging.trap));
  for (const Ipv4Addr& host : logging.hosts) out.push_back("logging host " + host.to_text());
  if (!out.empty()) out.emplace_back("!");
  return out;
}

ConfigLines render_ntp(const NtpConfig& ntp) {
  ConfigLines out;
  if (ntp.master)
    out.push_back(*ntp.master == 8 ? "ntp master" : "ntp master " + std::to_string(*ntp.master));
  if (ntp.update_calendar) out.emplace_back("ntp update-calendar");
  for (const Ipv4Addr& server : ntp.servers) out.push_back("ntp server " + server.to_text());
  if (!out.empty()) out.emplace_back("!");
  return out;
}

ConfigLines render_dhcp_pools(const Device& device) {
  ConfigLines out;
  const Services& s = device.services;
  for (const auto& [first, last] : s.dhcp_excluded) {
    std::string line = "ip dhcp excluded-address " + first.to_text();
    if (first != last) line += spaced(last.to_text());
    out.push_back(std::move(line));
  }
  if (!s.dhcp_excluded.empty()) out.emplace_back("!");
  for (const DhcpPool& pool : s.dhcp_pools) {
    out.push_back("ip dhcp pool " + pool.name);
    if (pool.network)
      out.push_back(" network " + pool.network->network().to_text() + " " + pool.network->mask().to_text());
    if (pool.default_router)
      out.push_back(" default-router " + address_list(*pool.default_router, pool.more_routers));
    if (pool.dns) out.push_back(" dns-server " + address_list(*pool.dns, pool.more_dns));
    if (pool.domain) out.push_back(" domain-name " + *pool.domain);
    if (pool.wlc) out.push_back(" option 43 ip " + pool.wlc->to_text());
    if (pool.lease) out.push_back(lease_line(*pool.lease));
    out.emplace_back("!");
  }
  return out;
}

ConfigLines render_nat(const Device& device) {
  if (!device.l3) return {};
  const NatConfig& nat = device.l3->nat;
  ConfigLines out;
  for (const NatPool& p : nat.pools) {
    out.push_back("ip nat pool " + p.name + " " + p.start.to_text() + " " + p.end.to_text() + " netmask " +
                  p.mask.to_text());
  }
  for (const NatRule& r : nat.rules) {
    std::string line = "ip nat inside source list " + r.acl + " ";
    if (const auto* pool = std::get_if<nat_target::Pool>(&r.target)) {
      line += "pool " + pool->name;
    } else {
      line += "interface " + std::get<nat_target::Interface>(r.target).iface.to_text();
    }
    if (r.overload) line += " overload";
    out.push_back(std::move(line));
  }
  for (const auto& [local, global] : nat.statics) {
    out.push_back("ip nat inside source static " + local.to_text() + " " + global.to_text());
  }
  for (const StaticPort& sp : nat.static_ports) {
    out.push_back(std::string("ip nat inside source static ") + (sp.proto == NatProto::Tcp ? "tcp" : "udp") +
                  " " + sp.local.first.to_text() + " " + std::to_string(sp.local.second) + " " +
                  sp.global.first.to_text() + " " + std::to_string(sp.global.second));
  }
  return out;
}

ConfigLines render_access_lists(const Device& device) {
  if (!device.l3) return {};
  ConfigLines out;
  for (const auto& [name, acl] : device.l3->acls.acls) {
    const AclForm form = acl.extended ? AclForm::Extended : AclForm::Standard;
    if (acl.numbered) {
      for (const AclEntry& e : acl.entries)
        out.push_back("access-list " + name + " " + acl_entry_text(e, form));
    } else {
      out.push_back(std::string(acl.extended ? "ip access-list extended " : "ip access-list standard ") +
                    name);
      for (const AclEntry& e : acl.entries) out.push_back(spaced(acl_entry_text(e, form)));
    }
    out.emplace_back("!");
  }
  return out;
}

ConfigLines render_aaa_method_lists(const AaaConfig& aaa) {
  ConfigLines out;
  if (aaa.new_model) {
    out.emplace_back("aaa new-model");
    out.emplace_back("!");
  }
  for (const auto& [name, methods] : aaa.login_lists) {
    std::vector<std::string> words;
    for (const AaaMethod m : methods) words.emplace_back(method_text(m));
    out.push_back("aaa authentication login " + name + " " + join(words, " "));
  }
  if (!aaa.login_lists.empty()) out.emplace_back("!");
  return out;
}

ConfigLines render_aaa_servers(const AaaConfig& aaa) {
  ConfigLines out;
  render_servers(out, aaa.radius, aaa.radius_key, "radius-server", "radius", true);
  render_servers(out, aaa.tacacs, aaa.tacacs_key, "tacacs-server", "tacacs", false);
  if (!out.empty() && out.back() != "!") out.emplace_back("!");
  return out;
}

}  // namespace qmx
