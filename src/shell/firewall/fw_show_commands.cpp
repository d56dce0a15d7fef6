// The firewall's show listings in the appliance's layouts, and the two
// clear commands that empty its runtime tables.
#include <algorithm>
#include <cstdio>

#include "base/text.h"
#include "shell/firewall/fw_commands.h"
#include "shell/ios/command_context.h"
#include "sim/devices/device_defaults.h"
#include "shell/ios/exec/exec_commands.h"
#include "shell/ios/show/show_device.h"
#include "sim/firewall/fw_path.h"
#include "sim/hooks.h"
#include "sim/ipv4/acl_records.h"
#include "sim/ipv4/nat.h"
#include "sim/ipv4/route_table.h"

namespace qmx {

namespace {

std::string count_line(std::size_t n) {
  return std::to_string(n) + " in use, " + std::to_string(n) + " most used";
}

FwResult print_lines(CommandContext& ctx, std::vector<std::string> lines) {
  for (std::string& l : lines) ctx.print(std::move(l));
  return std::nullopt;
}

}  // namespace

std::vector<std::string> show_fw_version(const World& world, DeviceKey dev) {
  const Device& d = world.device(dev);
  const DeviceModel* model = d.catalogue_model();
  char serial[16];
  std::snprintf(serial, sizeof serial, "%08X", static_cast<unsigned>(d.serial));
  return {
      "Simulated firewall software (Quillmesh 1.2.0)",
      "This is a learning simulator; it does not contain any vendor's software.",
      "",
      device_host_name(d) + " up " + format_uptime(world.clock),
      "",
      "Hardware:   " + (model ? model->display_name : std::string()) + " (matches course model " +
          (model ? model->model_name : std::string()) + ")",
      std::string("Serial Number: QMX") + serial,
      "",
  };
}

std::vector<std::string> show_fw_interface_ip_brief(const World& world, DeviceKey dev) {
  const Device& d = world.device(dev);
  const IpStack* ip = d.l3 ? &*d.l3 : nullptr;
  std::vector<std::string> out;
  out.push_back(pad_right("Interface", 27) + pad_right("IP-Address", 16) + pad_right("OK?", 4) +
                pad_right("Method", 7) + pad_right("Status", 22) + "Protocol");
  for (std::size_t p = 0; p < d.ports.size(); ++p) {
    const Port& port = d.ports[p];
    if (port.medium == Medium::Console) continue;
    const auto bound = ip ? interface_for_port(*ip, p) : std::nullopt;
    const L3If* iface = bound ? &ip->ifaces[*bound] : nullptr;
    std::string address = "unassigned";
    std::string method = "unset";
    std::string status;
    std::string protocol = "down";
    if (iface) {
      if (iface->v4) address = iface->v4->addr.to_text();
      method = iface->dhcp ? "DHCP" : iface->v4 ? "manual" : "unset";
      if (!port.admin_up) {
        status = "administratively down";
      } else {
        const bool up = ip_interface_is_up(world, dev, static_cast<std::size_t>(iface - ip->ifaces.data()));
        status = up ? "up" : "down";
        protocol = status;
      }
    } else {
      status = port.admin_up ? "down" : "administratively down";
    }
    out.push_back(pad_right(port.name.to_text(), 27) + pad_right(address, 16) + pad_right("YES", 4) +
                  pad_right(method, 7) + pad_right(status, 22) + protocol);
  }
  return out;
}

std::vector<std::string> show_fw_ip_address(const World& world, DeviceKey dev) {
  const Device& d = world.device(dev);
  std::vector<std::string> out{"Current IP Addresses:"};
  out.push_back(pad_right("Interface", 25) + pad_right("Name", 20) + pad_right("IP address", 16) +
                pad_right("Subnet mask", 16) + "Method");
  if (!d.l3) return out;
  for (const L3If& i : d.l3->ifaces) {
    if (!i.v4) continue;
    out.push_back(pad_right(i.name.to_text(), 25) + pad_right(i.nameif.value_or(""), 20) +
                  pad_right(i.v4->addr.to_text(), 16) + pad_right(i.v4->mask().to_text(), 16) +
                  (i.dhcp ? "DHCP" : "manual"));
  }
  return out;
}

std::vector<std::string> show_fw_nameif(const World& world, DeviceKey dev) {
  const Device& d = world.device(dev);
  std::vector<std::string> out{pad_right("Interface", 25) + pad_right("Name", 25) + "Security"};
  if (!d.l3) return out;
  for (const L3If& i : d.l3->ifaces) {
    if (!i.nameif) continue;
    out.push_back(pad_right(i.name.to_text(), 25) + pad_right(*i.nameif, 25) +
                  pad_left(std::to_string(i.security_level), 3));
  }
  return out;
}

std::vector<std::string> show_fw_route(const World& world, DeviceKey dev) {
  const Device& d = world.device(dev);
  const std::vector<Route> table = build_route_table(world, dev);
  std::vector<std::string> out{"Codes: L - local, C - connected, S - static, * - candidate default", ""};
  const auto def = std::find_if(table.begin(), table.end(), [](const Route& r) { return r.net.effective_len() == 0; });
  if (def == table.end()) {
    out.emplace_back("Gateway of last resort is not set");
  } else {
    out.push_back("Gateway of last resort is " + (def->next_hop ? def->next_hop->to_text() : std::string()) +
                  " to network 0.0.0.0");
  }
  out.emplace_back();
  for (const Route& r : table) {
    const bool connected = std::holds_alternative<route_source::Connected>(r.source);
    const bool local = std::holds_alternative<route_source::Local>(r.source);
    std::string code = connected ? "C" : local ? "L" : r.net.effective_len() == 0 ? "S*" : "S";
    std::string text;
    if (connected || local) {
      text = "is directly connected";
    } else {
      text = "[";
      text += std::to_string(r.ad);
      text += '/';
      text += std::to_string(r.metric);
      text += "] via ";
      if (r.next_hop) text += r.next_hop->to_text();
    }
    std::string nameif;
    if (r.iface && d.l3 && *r.iface < d.l3->ifaces.size()) nameif = d.l3->ifaces[*r.iface].nameif.value_or("");
    out.push_back(pad_right(code, 9) + r.net.addr.to_text() + " " + r.net.mask().to_text() + " " + text + ", " + nameif);
  }
  out.emplace_back();
  return out;
}

std::vector<std::string> show_fw_xlate(const World& world, DeviceKey dev) {
  if (!world.device(dev).l3) return {};
  const std::vector<NatTranslation> rows = nat_translation_rows(world, dev);
  std::vector<std::string> out{count_line(rows.size())};
  for (const NatTranslation& t : rows) {
    std::string_view kind = "NAT";
    switch (t.proto) {
      case NatProto::Icmp:
        kind = "ICMP PAT";
        break;
      case NatProto::Tcp:
        kind = "TCP PAT";
        break;
      case NatProto::Udp:
        kind = "UDP PAT";
        break;
      case NatProto::None:
        break;
    }
    out.push_back(std::string(kind) + " from inside:" + t.inside_local.to_text() + "/" +
                  std::to_string(t.inside_local_port) + " to outside:" + t.inside_global.to_text() + "/" +
                  std::to_string(t.inside_global_port) + " flags ri idle 0:00:00 timeout 0:00:30");
  }
  return out;
}

std::vector<std::string> show_fw_conn(const World& world, DeviceKey dev) {
  const std::vector<FwConnection>& table = world.device(dev).firewall.connections;
  std::vector<std::string> out{count_line(table.size())};
  for (const FwConnection& c : table) {
    const std::string_view proto = c.protocol == FwProtocol::Tcp ? "TCP" : c.protocol == FwProtocol::Udp ? "UDP" : "ICMP";
    out.push_back(std::string(proto) + " " + c.egress + " " + c.dst.to_text() + ":" + std::to_string(c.dst_port) +
                  " " + c.ingress + " " + c.src.to_text() + ":" + std::to_string(c.src_port) + ", idle 0:00:00");
  }
  return out;
}

std::vector<std::string> show_fw_access_list(const World& world, DeviceKey dev) {
  const Device& d = world.device(dev);
  std::vector<std::string> out;
  if (!d.l3) return out;
  for (const auto& [name, acl] : d.l3->acls.acls) {
    if (name.starts_with(kObjNatPrefix)) continue;
    out.push_back("access-list " + name + "; " + std::to_string(acl.entries.size()) + " elements");
    for (std::size_t i = 0; i < acl.entries.size(); ++i) {
      const AclEntry& e = acl.entries[i];
      out.push_back("access-list " + name + " line " + std::to_string(i + 1) + " extended " +
                    trim(e.source ? *e.source : e.to_text(acl.extended)) + " (hitcnt=" + std::to_string(e.hits) +
                    ")");
    }
  }
  return out;
}

FwResult fw_show_version(CommandContext& ctx) { return print_lines(ctx, show_fw_version(ctx.world, ctx.key)); }
FwResult fw_show_interface_ip_brief(CommandContext& ctx) {
  return print_lines(ctx, show_fw_interface_ip_brief(ctx.world, ctx.key));
}
FwResult fw_show_ip_address(CommandContext& ctx) { return print_lines(ctx, show_fw_ip_address(ctx.world, ctx.key)); }
FwResult fw_show_nameif(CommandContext& ctx) { return print_lines(ctx, show_fw_nameif(ctx.world, ctx.key)); }
FwResult fw_show_route(CommandContext& ctx) { return print_lines(ctx, show_fw_route(ctx.world, ctx.key)); }
FwResult fw_show_xlate(CommandContext& ctx) { return print_lines(ctx, show_fw_xlate(ctx.world, ctx.key)); }
FwResult fw_show_conn(CommandContext& ctx) { return print_lines(ctx, show_fw_conn(ctx.world, ctx.key)); }
FwResult fw_show_access_list(CommandContext& ctx) {
  return print_lines(ctx, show_fw_access_list(ctx.world, ctx.key));
}

// The same as the router's clearing of dynamic translations.
FwResult fw_clear_xlate(CommandContext& ctx) { return exec_clear_nat_translations(ctx); }

FwResult fw_clear_conn(CommandContext& ctx) {
  clear_firewall_connections(ctx.device_mut().firewall);
  return std::nullopt;
}

}  // namespace qmx
