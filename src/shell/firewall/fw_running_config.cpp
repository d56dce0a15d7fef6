// The firewall's running configuration in the appliance's layout, written
// so that replaying it through the firewall's tables rebuilds the same
// configuration: every interface is defined before the lines naming it.
#include <algorithm>

#include "base/text.h"
#include "shell/firewall/fw_commands.h"
#include "shell/ios/command_context.h"
#include "sim/devices/device_defaults.h"
#include "sim/ipv4/acl_records.h"

namespace qmx {

namespace {

void render_interfaces(std::vector<std::string>& out, const Device& d) {
  const IpStack* ip = d.l3 ? &*d.l3 : nullptr;
  for (std::size_t p = 0; p < d.ports.size(); ++p) {
    const Port& port = d.ports[p];
    if (port.medium == Medium::Console) continue;
    out.push_back("interface " + port.name.to_text());
    const auto bound = ip ? interface_for_port(*ip, p) : std::nullopt;
    const L3If* iface = bound ? &ip->ifaces[*bound] : nullptr;
    if (iface && !iface->description.empty()) out.push_back(" description " + iface->description);
    if (!port.admin_up) out.emplace_back(" shutdown");
    if (!iface || !iface->nameif) {
      out.emplace_back(" no nameif");
      out.emplace_back(" no security-level");
    } else {
      out.push_back(" nameif " + *iface->nameif);
      out.push_back(" security-level " + std::to_string(iface->security_level));
    }
    if (iface && iface->dhcp) {
      out.emplace_back(" ip address dhcp setroute");
    } else if (iface && iface->v4) {
      out.push_back(" ip address " + iface->v4->addr.to_text() + " " + iface->v4->mask().to_text());
    } else {
      out.emplace_back(" no ip address");
    }
    out.emplace_back("!");
  }
}

std::string nameif_of(const IpStack& ip, const std::optional<IfName>& name) {
  if (!name) return {};
  const auto it = std::find_if(ip.ifaces.begin(), ip.ifaces.end(), [&](const L3If& i) { return i.name == *name; });
  if (it == ip.ifaces.end()) return {};
  return it->nameif.value_or("");
}

}  // namespace

std::vector<std::string> render_firewall_config(const World& world, DeviceKey dev) {
  const Device& d = world.device(dev);
  const FirewallConfig& fw = d.firewall;
  std::vector<std::string> out{": Saved", ":", ": Firewall (Quillmesh 1.2.0)", "!", "hostname " + d.ios.hostname};
  // The password is shown only as its hash; a clear one read from an older
  // file shows as it was stored.
  if (d.ios.enable_secret) {
    out.push_back("enable password " + *d.ios.enable_secret + " encrypted");
  } else if (d.ios.enable_password) {
    out.push_back("enable password " + *d.ios.enable_password);
  }
  out.emplace_back("names");
  out.emplace_back("!");
  render_interfaces(out, d);
  for (const NetObject& obj : fw.objects) {
    out.push_back("object network " + obj.name);
    if (!obj.net) continue;
    if (obj.net->effective_len() == 32) {
      out.push_back(" host " + obj.net->addr.to_text());
    } else {
      out.push_back(" subnet " + obj.net->addr.to_text() + " " + obj.net->mask().to_text());
    }
  }
  if (d.l3) {
    for (const auto& [name, acl] : d.l3->acls.acls) {
      if (name.starts_with(kObjNatPrefix)) continue;
      for (const AclEntry& e : acl.entries)
        out.push_back("access-list " + name + " extended " + trim(e.source ? *e.source : e.to_text(acl.extended)));
    }
  }
  for (const NetObject& obj : fw.objects) {
    if (!obj.nat) continue;
    const auto& [real, mapped, kind] = *obj.nat;
    out.push_back("object network " + obj.name);
    std::string line = " nat (" + real + "," + mapped;
    if (const auto* s = std::get_if<ObjNatStatic>(&kind)) {
      line += ") static " + s->addr.to_text();
    } else {
      line += ") dynamic interface";
    }
    out.push_back(std::move(line));
  }
  for (const AccessGroup& g : fw.access_groups) out.push_back("access-group " + g.acl + " in interface " + g.nameif);
  if (d.l3) {
    for (const StaticRoute& r : d.l3->static_routes) {
      if (!r.next_hop) continue;
      out.push_back("route " + nameif_of(*d.l3, r.iface) + " " + r.net.addr.to_text() + " " + r.net.mask().to_text() + " " +
                    r.next_hop->to_text() + " " + std::to_string(r.ad));
    }
  }
  for (const Dhcpd& r : fw.dhcpd)
    out.push_back("dhcpd address " + r.start.to_text() + "-" + r.end.to_text() + " " + r.nameif);
  if (fw.dhcpd_dns) out.push_back("dhcpd dns " + fw.dhcpd_dns->to_text());
  for (const Dhcpd& r : fw.dhcpd)
    if (r.enabled) out.push_back("dhcpd enable " + r.nameif);
  out.emplace_back("!");
  if (fw.same_security) out.emplace_back("same-security-traffic permit inter-interface");
  out.emplace_back("policy-map global_policy");
  out.emplace_back(" class inspection_default");
  if (fw.inspect_icmp) out.emplace_back("  inspect icmp");
  out.emplace_back("!");
  out.emplace_back(": end");
  return out;
}

FwResult fw_show_running_config(CommandContext& ctx) {
  for (std::string& l : render_firewall_config(ctx.world, ctx.key)) ctx.print(std::move(l));
  return std::nullopt;
}

FwResult fw_show_startup_config(CommandContext& ctx) {
  const std::optional<std::string>& startup = ctx.device().ios.startup_config;
  if (!startup) {
    ctx.print("No Configuration");
    return std::nullopt;
  }
  std::string_view text = *startup;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    ctx.print(std::string(text.substr(0, nl)));
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return std::nullopt;
}

FwResult fw_write_memory(CommandContext& ctx) {
  ctx.device_mut().ios.startup_config = join(render_firewall_config(ctx.world, ctx.key), "\n");
  ctx.session.config_dirty = false;
  ctx.print("Building configuration...");
  ctx.print("Cryptochecksum: 00000000 00000000 00000000 00000000");
  ctx.print("[OK]");
  return std::nullopt;
}

}  // namespace qmx
