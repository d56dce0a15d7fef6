#include "sim/devices/config_queries.h"

#include <algorithm>
#include <limits>

#include "base/text.h"
#include "sim/kernel/world.h"

namespace qmx {

namespace {

constexpr uint64_t kAllOnes = std::numeric_limits<uint64_t>::max();

uint32_t classful_mask(uint32_t addr) {
  const uint32_t first = addr >> 24;
  return first < 128 ? 0xFF00'0000u : first < 192 ? 0xFFFF'0000u : 0xFFFF'FF00u;
}

uint64_t saturating_mul(uint64_t a, uint64_t b) {
  if (a != 0 && b > kAllOnes / a) return kAllOnes;
  return a * b;
}

}  // namespace

bool eigrp_interface_passive(const Eigrp& eigrp, const IfName& iface) {
  const bool listed = std::find(eigrp.passive.begin(), eigrp.passive.end(), iface) != eigrp.passive.end();
  return listed != eigrp.passive_default;
}

bool eigrp_network_covers(const std::vector<EigrpNetwork>& networks, Ipv4Addr addr) {
  for (const auto& [net, wildcard] : networks) {
    const uint32_t mask = wildcard ? ~wildcard->value : classful_mask(net.value);
    if (((addr.value ^ net.value) & mask) == 0) return true;
  }
  return false;
}

uint64_t eigrp_composite_metric(uint64_t delay, uint32_t bandwidth_kbps) {
  if (delay == kAllOnes) return kAllOnes;
  const uint64_t scaled_bw = 10'000'000ull / (bandwidth_kbps == 0 ? 1 : bandwidth_kbps);
  if (delay > kAllOnes - scaled_bw) return kAllOnes;
  const uint64_t metric = saturating_mul(256, delay + scaled_bw);
  return metric >= kEigrpLargestMetric ? kAllOnes : metric;
}

std::vector<EigrpPath> eigrp_successor_paths(const std::vector<EigrpPath>& paths, uint64_t best, uint8_t variance) {
  std::vector<EigrpPath> out;
  const uint64_t limit = saturating_mul(best, variance);
  for (const EigrpPath& p : paths) {
    const uint64_t metric = eigrp_composite_metric(p.delay, p.min_bw_kbps);
    if (metric == best || (variance >= 2 && p.reported_distance < best && metric <= limit)) out.push_back(p);
  }
  return out;
}

std::vector<EigrpPath> eigrp_feasible_paths(const std::vector<EigrpPath>& paths, uint64_t feasible_distance,
                                            const std::vector<EigrpPath>& successors) {
  std::vector<EigrpPath> out;
  for (const EigrpPath& p : paths)
    if (p.reported_distance < feasible_distance && std::find(successors.begin(), successors.end(), p) == successors.end())
      out.push_back(p);
  return out;
}

void eigrp_reset_runtime(Eigrp& e) {
  e.neighbors.clear();
  e.topology.clear();
  e.pending_updates.clear();
  e.successor_updates.clear();
  e.hello_due.clear();
  e.adopted_router_id.reset();
  e.statics_table_build = 0;
}


void reset_services_runtime(Services& s) {
  s.leases.clear();
  s.dhcp6_bindings.clear();
  s.firewall.sent_traffic.clear();
  for (RegisteredThing& t : s.iot.things) {
    t.endpoint.reset();
    t.last_heard = 0;
  }
  s.iot.sessions.clear();
}

std::optional<std::vector<AaaMethod>> parse_aaa_method_list(std::string_view text) {
  const std::vector<std::string> words = split_words(text);
  std::vector<AaaMethod> methods;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string w = to_lower_ascii(words[i]);
    if (w == "local") {
      methods.push_back(AaaMethod::Local);
    } else if (w == "none") {
      methods.push_back(AaaMethod::None);
    } else if (w == "group" && i + 1 < words.size()) {
      const std::string g = to_lower_ascii(words[++i]);
      if (g == "radius") {
        methods.push_back(AaaMethod::GroupRadius);
      } else if (g == "tacacs+") {
        methods.push_back(AaaMethod::GroupTacacs);
      } else {
        return std::nullopt;
      }
    } else {
      return std::nullopt;
    }
  }
  if (methods.empty() || methods.size() > 4) return std::nullopt;
  return methods;
}

std::vector<std::pair<Ipv4Addr, std::string>> aaa_group_servers(const AaaConfig& aaa, AaaMethod method) {
  const std::vector<AaaServer>* servers = nullptr;
  const std::optional<std::string>* global = nullptr;
  if (method == AaaMethod::GroupRadius) {
    servers = &aaa.radius;
    global = &aaa.radius_key;
  } else if (method == AaaMethod::GroupTacacs) {
    servers = &aaa.tacacs;
    global = &aaa.tacacs_key;
  } else {
    return {};
  }
  std::vector<std::pair<Ipv4Addr, std::string>> out;
  for (const AaaServer& s : *servers) {
    if (!s.ip) continue;
    const std::optional<std::string>& key = s.key ? s.key : *global;
    if (!key) continue;
    out.emplace_back(*s.ip, *key);
  }
  return out;
}

FtpUser ftp_user_with_all_rights(std::string_view name, std::string_view password) {
  FtpUser u;
  u.name = std::string(name);
  u.password = std::string(password);
  u.write = u.read = u.delete_ = u.rename = u.list = true;
  return u;
}

DhcpPool new_dhcp_pool(std::string_view name) {
  DhcpPool p;
  p.name = std::string(name);
  return p;
}

}  // namespace qmx
