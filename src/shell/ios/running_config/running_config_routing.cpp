// Running-configuration lines of the routing processes, HSRP and IPv6: the
// router sections and each layer-3 interface's protocol lines.
#include <algorithm>

#include "base/text.h"
#include "shell/ios/running_config/running_config_sections.h"
#include "sim/routing/ospf/ospf.h"

namespace qmx {
namespace {

std::string v6_text(const Ipv6Addr& addr) { return to_upper_ascii(addr.to_text()); }

std::string v6_prefix_text(const Ipv6Cidr& cidr) {
  return v6_text(cidr.addr) + "/" + std::to_string(cidr.len);
}

}  // namespace

ConfigLines render_passive_lines(const std::vector<IfName>& passive, bool passive_default) {
  ConfigLines out;
  if (passive_default) out.emplace_back(" passive-interface default");
  const std::string prefix = passive_default ? " no passive-interface " : " passive-interface ";
  for (const IfName& name : passive) out.push_back(prefix + name.to_text());
  return out;
}

ConfigLines render_router_ospf(const IpStack& stack) {
  if (!stack.ospf) return {};
  const Ospf& ospf = *stack.ospf;
  ConfigLines out{"router ospf " + std::to_string(ospf.pid)};
  if (ospf.router_id) out.push_back(" router-id " + ospf.router_id->to_text());
  if (ospf.ref_bw_mbps != 100)
    out.push_back(" auto-cost reference-bandwidth " + std::to_string(ospf.ref_bw_mbps));
  out.emplace_back(" log-adjacency-changes");
  for (const auto& [area, addr, mask] : ospf.ranges) {
    out.push_back(" area " + ospf_area_text(stack, area) + " range " + addr.to_text() + " " + mask.to_text());
  }
  for (std::string& line : render_passive_lines(ospf.passive, ospf.passive_default))
    out.push_back(std::move(line));
  for (const auto& [addr, wild, area] : ospf.networks) {
    out.push_back(" network " + addr.to_text() + " " + wild.to_text() + " area " +
                  ospf_area_text(stack, area));
  }
  if (ospf.default_originate) out.emplace_back(" default-information originate");
  out.emplace_back("!");
  return out;
}

ConfigLines render_ip_ospf(const IpStack& stack, const L3If& iface) {
  const OspfIf& o = iface.ospf;
  ConfigLines out;
  if (o.area) {
    out.push_back(" ip ospf " + std::to_string(o.area->first) + " area " +
                  ospf_area_text(stack, o.area->second));
  }
  if (o.cost) out.push_back(" ip ospf cost " + std::to_string(*o.cost));
  if (o.priority != 1) out.push_back(" ip ospf priority " + std::to_string(o.priority));
  if (o.hello != 10) out.push_back(" ip ospf hello-interval " + std::to_string(o.hello));
  // Left out only when the hello-interval line alone gives this dead
  // interval back on reload.
  if (o.dead != ospf_default_dead(o.hello))
    out.push_back(" ip ospf dead-interval " + std::to_string(o.dead));
  return out;
}

ConfigLines render_router_eigrp(const IpStack& stack) {
  if (!stack.eigrp) return {};
  const Eigrp& e = *stack.eigrp;
  ConfigLines out{"router eigrp " + std::to_string(e.asn)};
  if (e.router_id) out.push_back(" eigrp router-id " + e.router_id->to_text());
  if (e.variance != 1) out.push_back(" variance " + std::to_string(e.variance));
  for (std::string& line : render_passive_lines(e.passive, e.passive_default)) out.push_back(std::move(line));
  if (e.redistribute_static) out.emplace_back(" redistribute static");
  for (const auto& [net, wild] : e.networks) {
    out.push_back(" network " + net.to_text() + (wild ? spaced(wild->to_text()) : std::string()));
  }
  if (e.auto_summary) out.emplace_back(" auto-summary");
  out.emplace_back("!");
  return out;
}

ConfigLines render_eigrp_interface_lines(const L3If& iface) {
  const EigrpIf& e = iface.eigrp;
  ConfigLines out;
  if (e.delay) out.push_back(" delay " + std::to_string(*e.delay));
  if (e.hello) {
    out.push_back(" ip hello-interval eigrp " + std::to_string(e.hello->first) + " " +
                  std::to_string(e.hello->second));
  }
  if (e.hold) {
    out.push_back(" ip hold-time eigrp " + std::to_string(e.hold->first) + " " +
                  std::to_string(e.hold->second));
  }
  return out;
}

ConfigLines render_router_rip(const IpStack& stack) {
  if (!stack.rip) return {};
  const Rip& rip = *stack.rip;
  ConfigLines out{"router rip"};
  if (rip.version) out.push_back(" version " + std::to_string(*rip.version));
  for (std::string& line : render_passive_lines(rip.passive, rip.passive_default))
    out.push_back(std::move(line));
  for (const Ipv4Addr& net : rip.networks) out.push_back(" network " + net.to_text());
  if (rip.default_originate) out.emplace_back(" default-information originate");
  if (!rip.auto_summary) out.emplace_back(" no auto-summary");
  out.emplace_back("!");
  return out;
}

ConfigLines render_ipv6_router_ospf(const IpStack& stack) {
  if (!stack.ospf6) return {};
  const Ospf6& o = *stack.ospf6;
  ConfigLines out{"ipv6 router ospf " + std::to_string(o.pid)};
  if (o.router_id) out.push_back(" router-id " + o.router_id->to_text());
  if (o.ref_bw_mbps != 100) out.push_back(" auto-cost reference-bandwidth " + std::to_string(o.ref_bw_mbps));
  out.emplace_back(" log-adjacency-changes");
  for (std::string& line : render_passive_lines(o.passive, o.passive_default)) out.push_back(std::move(line));
  if (o.default_originate) out.emplace_back(" default-information originate");
  out.emplace_back("!");
  return out;
}

ConfigLines render_ipv6_ospf_lines(const L3If& iface) {
  const Ospf6If& o = iface.ospf6;
  ConfigLines out;
  if (o.area)
    out.push_back(" ipv6 ospf " + std::to_string(o.area->first) + " area " + std::to_string(o.area->second));
  if (o.cost) out.push_back(" ipv6 ospf cost " + std::to_string(*o.cost));
  if (o.priority) out.push_back(" ipv6 ospf priority " + std::to_string(*o.priority));
  return out;
}

ConfigLines render_standby_lines(const L3If& iface) {
  const HsrpIf& h = iface.hsrp;
  if (h.groups.empty()) return {};
  ConfigLines out;
  if (h.version != 1) out.push_back(" standby version " + std::to_string(h.version));
  // Groups are kept in number order by the commands; a loaded list may not
  // be, and the text lists them by number all the same.
  std::vector<const HsrpGroup*> groups;
  for (const HsrpGroup& g : h.groups) groups.push_back(&g);
  std::stable_sort(groups.begin(), groups.end(),
                   [](const auto* a, const auto* b) { return a->group < b->group; });
  for (const HsrpGroup* g : groups) {
    const std::string prefix =
        g->group == 0 ? std::string(" standby") : " standby " + std::to_string(g->group);
    if (g->enabled) out.push_back(prefix + " ip" + (g->ip ? spaced(g->ip->to_text()) : std::string()));
    if (g->hello != 3 || g->hold != 10) {
      out.push_back(prefix + " timers " + std::to_string(g->hello) + " " + std::to_string(g->hold));
    }
    if (g->priority != 100) out.push_back(prefix + " priority " + std::to_string(g->priority));
    if (g->preempt) out.push_back(prefix + " preempt");
    for (const HsrpTrack& t : g->tracks) {
      std::string line = prefix + " track " + t.iface.to_text();
      if (t.decrement != 10) line += spaced(std::to_string(t.decrement));
      out.push_back(std::move(line));
    }
  }
  return out;
}

ConfigLines render_interface_nd_lines(const V6If& v6) {
  ConfigLines out;
  if (v6.nd_no_autoconfig) out.emplace_back(" ipv6 nd prefix default no-autoconfig");
  if (v6.nd_managed) out.emplace_back(" ipv6 nd managed-config-flag");
  if (v6.nd_other) out.emplace_back(" ipv6 nd other-config-flag");
  if (v6.dhcp6_server) out.push_back(" ipv6 dhcp server " + *v6.dhcp6_server);
  return out;
}

ConfigLines render_interface_ipv6(const L3If& iface) {
  const V6If& v6 = iface.v6;
  ConfigLines out;
  if (v6.link_local) out.push_back(" ipv6 address " + v6_text(*v6.link_local) + " link-local");
  for (const V6Addr& a : v6.addrs) {
    if (a.kind == V6Kind::Manual) {
      out.push_back(" ipv6 address " + v6_prefix_text(a.cidr));
    } else if (a.kind == V6Kind::Eui64) {
      out.push_back(" ipv6 address " + v6_text(a.cidr.truncated().addr) + "/" + std::to_string(a.cidr.len) +
                    " eui-64");
    }
  }
  if (v6.autoconfig) out.emplace_back(" ipv6 address autoconfig");
  if (v6.enabled) out.emplace_back(" ipv6 enable");
  for (std::string& line : render_interface_nd_lines(v6)) out.push_back(std::move(line));
  for (std::string& line : render_ipv6_ospf_lines(iface)) out.push_back(std::move(line));
  return out;
}

ConfigLines render_ipv6_unicast_routing(const Device& device) {
  if (!device.l3 || !device.l3->v6.unicast_routing) return {};
  return {"ipv6 unicast-routing"};
}

ConfigLines render_ipv6_dhcp_pools(const Device& device) {
  ConfigLines out;
  for (const Dhcp6Pool& pool : device.services.dhcp6_pools) {
    if (!out.empty()) out.emplace_back("!");
    out.push_back("ipv6 dhcp pool " + pool.name);
    if (pool.prefix) out.push_back(" address prefix " + v6_prefix_text(*pool.prefix));
    for (const Ipv6Addr& dns : pool.dns) out.push_back(" dns-server " + v6_text(dns));
    if (pool.domain) out.push_back(" domain-name " + *pool.domain);
  }
  return out;
}

ConfigLines render_ipv6_routes(const Device& device) {
  if (!device.l3 || device.l3->v6.statics.empty()) return {};
  ConfigLines out;
  for (const V6Static& r : device.l3->v6.statics) {
    std::string line = "ipv6 route " + v6_prefix_text(r.prefix);
    if (r.iface) line += spaced(r.iface->to_text());
    if (r.next_hop) line += spaced(v6_text(*r.next_hop));
    if (r.ad != 1) line += spaced(std::to_string(r.ad));
    out.push_back(std::move(line));
  }
  out.emplace_back("!");
  return out;
}

}  // namespace qmx
