// The firewall's interface mode: the name other commands know an interface
// by, its security level, its address, its description and its port state.
#include <algorithm>
#include <bit>
#include <variant>

#include "base/text.h"
#include "shell/firewall/fw_commands.h"
#include "shell/ios/command_context.h"
#include "sim/hooks.h"

namespace qmx {

namespace {

// Tells a handler whether the optional word was given, so that it can report an incomplete command
// before reading the argument.
bool has_word(const CommandContext& ctx) {
  return std::any_of(ctx.args.values().begin(), ctx.args.values().end(),
                     [](const Arg& a) { return std::holds_alternative<arg::Word>(a); });
}

bool has_number(const CommandContext& ctx) { return !ctx.args.num_args().empty(); }

constexpr std::string_view kIncomplete = "ERROR: % Incomplete command";

}  // namespace

// Settings made through this apply to the first interface of the mode. Outside interface mode the
// result is empty, and the handlers below then return without output or change.
std::optional<std::size_t> current_fw_interface(CommandContext& ctx) {
  const auto* m = std::get_if<mode::InterfaceConfig>(&ctx.session.mode);
  if (!m || m->interfaces.empty()) return std::nullopt;
  return resolve_l3_interface(ctx, m->interfaces.front());
}

FwResult fw_interface(CommandContext& ctx) {
  const IfName name = ctx.args.if_arg();
  const auto port = ctx.find_port(name);
  if (!port) return "ERROR: % Invalid input detected at '^' marker.";
  (void)resolve_l3_interface(ctx, name);
  // The stored configuration lists " shutdown" only for ports that stay off.
  if (ctx.session.access == AccessKind::Replay) ctx.device_mut().ports[*port].admin_up = true;
  // The mode changes last, so an unknown port leaves the session where it was.
  ctx.session.mode = mode::InterfaceConfig{false, {name}};
  return std::nullopt;
}

// Naming checks for conflicts before writing anything, so a refused name leaves the interface as
// it was.
FwResult fw_nameif(CommandContext& ctx) {
  const auto index = current_fw_interface(ctx);
  if (!index) return std::nullopt;
  IpStack& ip = ctx.ip_stack_mut();
  // Dropping the name also drops the level; a later nameif then counts as a first naming and sets
  // the default again.
  if (ctx.no) {
    ip.ifaces[*index].nameif.reset();
    ip.ifaces[*index].security_level = 0;
    rebuild_object_nat(ctx.world, ctx.key);
    return std::nullopt;
  }
  if (!has_word(ctx)) return std::string(kIncomplete);
  const std::string name = ctx.args.word_arg(0);
  // Every other interface is checked, before and after this one: a name
  // must stay unique whichever port was named first.
  for (std::size_t i = 0; i < ip.ifaces.size(); ++i) {
    if (i != *index && ip.ifaces[i].nameif == name)
      return "ERROR: Name \"" + name + "\" is already in use by another interface";
  }
  L3If& iface = ip.ifaces[*index];
  // Must be read before the name is assigned. A rename keeps the configured level; a first naming
  // sets 100 for "inside" in any letter case and 0 for other names.
  const bool was_named = iface.nameif.has_value();
  iface.nameif = name;
  if (!was_named) {
    const uint8_t level = to_lower_ascii(name) == "inside" ? 100 : 0;
    iface.security_level = level;
    ctx.print("INFO: Security level for \"" + name + "\" set to " + std::to_string(level) + " by default.");
  }
  // Object NAT state is derived from interface names, so it is rebuilt after the change.
  rebuild_object_nat(ctx.world, ctx.key);
  return std::nullopt;
}

FwResult fw_security_level(CommandContext& ctx) {
  const auto index = current_fw_interface(ctx);
  if (!index) return std::nullopt;
  // The "no" form needs no number, as it returns the level to 0.
  if (!ctx.no && !has_number(ctx)) return std::string(kIncomplete);
  ctx.ip_stack_mut().ifaces[*index].security_level = ctx.no ? 0 : static_cast<uint8_t>(ctx.args.num_arg(0));
  return std::nullopt;
}

FwResult fw_ip_address(CommandContext& ctx) {
  const auto index = current_fw_interface(ctx);
  if (!index) return std::nullopt;
  const bool given = ctx.args.ip_args().size() == 2;
  if (!ctx.no && !given) return std::string(kIncomplete);
  L3If& iface = ctx.ip_stack_mut().ifaces[*index];
  // A typed address and a DHCP client exclude each other, so both forms of this command turn the
  // client flag off.
  iface.dhcp = false;
  if (ctx.no) {
    iface.v4.reset();
  } else {
    const Ipv4Addr mask = ctx.args.ip_arg(1);
    iface.v4 = Ipv4Cidr{ctx.args.ip_arg(0), static_cast<uint8_t>(std::popcount(mask.value))};
  }
  // The server pools copy their network and default router from this address, and an interface
  // without one gets no pool.
  sync_fw_dhcpd_pools(ctx.world, ctx.key);
  return std::nullopt;
}

FwResult fw_ip_address_dhcp(CommandContext& ctx) {
  const auto index = current_fw_interface(ctx);
  if (!index) return std::nullopt;
  L3If& iface = ctx.ip_stack_mut().ifaces[*index];
  iface.dhcp = !ctx.no;
  // The old address goes in both forms: a static one gives way to the client, and "no" drops
  // whatever the client had obtained.
  iface.v4.reset();
  // A replayed configuration starts its client with the device's timers.
  if (!ctx.no && ctx.session.access != AccessKind::Replay) dhcp_client_start(ctx.world, ctx.key);
  return std::nullopt;
}

// Unlike the handlers that use current_fw_interface, this goes through the mode's whole interface
// list and sets the port, not the layer-3 record.
FwResult fw_shutdown(CommandContext& ctx) {
  Device& d = ctx.device_mut();
  for (const IfName& name : cli_mode_interfaces(ctx.session.mode)) {
    // The flag is the opposite of the command, so "no shutdown" stores true; names without a port
    // are skipped.
    if (const auto port = d.find_port(name)) d.ports[*port].admin_up = ctx.no;
  }
  return std::nullopt;
}

FwResult fw_description(CommandContext& ctx) {
  const auto index = current_fw_interface(ctx);
  if (!index) return std::nullopt;
  ctx.ip_stack_mut().ifaces[*index].description = ctx.no ? std::string() : ctx.args.line_arg();
  return std::nullopt;
}

}  // namespace qmx
