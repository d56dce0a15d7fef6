// The running-configuration renderer. Every caller (show running-config,
// write memory, reload, the activity checker, copies and snapshots) receives
// the same lines, so the order of sections, the "!" lines and every leading
// blank are part of the text.
#include "shell/ios/running_config/running_config.h"

#include "shell/firewall/fw_commands.h"

#include <algorithm>
#include <numeric>

#include "base/text.h"
#include "shell/ios/command_context.h"
#include "shell/ios/console_services.h"
#include "shell/ios/running_config/type7.h"
#include "shell/ios/selections.h"
#include "sim/devices/device_defaults.h"
#include "sim/kernel/world.h"

namespace qmx {
namespace {

bool is_switch(DeviceKind k) { return k == DeviceKind::Switch || k == DeviceKind::L3Switch; }

void append(ConfigLines& out, ConfigLines more) {
  for (std::string& line : more) out.push_back(std::move(line));
}

std::string_view load_balance_word(LoadBalance lb) {
  switch (lb) {
    case LoadBalance::SrcMac:
      return "src-mac";
    case LoadBalance::DstMac:
      return "dst-mac";
    case LoadBalance::SrcIp:
      return "src-ip";
    case LoadBalance::DstIp:
      return "dst-ip";
    case LoadBalance::SrcDstIp:
      return "src-dst-ip";
    case LoadBalance::SrcDstMac:
      break;
  }
  return "src-dst-mac";
}

std::string_view channel_mode_word(ChannelMode m) {
  switch (m) {
    case ChannelMode::On:
      return "on";
    case ChannelMode::Active:
      return "active";
    case ChannelMode::Passive:
      return "passive";
    case ChannelMode::Desirable:
      return "desirable";
    case ChannelMode::Auto:
      return "auto";
  }
  return "on";
}

std::string_view duplex_word(Duplex d) {
  switch (d) {
    case Duplex::Full:
      return "full";
    case Duplex::Half:
      return "half";
    case Duplex::Auto:
      break;
  }
  return "auto";
}

std::string static_route_line(const StaticRoute& r) {
  const Ipv4Cidr net = r.net.truncated();
  std::string line = "ip route " + net.addr.to_text() + " " + prefix_mask(net.len).to_text();
  if (r.iface) line += spaced(r.iface->to_text());
  if (r.next_hop) line += spaced(r.next_hop->to_text());
  if (r.ad != 1) line += spaced(std::to_string(r.ad));
  return line;
}

// The identity, password, user and IP service lines: sections 1 to 17.
void render_global_head(ConfigLines& out, const Device& d) {
  const IosConfig& ios = d.ios;
  const bool encrypt = ios.service_password_encryption;
  out.emplace_back("!");
  out.emplace_back("version 15.1");
  out.emplace_back(encrypt ? "service password-encryption" : "no service password-encryption");
  append(out, render_service_timestamps(ios.logging));
  if (ios.no_service_dhcp) out.emplace_back("no service dhcp");
  out.emplace_back("!");
  out.push_back("hostname " + ios.hostname);
  out.emplace_back("!");
  if (ios.enable_secret) out.push_back("enable secret 5 " + *ios.enable_secret);
  if (ios.enable_password)
    out.push_back("enable password " + format_password_value(encrypt, *ios.enable_password));
  if (ios.min_password_length || ios.enable_secret || ios.enable_password) {
    out.emplace_back("!");
    if (ios.min_password_length) {
      out.push_back("security passwords min-length " + std::to_string(*ios.min_password_length));
      out.emplace_back("!");
    }
  }
  append(out, render_aaa_method_lists(ios.aaa));
  append(out, render_dhcp_pools(d));
  for (const User& u : ios.users) {
    const std::string priv = u.privilege == 1 ? std::string() : " privilege " + std::to_string(u.privilege);
    if (u.is_secret) {
      out.push_back("username " + u.name + priv + " secret 5 " + u.password);
    } else {
      out.push_back("username " + u.name + priv + " password " + format_password_value(encrypt, u.password));
    }
  }
  const LoginSecurity& login = ios.login;
  if (login.block) {
    out.push_back("login block-for " + std::to_string(login.block->block) + " attempts " +
                  std::to_string(login.block->attempts) + " within " + std::to_string(login.block->within));
  }
  if (login.quiet_acl) out.push_back("login quiet-mode access-class " + *login.quiet_acl);
  if (login.on_failure_log) out.emplace_back("login on-failure log");
  if (login.on_success_log) out.emplace_back("login on-success log");
  for (const auto& [name, addr] : d.services.ip_hosts)
    out.push_back("ip host " + name + " " + addr.to_text());
  if (ios.domain_name) out.push_back("ip domain-name " + *ios.domain_name);
  if (!ios.domain_lookup) out.emplace_back("no ip domain-lookup");
  if (ios.ssh_timeout) out.push_back("ip ssh time-out " + std::to_string(*ios.ssh_timeout));
  if (ios.ssh_retries) out.push_back("ip ssh authentication-retries " + std::to_string(*ios.ssh_retries));
  if (ios.rsa_modulus && ios.ssh_version) out.push_back("ip ssh version " + std::to_string(*ios.ssh_version));
  if (d.kind == DeviceKind::L3Switch && d.l3 && d.l3->ip_routing) out.emplace_back("ip routing");
  append(out, render_ipv6_unicast_routing(d));
  append(out, render_ipv6_dhcp_pools(d));
  out.emplace_back("!");
}

// VTP, load balancing, switch security, spanning tree and VLANs: 18 and 19.
void render_switching_head(ConfigLines& out, const Device& d) {
  if (d.l2) {
    append(out, render_vtp_transparent(*d.l2));
    if (d.l2->load_balance != LoadBalance::SrcDstMac) {
      out.push_back("port-channel load-balance " + std::string(load_balance_word(d.l2->load_balance)));
      out.emplace_back("!");
    }
    if (is_switch(d.kind)) append(out, render_l2_security(*d.l2));
  }
  if (!is_switch(d.kind)) return;
  const bool rapid = d.l2 && d.l2->stp.rapid;
  out.emplace_back(rapid ? "spanning-tree mode rapid-pvst" : "spanning-tree mode pvst");
  if (d.l2 && d.l2->stp.portfast_default) out.emplace_back("spanning-tree portfast default");
  out.emplace_back("spanning-tree extend system-id");
  if (d.l2) {
    for (const auto& [vlan, priority] : d.l2->stp.priority) {
      if (priority == kDefaultBridgePriority) continue;
      out.push_back("spanning-tree vlan " + std::to_string(vlan) + " priority " + std::to_string(priority));
    }
  }
  out.emplace_back("!");
  append(out, render_mac_address_table(d));
  if (d.l2) append(out, render_vlans(*d.l2));
}

// Static routes, access lists and the tail of line sections: 22 to 32.
void render_global_tail(ConfigLines& out, const Device& d) {
  const IosConfig& ios = d.ios;
  if (d.l3) {
    append(out, render_nat(d));
    if (d.kind == DeviceKind::Router) out.emplace_back("ip classless");
    if (d.kind == DeviceKind::Switch && d.l3->default_gateway) {
      out.push_back("ip default-gateway " + d.l3->default_gateway->to_text());
    }
    for (const StaticRoute& r : d.l3->static_routes) out.push_back(static_route_line(r));
    out.emplace_back("!");
    append(out, render_access_lists(d));
    append(out, render_ipv6_routes(d));
  }
  if (ios.banner_motd) {
    out.push_back("banner motd ^C" + *ios.banner_motd + "^C");
    out.emplace_back("!");
  }
  if (!ios.cdp_run) {
    out.emplace_back("no cdp run");
    out.emplace_back("!");
  }
  ConfigLines lldp = render_lldp(ios.lldp);
  if (!lldp.empty()) {
    append(out, std::move(lldp));
    out.emplace_back("!");
  }
  append(out, render_logging(ios.logging));
  append(out, render_aaa_servers(ios.aaa));
  out.emplace_back("!");
  const bool encrypt = ios.service_password_encryption;
  render_lines(out, encrypt, "line con 0", ios.console, false);
  out.emplace_back("!");
  if (d.kind == DeviceKind::Router) {
    render_lines(out, encrypt, "line aux 0", ios.aux, false);
    out.emplace_back("!");
  }
  render_lines(out, encrypt, "line vty 0 4", ios.vty, true);
  if (ios.vty_count > 5)
    render_lines(out, encrypt, "line vty 5 " + std::to_string(ios.vty_count - 1), ios.vty, true);
  out.emplace_back("!");
  out.emplace_back("!");
  out.emplace_back("!");
  append(out, render_ntp(ios.ntp));
  out.emplace_back("end");
}

// The lines of a physical port's block after its "interface" line.
void render_port_block(ConfigLines& out, const Device& d, std::size_t position) {
  const Port& p = d.ports[position];
  if (!p.description.empty()) out.push_back(" description " + p.description);
  const bool switchport = is_switch(d.kind) && !p.l2.routed;
  std::optional<std::size_t> bound;
  if (d.l3) bound = interface_for_port(*d.l3, position);
  if (switchport) {
    append(out, render_switchport(p.l2));
    if (p.l2.channel) {
      out.push_back(" channel-group " + std::to_string(p.l2.channel->id) + " mode " +
                    std::string(channel_mode_word(p.l2.channel->mode)));
    }
  } else {
    if (p.l2.routed) out.emplace_back(" no switchport");
    if (bound) {
      append(out, render_interface_l3(d, d.l3->ifaces[*bound]));
    } else {
      out.emplace_back(" no ip address");
    }
  }
  if (p.medium == Medium::Copper && d.kind == DeviceKind::Router) {
    out.push_back(" duplex " + std::string(duplex_word(p.duplex)));
    out.push_back(" speed " + (p.speed ? std::to_string(*p.speed) : std::string("auto")));
  } else if (p.medium == Medium::Copper || p.medium == Medium::Fibre) {
    if (p.speed) out.push_back(" speed " + std::to_string(*p.speed));
    if (p.duplex != Duplex::Auto) out.push_back(" duplex " + std::string(duplex_word(p.duplex)));
  }
  if (!switchport) {
    if (bound) append(out, render_interface_ipv6(d.l3->ifaces[*bound]));
    if (p.ppp) out.emplace_back(" encapsulation ppp");
    if (p.clock_rate) out.push_back(" clock rate " + std::to_string(*p.clock_rate));
  }
  if (!p.lldp.transmit) out.emplace_back(" no lldp transmit");
  if (!p.lldp.receive) out.emplace_back(" no lldp receive");
  if (!p.admin_up) out.emplace_back(" shutdown");
}

std::size_t counted_bytes(const ConfigLines& lines) {
  return std::accumulate(lines.begin(), lines.end(), std::size_t{0},
                         [](std::size_t sum, const std::string& l) { return sum + l.size() + 1; });
}

std::vector<std::string> split_stored_text(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t lf = text.find('\n', start);
    const std::size_t end = lf == std::string_view::npos ? text.size() : lf;
    std::string_view line = text.substr(start, end - start);
    if (lf != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    lines.emplace_back(line);
    if (lf == std::string_view::npos) break;
    start = lf + 1;
  }
  return lines;
}

}  // namespace

std::string format_password_value(bool encrypt, std::string_view password) {
  if (!encrypt) return std::string(password);
  unsigned sum = 0;
  for (const char c : password) sum += static_cast<uint8_t>(c);
  return "7 " + type7_encode(password, static_cast<uint8_t>(sum % 16));
}

void render_lines(ConfigLines& out, bool encrypt, std::string_view header, const LineConfig& line, bool vty) {
  out.emplace_back(header);
  if (line.exec_timeout) {
    out.push_back(" exec-timeout " + std::to_string(line.exec_timeout->first) + " " +
                  std::to_string(line.exec_timeout->second));
  }
  if (line.privilege) out.push_back(" privilege level " + std::to_string(*line.privilege));
  if (line.password) out.push_back(" password " + format_password_value(encrypt, *line.password));
  if (line.logging_synchronous) out.emplace_back(" logging synchronous");
  if (line.access_class) out.push_back(" access-class " + *line.access_class + " in");
  if (line.login_list) out.push_back(" login authentication " + *line.login_list);
  switch (line.login) {
    case LoginMode::Line:
      out.emplace_back(" login");
      break;
    case LoginMode::Local:
      out.emplace_back(" login local");
      break;
    case LoginMode::None:
      if (vty) out.emplace_back(" no login");
      break;
  }
  if (line.history_size) out.push_back(" history size " + std::to_string(*line.history_size));
  if (!line.transport_input.empty()) out.push_back(" transport input " + join(line.transport_input, " "));
}

ConfigLines render_interface_l3(const Device& d, const L3If& iface) {
  ConfigLines out;
  const auto* sub = std::get_if<bind::Sub>(&iface.bind);
  if (!iface.description.empty() && !std::holds_alternative<bind::Port>(iface.bind)) {
    out.push_back(" description " + iface.description);
  }
  if (sub && sub->vlan)
    out.push_back(" encapsulation dot1Q " + std::to_string(*sub->vlan) + (sub->native ? " native" : ""));
  if (iface.bandwidth_kbps) out.push_back(" bandwidth " + std::to_string(*iface.bandwidth_kbps));
  if (iface.dhcp) {
    out.emplace_back(" ip address dhcp");
  } else if (iface.v4) {
    out.push_back(" ip address " + iface.v4->addr.to_text() + " " + iface.v4->mask().to_text());
  } else {
    out.emplace_back(" no ip address");
  }
  for (const Ipv4Addr& helper : iface.helpers) out.push_back(" ip helper-address " + helper.to_text());
  if (iface.acl_in) out.push_back(" ip access-group " + *iface.acl_in + " in");
  if (iface.acl_out) out.push_back(" ip access-group " + *iface.acl_out + " out");
  if (iface.nat == NatRole::Inside) out.emplace_back(" ip nat inside");
  if (iface.nat == NatRole::Outside) out.emplace_back(" ip nat outside");
  if (d.l3) append(out, render_ip_ospf(*d.l3, iface));
  append(out, render_standby_lines(iface));
  append(out, render_eigrp_interface_lines(iface));
  return out;
}

std::vector<IfName> interface_names(const Device& d) {
  std::vector<IfName> names;
  if (d.l2) {
    for (const auto& [number, channel] : d.l2->channels)
      names.push_back(IfName::make(IfKind::PortChannel, {number}));
  }
  if (!d.l3) {
    for (const Port& p : d.ports) {
      if (is_network_medium(p.medium)) names.push_back(p.name);
    }
    return names;
  }
  auto sorted = [](const std::vector<const L3If*>& found) {
    std::vector<IfName> out;
    for (const L3If* i : found) out.push_back(i->name);
    std::sort(out.begin(), out.end());
    return out;
  };
  // The loopbacks and SVIs do not depend on the port: any port's parts hold them.
  const InterfaceListParts shared = interface_list_parts(*d.l3, d.ports.size());
  for (IfName& n : sorted(shared.loopbacks)) names.push_back(std::move(n));
  for (std::size_t pos = 0; pos < d.ports.size(); ++pos) {
    if (!is_network_medium(d.ports[pos].medium)) continue;
    names.push_back(d.ports[pos].name);
    for (IfName& n : sorted(interface_list_parts(*d.l3, pos).subs)) names.push_back(std::move(n));
  }
  for (IfName& n : sorted(shared.svis)) names.push_back(std::move(n));
  return names;
}

std::vector<IfName> sorted_interface_names(const Device& d) {
  std::vector<IfName> names = interface_names(d);
  const bool switch_kind = is_switch(d.kind);
  auto display_class = [switch_kind](const IfName& n) {
    if (n.kind == IfKind::Vlan && switch_kind) return 0;
    if (n.kind == IfKind::Loopback) return 2;
    if (n.kind == IfKind::PortChannel) return 3;
    return 1;
  };
  std::stable_sort(names.begin(), names.end(),
                   [&](const IfName& a, const IfName& b) { return display_class(a) < display_class(b); });
  return names;
}

ConfigLines render_interface(const World& world, DeviceKey dev, const IfName& name) {
  return render_interface(world.device(dev), name);
}

ConfigLines render_interface(const Device& d, const IfName& name) {
  ConfigLines out{"interface " + name.to_text()};
  if (const auto port = d.find_port(name)) {
    render_port_block(out, d, *port);
    return out;
  }
  if (name.kind == IfKind::PortChannel) {
    if (!d.l2) return out;
    const uint16_t number = name.path.empty() ? 0 : name.path[0];
    const auto it = d.l2->channels.find(number);
    if (it == d.l2->channels.end()) return out;
    if (!it->second.description.empty()) out.push_back(" description " + it->second.description);
    append(out, render_switchport(it->second.l2));
    return out;
  }
  if (!d.l3) return out;
  const auto found = find_interface(*d.l3, name);
  if (!found) return out;
  const L3If& iface = d.l3->ifaces[*found];
  append(out, render_interface_l3(d, iface));
  append(out, render_interface_ipv6(iface));
  if (!iface.admin_up) out.emplace_back(" shutdown");
  return out;
}

std::vector<std::string> render_running_config(const World& world, DeviceKey dev) {
  // The firewall appliance writes its own configuration language.
  if (world.device(dev).kind == DeviceKind::Firewall) return render_firewall_config(world, dev);
  return render_ios_config(world.device(dev));
}

ConfigLines render_ios_config(const Device& d) {
  ConfigLines out;
  render_global_head(out, d);
  render_switching_head(out, d);
  for (const IfName& name : interface_names(d)) {
    append(out, render_interface(d, name));
    out.emplace_back("!");
  }
  if (d.l3) {
    append(out, render_router_ospf(*d.l3));
    append(out, render_router_eigrp(*d.l3));
    append(out, render_router_rip(*d.l3));
    append(out, render_ipv6_router_ospf(*d.l3));
  }
  render_global_tail(out, d);
  return out;
}

ConfigLines render_factory_config(const Device& device) {
  Device factory = device;
  factory.factory_reset();
  return render_ios_config(factory);
}

// --- The show commands ---

std::vector<std::string> show_running_config(const World& world, DeviceKey dev) {
  ConfigLines body = render_running_config(world, dev);
  std::vector<std::string> out{"Building configuration...", "",
                               "Current configuration : " + std::to_string(counted_bytes(body)) + " bytes"};
  append(out, std::move(body));
  out.emplace_back();
  return out;
}

std::vector<std::string> show_startup_config(const World& world, DeviceKey dev) {
  const std::optional<std::string>& stored = world.device(dev).ios.startup_config;
  if (!stored) return {"startup-config is not present"};
  std::vector<std::string> out{"Using " + std::to_string(stored->size()) + " bytes"};
  append(out, split_stored_text(*stored));
  out.emplace_back();
  return out;
}

std::vector<std::string> show_running_config_interface(const World& world, DeviceKey dev,
                                                       const IfName& name) {
  const Device& d = world.device(dev);
  const bool known = d.find_port(name).has_value() || (d.l3 && find_interface(*d.l3, name).has_value());
  if (!known) return {"% Invalid input detected at '^' marker."};
  ConfigLines block = render_interface(world, dev, name);
  std::vector<std::string> out{"Building configuration...", "",
                               "Current configuration : " + std::to_string(counted_bytes(block)) + " bytes",
                               "!"};
  append(out, std::move(block));
  out.emplace_back("end");
  out.emplace_back();
  return out;
}

HandlerResult exec_show_running_config(CommandContext& ctx) {
  for (std::string& line : show_running_config(ctx.world, ctx.key)) ctx.print(std::move(line));
  return std::nullopt;
}

HandlerResult exec_show_startup_config(CommandContext& ctx) {
  for (std::string& line : show_startup_config(ctx.world, ctx.key)) ctx.print(std::move(line));
  return std::nullopt;
}

HandlerResult exec_show_running_config_interface(CommandContext& ctx) {
  for (std::string& line : show_running_config_interface(ctx.world, ctx.key, ctx.args.if_arg()))
    ctx.print(std::move(line));
  return std::nullopt;
}

}  // namespace qmx
