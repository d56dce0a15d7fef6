#include "shell/ios/config/config_commands.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "base/utf8.h"
#include "shell/ios/command_context.h"
#include "shell/ios/grammar/validators.h"
#include "sim/devices/device_defaults.h"
#include "sim/ipv4/ip_interface_removal.h"
#include "sim/kernel/config_change.h"
#include "sim/kernel/world.h"
#include "sim/routing/hsrp/hsrp_engine.h"

namespace qmx {
namespace {

constexpr std::string_view kInvalidInput = "% Invalid input detected at '^' marker.";

bool is_switch(DeviceKind kind) { return kind == DeviceKind::Switch || kind == DeviceKind::L3Switch; }

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// One name of an interface command: whether it may be entered, creating the
// layer-3 interface or port-channel it needs.
bool prepare_interface(CommandContext& ctx, const IfName& name) {
  Device& d = ctx.device_mut();
  switch (name.kind) {
    case IfKind::Vlan: {
      if (!is_switch(d.kind) || name.path.size() != 1 || name.path[0] < 1 || name.path[0] > 4094 || name.sub)
        return false;
      if (!d.l3) return false;
      const bool existed = find_vlan_interface(*d.l3, name.path[0]).has_value();
      const std::size_t iface = ensure_vlan_interface(*d.l3, name.path[0], d.base_mac);
      if (!existed) d.l3->ifaces[iface].admin_up = true;
      return true;
    }
    case IfKind::Loopback: {
      if (!d.l3 || name.sub) return false;
      if (!find_interface(*d.l3, name)) {
        L3If lo;
        lo.name = name;
        lo.bind = bind::Loopback{};
        lo.mac = d.base_mac;
        lo.admin_up = true;
        d.l3->ifaces.push_back(std::move(lo));
      }
      return true;
    }
    case IfKind::PortChannel: {
      if (!is_switch(d.kind) || name.path.size() != 1 || name.path[0] < 1 || name.path[0] > 64 || name.sub)
        return false;
      if (!d.l2) return false;
      ensure_port_channel(ctx, name.path[0], std::nullopt);
      return true;
    }
    default:
      break;
  }
  if (name.sub) {
    if (d.kind != DeviceKind::Router || !d.l3) return false;
    const auto parent = d.find_port(name.base());
    if (!parent) return false;
    if (!find_interface(*d.l3, name)) {
      L3If sub;
      sub.name = name;
      sub.bind = bind::Sub{*parent, std::nullopt, false};
      sub.mac = d.ports[*parent].mac;
      sub.admin_up = true;
      d.l3->ifaces.push_back(std::move(sub));
    }
    return true;
  }
  const auto port = d.find_port(name);
  if (!port || name.kind == IfKind::Console || name.kind == IfKind::Rs232) return false;
  return true;
}

// The interface goes with everything that names it: its addresses, access
// groups, NAT role and HSRP groups with its record, what the stack and the
// routing engines learned on it with the stack's removal, and the routing
// processes' passive-interface entries here. It goes down first, so that
// the routing protocols withdraw what it carried as for a shutdown and the
// console tells of it going down.
void remove_virtual_interface(CommandContext& ctx, const IfName& name) {
  if (!ctx.device().l3) return;
  const auto index = find_interface(*ctx.device().l3, name);
  if (!index) return;
  if (ctx.session.access != AccessKind::Replay) {
    const ConfigCapture before = ConfigCapture::take(ctx.world, ctx.key);
    ctx.ip_stack_mut().ifaces[*index].admin_up = false;
    ctx.world.config_changed(before);
  }
  IpStack& ip = ctx.ip_stack_mut();
  if (ip.ospf) std::erase(ip.ospf->passive, name);
  if (ip.rip) std::erase(ip.rip->passive, name);
  if (ip.eigrp) std::erase(ip.eigrp->passive, name);
  if (ip.ospf6) std::erase(ip.ospf6->passive, name);
  remove_ip_interface(ip, *index);
}

}  // namespace

std::optional<std::string> cfg_hostname(CommandContext& ctx) {
  Device& d = ctx.device_mut();
  // The bare word is complete only as a no form.
  const bool named = std::any_of(ctx.args.values().begin(), ctx.args.values().end(),
                                 [](const Arg& a) { return std::holds_alternative<arg::Word>(a); });
  if (!ctx.no && !named) return "% Incomplete command.";
  if (ctx.no) {
    d.ios.hostname = d.kind == DeviceKind::Router ? "Router" : "Switch";
    return std::nullopt;
  }
  const std::string name = ctx.args.word_arg(0);
  if (name.empty() || !is_ascii_letter(name.front()))
    return "% Hostname contains one or more illegal characters.";
  d.ios.hostname = name;
  return std::nullopt;
}

std::optional<std::string> enter_interface_mode(CommandContext& ctx, const std::vector<IfName>& names,
                                                bool range) {
  for (const IfName& name : names) {
    if (!prepare_interface(ctx, name)) return std::string(kInvalidInput);
    // A stored configuration lists "shutdown" for the ports and VLAN
    // interfaces that stay down, so entering one while replaying brings it
    // up (a switch's Vlan1 starts shut).
    if (ctx.session.replaying && !name.sub) {
      Device& d = ctx.device_mut();
      if (const auto port = ctx.find_port(name)) d.ports[*port].admin_up = true;
      if (name.kind == IfKind::Vlan && d.l3) {
        if (const auto iface = find_vlan_interface(*d.l3, name.path[0])) d.l3->ifaces[*iface].admin_up = true;
      }
    }
  }
  ctx.session.mode = mode::InterfaceConfig{range, names};
  return std::nullopt;
}

std::optional<std::string> cfg_interface(CommandContext& ctx) {
  const IfName name = ctx.args.if_arg();
  if (ctx.no) {
    // A port-channel, a loopback, a VLAN interface (its VLAN stays) or a
    // sub-interface can be removed; a physical port cannot, and a name the
    // device lacks is refused as entering it would be.
    if (name.kind == IfKind::PortChannel && is_switch(ctx.device_kind()) && !name.path.empty())
      remove_port_channel(ctx, name.path[0]);
    if (name.kind == IfKind::Loopback || name.sub) remove_virtual_interface(ctx, name);
    // Vlan1 is the switch's own management interface and is never removed.
    if (name.kind == IfKind::Vlan && is_switch(ctx.device_kind()) && name.path.size() == 1 && name.path[0] != 1)
      remove_virtual_interface(ctx, name);
    if (name.kind == IfKind::Vlan || name.kind == IfKind::PortChannel)
      return is_switch(ctx.device_kind()) ? std::nullopt : std::optional<std::string>(kInvalidInput);
    if (name.kind == IfKind::Loopback || name.sub) return std::nullopt;
    if (!ctx.find_port(name)) return std::string(kInvalidInput);
    return "% Physical interfaces cannot be removed.";
  }
  return enter_interface_mode(ctx, {name}, false);
}

std::optional<std::string> cfg_interface_range(CommandContext& ctx) {
  std::vector<IfName> names;
  for (const Arg& a : ctx.args.values()) {
    if (const auto* range = std::get_if<arg::IfRange>(&a)) names = range->names;
  }
  if (names.empty()) return "% Incomplete command.";
  return enter_interface_mode(ctx, names, true);
}

std::optional<std::string> cfg_line_console(CommandContext& ctx) {
  ctx.session.aux_line = false;
  ctx.session.mode = mode::ConfigLine{false};
  return std::nullopt;
}

std::optional<std::string> cfg_line_aux(CommandContext& ctx) {
  ctx.session.aux_line = true;
  ctx.session.mode = mode::ConfigLine{false};
  return std::nullopt;
}

// All vty lines share one record, so the numbers only have to exist; the
// first is not compared with the last.
std::optional<std::string> cfg_line_vty(CommandContext& ctx) {
  const uint8_t count = ctx.device().ios.vty_count;
  const uint32_t last = count == 0 ? 0 : count - 1u;
  for (const uint32_t n : collect_num_args(ctx.args)) {
    if (n > last) return "%Invalid line number: maximum is " + std::to_string(last);
  }
  ctx.session.aux_line = false;
  ctx.session.mode = mode::ConfigLine{true};
  return std::nullopt;
}

std::optional<std::string> cfg_banner_motd(CommandContext& ctx) {
  IosConfig& ios = ctx.device_mut().ios;
  if (ctx.no) {
    ios.banner_motd.reset();
    return std::nullopt;
  }
  const std::string text = ctx.args.line_arg();
  if (text.empty()) return "% Incomplete command.";
  // "^C" is how the emulated software writes the banner delimiter back, so it
  // is taken whole; otherwise the first character (not byte) delimits.
  const std::string delimiter =
      text.starts_with("^C") ? std::string("^C") : std::string(utf8_prefix(text, 1));
  const std::string rest = text.substr(delimiter.size());
  if (const std::size_t close = rest.find(delimiter); close != std::string::npos) {
    ios.banner_motd = rest.substr(0, close);
    return std::nullopt;
  }
  if (!ctx.session.replaying) ctx.print("Enter TEXT message.  End with the character '" + delimiter + "'.");
  ctx.session.login_state = login::Banner{delimiter, {rest}};
  return std::nullopt;
}

std::optional<std::string> cfg_end(CommandContext& ctx) {
  ctx.session.mode = mode::PrivilegedExec{};
  if (ctx.session.access == AccessKind::Replay) return std::nullopt;
  const std::string message = "%SYS-5-CONFIG_I: Configured from console by " +
                              ctx.session.line_origin(IosSession::ClientAddress::WithUser);
  log_device_message(ctx.world, ctx.key, message, false);
  ctx.print(log_timestamp(ctx.world, ctx.key, message));
  return std::nullopt;
}

std::optional<std::string> cfg_exit(CommandContext& ctx) {
  if (std::holds_alternative<mode::GlobalConfig>(ctx.session.mode)) return cfg_end(ctx);
  ctx.session.mode = mode::GlobalConfig{};
  return std::nullopt;
}

std::optional<std::string> cfg_no_effect(CommandContext&) { return std::nullopt; }

namespace {

// An Active HSRP router on an interface about to be shut resigns while it
// can still send, so that its Standby router takes over at once.
void resign_before_shutdown(CommandContext& ctx, const std::vector<IfName>& names) {
  const Device& d = ctx.device();
  if (!d.l3) return;
  std::vector<std::size_t> leaving;
  for (const IfName& name : names) {
    // A port takes every interface bound to it along; SIZE_MAX is no port.
    std::size_t port = SIZE_MAX;
    if (!name.sub)
      if (const auto found = d.find_port(name)) port = *found;
    for (std::size_t i = 0; i < d.l3->ifaces.size(); ++i) {
      const L3If& iface = d.l3->ifaces[i];
      bool hit = iface.name == name;
      if (const auto* p = std::get_if<bind::Port>(&iface.bind)) hit = hit || p->port == port;
      if (const auto* s = std::get_if<bind::Sub>(&iface.bind)) hit = hit || s->port == port;
      if (hit && std::find(leaving.begin(), leaving.end(), i) == leaving.end()) leaving.push_back(i);
    }
  }
  for (std::size_t i : leaving) hsrp_resign(ctx.world, ctx.key, i);
}

}  // namespace

std::optional<std::string> if_shutdown(CommandContext& ctx) {
  Device& d = ctx.device_mut();
  std::vector<IfName> names = cli_mode_interfaces(ctx.session.mode);
  const std::size_t given = names.size();
  for (std::size_t i = 0; i < given; ++i) {
    if (names[i].kind != IfKind::PortChannel || names[i].path.empty()) continue;
    for (const Port& p : d.ports) {
      if (p.l2.channel && p.l2.channel->id == names[i].path[0]) names.push_back(p.name);
    }
  }
  const bool up = ctx.no;
  if (!up) resign_before_shutdown(ctx, names);
  for (const IfName& name : names) {
    if (!name.sub) {
      if (const auto port = d.find_port(name)) {
        Port& p = d.ports[*port];
        p.admin_up = up;
        // An err-disabled port recovers through a shutdown: a lone "no
        // shutdown" leaves it err-disabled, as the learner must bounce it.
        if (!up) {
          p.l2.err_disabled = false;
          p.l2.err_cause.reset();
        }
        continue;
      }
    }
    if (d.l3) {
      if (const auto iface = find_interface(*d.l3, name)) d.l3->ifaces[*iface].admin_up = up;
    }
  }
  return std::nullopt;
}

LineConfig& current_line_config(CommandContext& ctx) {
  IosConfig& ios = ctx.device_mut().ios;
  const auto* line = std::get_if<mode::ConfigLine>(&ctx.session.mode);
  if (line && line->vty) return ios.vty;
  if (ctx.session.aux_line) return ios.aux;
  return ios.console;
}

std::optional<std::string> line_history_size(CommandContext& ctx) {
  LineConfig& line = current_line_config(ctx);
  if (ctx.no) {
    line.history_size.reset();
  } else {
    line.history_size = static_cast<uint16_t>(ctx.args.num_arg(0));
  }
  return std::nullopt;
}

std::vector<uint32_t> collect_num_args(const CommandArgs& args) { return args.num_args(); }

bool ensure_port_channel(CommandContext& ctx, uint16_t group, std::optional<std::size_t> template_port) {
  Device& d = ctx.device_mut();
  if (!d.l2 || d.l2->channels.contains(group)) return false;
  PortChannel channel;
  if (template_port && *template_port < d.ports.size()) {
    channel.l2 = d.ports[*template_port].l2;
    channel.l2.channel.reset();
  }
  d.l2->channels.emplace(group, std::move(channel));
  return true;
}

void remove_port_channel(CommandContext& ctx, uint16_t group) {
  Device& d = ctx.device_mut();
  for (Port& p : d.ports) {
    if (p.l2.channel && p.l2.channel->id == group) p.l2.channel.reset();
  }
  if (d.l2) d.l2->channels.erase(group);
}

std::optional<uint8_t> mask_prefix_length(Ipv4Addr mask) {
  if (!is_contiguous_mask(mask.value)) return std::nullopt;
  return static_cast<uint8_t>(std::popcount(mask.value));
}

}  // namespace qmx
