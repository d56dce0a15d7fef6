#include "shell/ios/switching/switching_common.h"

#include "base/text.h"
#include "shell/ios/command_context.h"
#include "sim/hooks.h"
#include "sim/kernel/world.h"
#include "sim/l2/etherchannel.h"
#include "sim/l2/stp.h"
#include "sim/l2/vtp.h"

namespace qmx {

Result<std::vector<std::size_t>> interface_mode_ports(const CommandContext& ctx) {
  std::vector<std::size_t> out;
  const Device& d = ctx.device();
  for (const IfName& name : cli_mode_interfaces(ctx.session.mode)) {
    if (name.kind == IfKind::PortChannel) {
      if (name.path.empty() || name.sub) return Result<std::vector<std::size_t>>::err(std::string(kSwInvalid));
      for (const std::size_t p : channel_member_ports(d.ports, static_cast<uint16_t>(name.path[0])))
        out.push_back(p);
      continue;
    }
    const auto port = name.sub ? std::nullopt : d.find_port(name);
    if (!port) return Result<std::vector<std::size_t>>::err(std::string(kSwInvalid));
    out.push_back(*port);
  }
  return out;
}

std::vector<uint16_t> mode_channel_numbers(const CommandContext& ctx) {
  std::vector<uint16_t> out;
  for (const IfName& name : cli_mode_interfaces(ctx.session.mode)) {
    if (name.kind == IfKind::PortChannel && !name.path.empty()) out.push_back(static_cast<uint16_t>(name.path[0]));
  }
  return out;
}

std::string default_vlan_name_of(uint16_t vlan) { return "VLAN" + zpad(vlan, 4); }

void ensure_vlan(CommandContext& ctx, uint16_t vlan) {
  SwitchFabric& fabric = *ctx.device_mut().l2;
  if (!fabric.vlans.contains(vlan)) fabric.vlans.emplace(vlan, Vlan{default_vlan_name_of(vlan)});
}

Result<std::vector<uint16_t>> parse_vlan_list(std::string_view text) {
  const auto ranges = vlan_ranges::parse(text);
  if (!ranges) return Result<std::vector<uint16_t>>::err(std::string(kSwInvalid));
  return vlan_ranges::ids(vlan_ranges::from_ids(vlan_ranges::ids(*ranges)));
}

Status vtp_client_guard(const CommandContext& ctx) {
  const Device& d = ctx.device();
  if (d.l2 && d.l2->vtp.mode == VtpMode::Client) return Status::err(std::string(kVtpClientRefusal));
  return {};
}

void switching_config_applied(CommandContext& ctx) {
  World& world = ctx.world;
  const DeviceKey dev = ctx.key;
  if (!world.devices.contains(dev)) return;
  // A replay re-derives once, at its end; its VLANs are the switch's own and
  // raise no revision.
  if (ctx.session.replaying) return;
  const Device& d = world.device(dev);
  if (!d.l2) return;
  // Trunking and bundling may have changed; a link or bundle that changed
  // tells the spanning tree itself. A port whose mode, access VLAN or allowed
  // list changed is told by World::config_changed after the line. The other
  // ports are left alone: a port whose link came up a moment ago starts when
  // that link change is handled, with the PortFast setting it has by then.
  world.update_links();
  stp_port_states(world, dev);
  vtp_propagate(world);
}

void spanning_tree_settings_applied(CommandContext& ctx) {
  switching_config_applied(ctx);
  if (ctx.session.replaying || !ctx.world.devices.contains(ctx.key)) return;
  stp_reelect(ctx.world, ctx.key);
}

}  // namespace qmx
