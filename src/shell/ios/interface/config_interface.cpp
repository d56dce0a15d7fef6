/*
 * Carries out interface configuration commands on the names the session's mode addresses,
 * returning an error text on refusal and none otherwise. The handlers walk those names in order
 * and write to the device's ports, its channel table or its IP stack. Speed and duplex first turn
 * the whole list into Ethernet ports, so one unsuitable name refuses the command before a port
 * changes; the others skip a name that resolves to nothing. Changes to speed, duplex or serial
 * framing end with the world updating its links.
 */
#include "shell/ios/interface/config_interface.h"

#include <array>

#include "base/utf8.h"
#include "shell/ios/command_context.h"
#include "shell/ios/config/config_commands.h"
#include "sim/devices/device_defaults.h"
#include "sim/kernel/world.h"
#include "sim/l2/stp.h"
#include "sim/services/dhcp/dhcp_client.h"

namespace qmx {
namespace {

constexpr std::string_view kInvalid = "% Invalid input detected at '^' marker.";
constexpr std::string_view kIncomplete = "% Incomplete command.";
// As on the emulated software, whose help for the command says so.
constexpr std::size_t kMaxDescription = 240;

bool is_switch(DeviceKind kind) { return kind == DeviceKind::Switch || kind == DeviceKind::L3Switch; }

// The address checks of "ip address" for interface `self`, in the order the
// emulated software makes them; none when the address may be taken.
std::optional<std::string> address_refusal(const IpStack& ip, std::size_t self, Ipv4Addr addr,
                                           Ipv4Addr mask) {
  // A mask without a prefix length is refused first, because the checks below need the length.
  const auto len = mask_prefix_length(mask);
  if (!len) return "% Bad mask";
  const Ipv4Cidr cidr = Ipv4Cidr::make(addr, *len);
  // /31 and /32 have no network or broadcast address to avoid.
  if (*len <= 30 && (addr == cidr.network() || addr == cidr.broadcast()))
    return "Bad mask /" + std::to_string(*len) + " for address " + addr.to_text();
  for (std::size_t i = 0; i < ip.ifaces.size(); ++i) {
    const L3If& other = ip.ifaces[i];
    // The interface being configured is left out, so it can be given another address within its
    // own subnet.
    if (i == self || !other.v4 || !other.v4->contains(addr)) continue;
    return "% " + cidr.network().to_text() + " overlaps with " + other.name.to_text();
  }
  return std::nullopt;
}

}  // namespace

uint32_t nominal_speed_mbps(IfKind kind) {
  // Indexed by IfKind in declaration order.
  constexpr std::array<uint32_t, 15> kSpeeds{10, 100,  1000, 1,   1000, 1000, 10,   0,
                                             0,  1000, 54,   100, 10,   10,   10000};
  const auto i = static_cast<std::size_t>(kind);
  // A speed of 0, from the table or for a kind beyond it, makes if_speed refuse any explicit
  // speed.
  return i < kSpeeds.size() ? kSpeeds[i] : 0;
}

std::optional<std::vector<std::size_t>> mode_ethernet_ports(const CommandContext& ctx) {
  const Device& d = ctx.device();
  std::vector<std::size_t> ports;
  for (const IfName& name : cli_mode_interfaces(ctx.session.mode)) {
    const auto port = name.sub ? std::nullopt : d.find_port(name);
    if (!port) return std::nullopt;
    const Medium m = d.ports[*port].medium;
    if (m != Medium::Copper && m != Medium::Fibre) return std::nullopt;
    ports.push_back(*port);
  }
  // An empty list of names gives an empty vector, which callers treat as success with nothing to
  // change.
  return ports;
}

std::optional<std::string> if_ip_address(CommandContext& ctx) {
  const std::vector<Ipv4Addr> ips = ctx.args.ip_args();
  // The reads of ips[0] and ips[1] further down rely on this check; the no form needs neither.
  if (!ctx.no && ips.size() < 2) return std::string(kIncomplete);
  const std::vector<IfName> names = cli_mode_interfaces(ctx.session.mode);
  if (is_switch(ctx.device_kind())) {
    // A switch port carries an address only once "no switchport" made it a
    // routed port; checked for every name before anything changes.
    const Device& d = ctx.device();
    for (const IfName& name : names) {
      // VLAN and loopback interfaces are not switch ports, so the routed test does not apply to
      // them.
      if (name.kind == IfKind::Vlan || name.kind == IfKind::Loopback) continue;
      const auto port = d.find_port(name);
      if (port && !d.ports[*port].l2.routed) return std::string(kInvalid);
    }
  }
  for (const IfName& name : names) {
    const auto index = resolve_l3_interface(ctx, name);
    if (!index) continue;
    if (ctx.no) {
      // Runs before the address and the DHCP flag are cleared, so it still finds the interface as
      // it was.
      dhcp_interface_leaving(ctx.world, ctx.key, *index);
      IpStack& ip = ctx.ip_stack_mut();
      ip.ifaces[*index].v4.reset();
      ip.ifaces[*index].dhcp = false;
      continue;
    }
    // Checked before DHCP is told, so a refusal leaves this interface untouched. With two
    // different interfaces addressed, the second is refused because the first already holds the
    // address.
    if (auto refusal = address_refusal(ctx.ip_stack_mut(), *index, ips[0], ips[1])) return refusal;
    dhcp_interface_leaving(ctx.world, ctx.key, *index);
    IpStack& ip = ctx.ip_stack_mut();
    const auto len = mask_prefix_length(ips[1]);
    // The fallback of 32 is not reached, as address_refusal has already turned away a mask without
    // a length.
    ip.ifaces[*index].v4 = Ipv4Cidr::make(ips[0], len.value_or(32));
    ip.ifaces[*index].dhcp = false;
  }
  return std::nullopt;
}

std::optional<std::string> if_description(CommandContext& ctx) {
  // The bare word is complete only as a no form.
  if (!ctx.no && ctx.args.line_arg().empty()) return "% Incomplete command.";
  // An empty text is what removes a description, so the no form ignores any text typed after it.
  const std::string text = ctx.no ? std::string() : ctx.args.line_arg();
  if (utf8_length(text) > kMaxDescription)
    return "% Description too long: at most " + std::to_string(kMaxDescription) + " characters";
  Device& d = ctx.device_mut();
  for (const IfName& name : cli_mode_interfaces(ctx.session.mode)) {
    // The text is stored where the interface lives: on the port, in the channel table for a port
    // channel, or on the L3 interface for the rest, sub-interfaces included.
    if (const auto port = name.sub ? std::nullopt : d.find_port(name)) {
      d.ports[*port].description = text;
      continue;
    }
    if (name.kind == IfKind::PortChannel) {
      if (!d.l2 || name.path.empty()) continue;
      if (const auto it = d.l2->channels.find(name.path[0]); it != d.l2->channels.end())
        it->second.description = text;
      continue;
    }
    if (!d.l3) continue;
    if (const auto iface = find_interface(*d.l3, name)) d.l3->ifaces[*iface].description = text;
  }
  return std::nullopt;
}

std::optional<std::string> if_encapsulation_dot1q(CommandContext& ctx) {
  // The no form forgets the VLAN whichever was typed, or none.
  const uint32_t vlan = ctx.no ? 0 : ctx.args.num_arg(0);
  const bool native = !ctx.no && ctx.args.has_keyword("native");
  Device& d = ctx.device_mut();
  for (const IfName& name : cli_mode_interfaces(ctx.session.mode)) {
    if (!name.sub) return "% Configuring IEEE 802.1Q encapsulation on the main interface is not supported";
    if (!d.l3) continue;
    const auto iface = find_interface(*d.l3, name);
    if (!iface) continue;
    // Only an interface bound as a sub-interface has a VLAN to set; get_if gives null for other
    // bindings.
    auto* sub = std::get_if<bind::Sub>(&d.l3->ifaces[*iface].bind);
    if (!sub) continue;
    sub->vlan = ctx.no ? std::nullopt : std::optional<uint16_t>(static_cast<uint16_t>(vlan));
    // Written every time, so repeating the command without "native" clears an earlier native mark.
    sub->native = native;
  }
  return std::nullopt;
}

std::optional<std::string> if_encapsulation_serial(CommandContext& ctx) {
  const bool ppp = !ctx.no && ctx.args.has_keyword("ppp");
  Device& d = ctx.device_mut();
  for (const IfName& name : cli_mode_interfaces(ctx.session.mode)) {
    const auto port = d.find_port(name);
    if (!port) continue;
    if (d.ports[*port].medium != Medium::Serial) return std::string(kInvalid);
    d.ports[*port].ppp = ppp;
  }
  // Both ends must agree on the framing for the line protocol to come up.
  ctx.world.update_links();
  return std::nullopt;
}

std::optional<std::string> if_clock_rate(CommandContext& ctx) {
  const std::vector<uint32_t> nums = collect_num_args(ctx.args);
  for (const IfName& name : cli_mode_interfaces(ctx.session.mode)) {
    const auto port = ctx.find_port(name);
    if (!port) continue;
    if (ctx.device().ports[*port].medium != Medium::Serial) return std::string(kInvalid);
    const PortRef self{ctx.key, *port};
    // The no form skips the cable test, so a clock rate can be removed at either end.
    if (!ctx.no) {
      // Only the DCE end of a serial cable supplies the clock.
      if (const auto link = ctx.world.port_link(self)) {
        // Without a link, or with another kind of cable, no DCE end is known and the rate is
        // accepted.
        if (const auto* serial = std::get_if<cable::Serial>(&link->second->cable)) {
          const PortRef dce = serial->dce_is_a ? link->second->a : link->second->b;
          if (!(dce == self)) {
            ctx.print("This command applies only to DCE interfaces");
            continue;
          }
        }
      }
    }
    Port& p = ctx.device_mut().ports[*port];
    if (ctx.no) {
      p.clock_rate.reset();
      continue;
    }
    if (nums.empty()) return std::string(kIncomplete);
    p.clock_rate = nums[0];
  }
  return std::nullopt;
}

std::optional<std::string> if_bandwidth(CommandContext& ctx) {
  if (!ctx.no && ctx.args.num_args().empty()) return "% Incomplete command.";
  // The no form stores an absent value, not a bandwidth of zero.
  const std::optional<uint32_t> kbps = ctx.no ? std::nullopt : std::optional(ctx.args.num_arg(0));
  for (const IfName& name : cli_mode_interfaces(ctx.session.mode)) {
    const auto index = resolve_l3_interface(ctx, name);
    if (!index) continue;
    ctx.ip_stack_mut().ifaces[*index].bandwidth_kbps = kbps;
  }
  return std::nullopt;
}

std::optional<std::string> if_speed(CommandContext& ctx) {
  std::optional<uint32_t> speed;
  if (!ctx.no) {
    if (ctx.args.has_keyword("10")) speed = 10;
    if (ctx.args.has_keyword("100")) speed = 100;
    if (ctx.args.has_keyword("1000")) speed = 1000;
  }
  const auto ports = mode_ethernet_ports(ctx);
  if (!ports) return std::string(kInvalid);
  Device& d = ctx.device_mut();
  for (const std::size_t port : *ports) {
    // A port of nominal speed 100 refuses 1000, since 100 < 1000, but takes 10. Without a speed
    // the test is skipped and the setting is cleared.
    if (speed && nominal_speed_mbps(d.ports[port].name.kind) < *speed) return std::string(kInvalid);
    d.ports[port].speed = speed;
  }
  ctx.world.update_links();
  // Follows update_links, so spanning tree is told once the links have been recomputed with the
  // new speed.
  for (const std::size_t port : *ports) stp_link_speed_changed(ctx.world, ctx.key, port);
  return std::nullopt;
}

std::optional<std::string> if_duplex(CommandContext& ctx) {
  // Auto stands unless "full" or "half" is given in the setting form, so the no form returns to
  // it.
  Duplex duplex = Duplex::Auto;
  if (!ctx.no && ctx.args.has_keyword("full")) duplex = Duplex::Full;
  if (!ctx.no && ctx.args.has_keyword("half")) duplex = Duplex::Half;
  const auto ports = mode_ethernet_ports(ctx);
  if (!ports) return std::string(kInvalid);
  Device& d = ctx.device_mut();
  for (const std::size_t port : *ports) d.ports[port].duplex = duplex;
  ctx.world.update_links();
  return std::nullopt;
}

}  // namespace qmx
