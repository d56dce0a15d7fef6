#include "shell/ios/show/show_rip.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "shell/ios/command_context.h"
#include "sim/ipv4/ip_interface.h"
#include "sim/ipv4/route_table.h"
#include "sim/kernel/world.h"
#include "sim/routing/rip/rip_engine.h"

namespace qmx {

namespace {

std::string pad(std::string s, std::size_t width) {
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}

std::string net_text(const Ipv4Cidr& c) { return c.addr.to_text() + "/" + std::to_string(c.len); }

bool is_classful(const Ipv4Cidr& c) { return classful_network(c.addr) == c; }

bool covers(const Ipv4Cidr& summary, const Ipv4Cidr& key) {
  return key.len >= summary.len && (key.addr.value & prefix_mask(summary.len).value) == summary.addr.value;
}

}  // namespace

std::string rip_age_text(uint64_t now, uint64_t since) {
  const uint64_t s = now > since ? (now - since) / 1'000'000 : 0;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02llu:%02llu:%02llu", static_cast<unsigned long long>(s / 3600),
                static_cast<unsigned long long>(s / 60 % 60), static_cast<unsigned long long>(s % 60));
  return buf;
}

std::vector<std::string> show_ip_rip_database(const World& world, DeviceKey dev) {
  const IpStack* ip = ip_stack(world, dev);
  if (!ip || !ip->rip) return {};
  const Rip& rip = *ip->rip;
  std::vector<std::pair<Ipv4Cidr, std::vector<std::string>>> rows;
  auto add = [&](const Ipv4Cidr& key, std::string text) {
    for (auto& [k, texts] : rows)
      if (k == key) {
        texts.push_back(std::move(text));
        return;
      }
    rows.push_back({key, {std::move(text)}});
  };
  for (std::size_t i : rip_interface_positions(world, dev)) {
    const Ipv4Cidr& v4 = *ip->ifaces[i].v4;
    const uint8_t len = v4.effective_len();
    add(Ipv4Cidr{Ipv4Addr{v4.addr.value & prefix_mask(len).value}, len},
        "    directly connected, " + ip->ifaces[i].name.to_text());
  }
  for (const RipRoute& r : rip.learned) {
    const std::string name = r.iface < ip->ifaces.size() ? ip->ifaces[r.iface].name.to_text() : std::string();
    std::string text = "    [" + std::to_string(r.metric) + "] via " + r.next_hop.to_text() + ", " +
                       rip_age_text(world.clock, r.updated) + ", " + name;
    if (r.metric >= kRipInfinity) text += " (possibly down)";
    add(r.net, std::move(text));
  }
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
    const uint32_t an = a.first.addr.value & prefix_mask(a.first.len).value;
    const uint32_t bn = b.first.addr.value & prefix_mask(b.first.len).value;
    return std::pair(an, a.first.len) < std::pair(bn, b.first.len);
  });
  std::vector<Ipv4Cidr> summaries;
  if (!(rip.version == 2 && !rip.auto_summary)) {
    for (const auto& [key, texts] : rows) {
      if (is_classful(key)) continue;
      const Ipv4Cidr cls = classful_network(key.addr);
      if (std::find(summaries.begin(), summaries.end(), cls) == summaries.end()) summaries.push_back(cls);
    }
  }
  std::vector<std::string> out;
  for (const auto& [key, texts] : rows) {
    for (auto it = summaries.begin(); it != summaries.end(); ++it) {
      if (!covers(*it, key)) continue;
      out.push_back(net_text(*it) + "    auto-summary");
      summaries.erase(it);
      break;
    }
    if (texts.size() == 1 && texts[0].find("directly connected") != std::string::npos) {
      const std::size_t start = texts[0].find_first_not_of(' ');
      out.push_back(net_text(key) + "    " + texts[0].substr(start));
      continue;
    }
    out.push_back(net_text(key));
    for (const std::string& t : texts) out.push_back(t);
  }
  return out;
}

std::vector<std::string> show_ip_protocols_rip_section(const World& world, DeviceKey dev) {
  const IpStack* ip = ip_stack(world, dev);
  if (!ip || !ip->rip) return {};
  const Rip& rip = *ip->rip;
  std::vector<std::string> out{"", "Routing Protocol is \"rip\"",
                               "  Outgoing update filter list for all interfaces is not set",
                               "  Incoming update filter list for all interfaces is not set"};
  std::string sending = "  Sending updates every 30 seconds";
  if (rip.next_update != 0) {
    const uint64_t left = rip.next_update > world.clock ? (rip.next_update - world.clock) / 1'000'000 : 0;
    sending += ", next due in " + std::to_string(left) + " seconds";
  }
  out.push_back(std::move(sending));
  out.push_back("  Invalid after 180 seconds, hold down 180, flushed after 240");
  out.push_back("  Redistributing: rip");
  const std::string send = rip.version ? std::to_string(*rip.version) : "1";
  const std::string receive = rip.version ? "version " + std::to_string(*rip.version) : "any version";
  out.push_back("  Default version control: send version " + send + ", receive " + receive);
  out.push_back("    Interface             Send  Recv  Triggered RIP  Key-chain");
  for (std::size_t i : rip_interface_positions(world, dev)) {
    if (rip_interface_is_passive(*ip, rip, i)) continue;
    std::string row = "    " + pad(ip->ifaces[i].name.to_text(), 22) + pad(send, 6) +
                      (rip.version ? std::to_string(*rip.version) : "2 1");
    while (!row.empty() && row.back() == ' ') row.pop_back();
    out.push_back(std::move(row));
  }
  const bool summary_off = rip.version == 2 && !rip.auto_summary;
  out.push_back(std::string("  Automatic network summarization is ") + (summary_off ? "not " : "") + "in effect");
  out.push_back("  Maximum path: 4");
  out.push_back("  Routing for Networks:");
  for (const Ipv4Addr& n : rip.networks) out.push_back("    " + n.to_text());
  std::vector<std::string> passive;
  for (std::size_t i = 0; i < ip->ifaces.size(); ++i) {
    const auto& v4 = ip->ifaces[i].v4;
    if (!v4) continue;
    const Ipv4Addr cls = classful_network_address(v4->addr);
    if (std::find(rip.networks.begin(), rip.networks.end(), cls) == rip.networks.end()) continue;
    if (rip_interface_is_passive(*ip, rip, i)) passive.push_back("    " + ip->ifaces[i].name.to_text());
  }
  if (!passive.empty()) {
    out.push_back("  Passive Interface(s):");
    out.insert(out.end(), passive.begin(), passive.end());
  }
  out.push_back("  Routing Information Sources:");
  out.push_back("    Gateway         Distance      Last Update");
  for (const auto& [gw, at] : rip.sources) {
    out.push_back("    " + pad(gw.to_text(), 16) + "     120      " + rip_age_text(world.clock, at));
  }
  out.push_back("  Distance: (default is 120)");
  return out;
}

HandlerResult exec_show_ip_rip_database(CommandContext& ctx) {
  for (std::string& l : show_ip_rip_database(ctx.world, ctx.key)) ctx.print(std::move(l));
  return std::nullopt;
}


}  // namespace qmx
