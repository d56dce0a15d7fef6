// Switchport and trunk commands: switched or routed ports, the switchport
// mode, access and voice VLANs and the trunk settings. Every command checks
// all addressed ports before it changes any.
#include <algorithm>

#include "shell/ios/command_context.h"
#include "shell/ios/switching/switching_commands.h"
#include "shell/ios/switching/switching_common.h"
#include "sim/ipv4/ip_interface_removal.h"
#include "sim/kernel/world.h"

namespace qmx {
namespace {

// Decides whether ports switch or route, and stores their mode, VLANs and trunk settings. A
// handler first turns the interface mode into port positions, through interface_mode_ports or
// through switched_ports, which refuses routed ports as well. It then writes the same setting to
// the ports and the named port-channels with for_each_addressed_l2, and ends with
// switching_config_applied so that links and spanning tree follow. The access and voice rows make
// sure of the VLAN before that write. Moving between switched and routed also touches the device's
// IP interfaces. During a replay the refresh is left out and refusals about encapsulation are
// relaxed.
constexpr std::string_view kAutoEncapsulation =
    "Command rejected: An interface whose trunk encapsulation is \"Auto\" can not be configured to \"trunk\" mode.";

// The one model that needs 802.1Q encapsulation chosen before trunking.
bool needs_explicit_encapsulation(const Device& d) {
  const DeviceModel* model = d.catalogue_model();
  // A device without a catalogue model counts as needing nothing.
  return model && model->model_name == "3560-24PS";
}

bool any_routed(const Device& d, const std::vector<std::size_t>& ports) {
  return std::any_of(ports.begin(), ports.end(), [&](std::size_t p) { return d.ports[p].l2.routed; });
}

// The addressed switched ports, or the refusal: a name that is no port, or a
// routed port among them.
Result<std::vector<std::size_t>> switched_ports(const CommandContext& ctx) {
  auto ports = interface_mode_ports(ctx);
  if (ports && any_routed(ctx.device(), *ports)) return Result<std::vector<std::size_t>>::err(std::string(kSwInvalid));
  return ports;
}

// The VLAN an access or voice port is given, created when missing unless
// the switch is a VTP client.
void make_port_vlan(CommandContext& ctx, uint16_t vlan, std::string_view which) {
  if (ctx.device().l2->vlans.contains(vlan)) return;
  // The refusal is printed, not returned, so the caller still stores the VLAN number on the port.
  if (!vtp_client_guard(ctx)) {
    ctx.print(std::string(kVtpClientRefusal));
    return;
  }
  if (!ctx.session.replaying)
    ctx.print("% " + std::string(which) + " VLAN does not exist. Creating vlan " + std::to_string(vlan));
  ensure_vlan(ctx, vlan);
}

// Turns the ports back into switched ones, which costs them their IP interfaces: those bound to
// the port are removed.
std::optional<std::string> make_switched(CommandContext& ctx, const std::vector<std::size_t>& ports) {
  for (const std::size_t p : ports) {
    Device& d = ctx.device_mut();
    d.ports[p].l2.routed = false;
    if (!d.l3) continue;
    // Removing from the back keeps the positions still to be visited valid.
    for (std::size_t i = d.l3->ifaces.size(); i-- > 0;) {
      // Looked up again through ctx on each pass, because a removal shifts the list. `bound`
      // points into that list and must not be used after the removal.
      const auto* bound = std::get_if<bind::Port>(&ctx.device().l3->ifaces[i].bind);
      if (bound && bound->port == p) remove_ip_interface(ctx.world, ctx.key, i);
    }
  }
  switching_config_applied(ctx);
  return std::nullopt;
}

std::optional<std::string> make_routed(CommandContext& ctx, const std::vector<std::size_t>& ports) {
  // Tested before the loop, so no member port turns routed when a port-channel is named.
  if (!mode_channel_numbers(ctx).empty()) return "% Layer 3 EtherChannel is not supported yet.";
  for (const std::size_t p : ports) {
    ctx.device_mut().ports[p].l2.routed = true;
    // A copy, not a reference into the port record, as the next call gets the whole context to
    // change.
    const IfName name = ctx.device().ports[p].name;
    (void)resolve_l3_interface(ctx, name);
  }
  switching_config_applied(ctx);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> if_switchport(CommandContext& ctx) {
  const auto ports = interface_mode_ports(ctx);
  if (!ports) return ports.error();
  return ctx.no ? make_routed(ctx, *ports) : make_switched(ctx, *ports);
}

std::optional<std::string> if_no_switchport(CommandContext& ctx) {
  const auto ports = interface_mode_ports(ctx);
  if (!ports) return ports.error();
  return make_routed(ctx, *ports);
}

std::optional<std::string> if_switchport_bare(CommandContext& ctx) {
  if (!ctx.no) return std::string(kSwIncomplete);
  // The bare no forms clear what the full rows set.
  if (ctx.args.has_keyword("access")) return if_switchport_access_vlan(ctx);
  // The flag ctx.no is still set, so the full rows take their no branch and need no VLAN argument.
  if (ctx.args.has_keyword("voice")) return if_switchport_voice_vlan(ctx);
  if (ctx.args.has_keyword("native")) return if_switchport_native_vlan(ctx);
  return if_switchport_allowed_vlan(ctx);
}

std::optional<std::string> if_switchport_mode(CommandContext& ctx) {
  const auto ports = switched_ports(ctx);
  if (!ports) return ports.error();
  // Stands for the no form and for a dynamic line without desirable.
  SwitchportMode mode = SwitchportMode::DynamicAuto;
  if (!ctx.no) {
    if (ctx.args.has_keyword("access")) mode = SwitchportMode::Access;
    if (ctx.args.has_keyword("trunk")) mode = SwitchportMode::Trunk;
    if (ctx.args.has_keyword("desirable")) mode = SwitchportMode::DynamicDesirable;
  }
  if (mode == SwitchportMode::Trunk && needs_explicit_encapsulation(ctx.device())) {
    const Device& d = ctx.device();
    // True for an empty list, so the channel loop below decides alone when a named port-channel
    // has no members. A channel missing from the fabric counts as not encapsulated.
    bool encapsulated = std::all_of(ports->begin(), ports->end(),
                                    [&](std::size_t p) { return d.ports[p].l2.dot1q_encap; });
    for (const uint16_t n : mode_channel_numbers(ctx)) {
      const auto it = d.l2->channels.find(n);
      encapsulated = encapsulated && it != d.l2->channels.end() && it->second.l2.dot1q_encap;
    }
    if (!encapsulated) {
      // A stored configuration lists the mode; the encapsulation it implies
      // is taken as given.
      if (!ctx.session.replaying) return std::string(kAutoEncapsulation);
      for_each_addressed_l2(ctx, *ports, [](L2Port& l2) { l2.dot1q_encap = true; });
    }
  }
  for_each_addressed_l2(ctx, *ports, [&](L2Port& l2) { l2.mode = mode; });
  switching_config_applied(ctx);
  return std::nullopt;
}

std::optional<std::string> if_switchport_access_vlan(CommandContext& ctx) {
  const auto ports = switched_ports(ctx);
  if (!ports) return ports.error();
  const auto vlan = ctx.no ? uint16_t{1} : static_cast<uint16_t>(ctx.args.num_arg(0));
  // Runs after the port check and before the store, so a refused line creates no VLAN. The no form
  // passes here with VLAN 1.
  make_port_vlan(ctx, vlan, "Access");
  for_each_addressed_l2(ctx, *ports, [&](L2Port& l2) { l2.access_vlan = vlan; });
  switching_config_applied(ctx);
  return std::nullopt;
}

std::optional<std::string> if_switchport_voice_vlan(CommandContext& ctx) {
  const auto ports = interface_mode_ports(ctx);
  if (!ports) return ports.error();
  if (ctx.no) {
    // Emptied, not set to 1: having no voice VLAN is a state of its own.
    for_each_addressed_l2(ctx, *ports, [](L2Port& l2) { l2.voice_vlan.reset(); });
    switching_config_applied(ctx);
    return std::nullopt;
  }
  const auto vlan = static_cast<uint16_t>(ctx.args.num_arg(0));
  make_port_vlan(ctx, vlan, "Voice");
  for_each_addressed_l2(ctx, *ports, [&](L2Port& l2) { l2.voice_vlan = vlan; });
  switching_config_applied(ctx);
  return std::nullopt;
}

std::optional<std::string> if_switchport_native_vlan(CommandContext& ctx) {
  const auto ports = switched_ports(ctx);
  if (!ports) return ports.error();
  const auto vlan = ctx.no ? uint16_t{1} : static_cast<uint16_t>(ctx.args.num_arg(0));
  for_each_addressed_l2(ctx, *ports, [&](L2Port& l2) { l2.native_vlan = vlan; });
  switching_config_applied(ctx);
  return std::nullopt;
}

std::optional<std::string> if_switchport_allowed_vlan(CommandContext& ctx) {
  const auto ports = switched_ports(ctx);
  if (!ports) return ports.error();
  if (ctx.no) {
    for_each_addressed_l2(ctx, *ports, [](L2Port& l2) { l2.allowed = vlan_ranges::all(); });
    switching_config_applied(ctx);
    return std::nullopt;
  }
  // Stays empty for none, which then stores an empty list through the last branch below.
  VlanRanges given;
  if (ctx.args.has_keyword("all")) {
    given = vlan_ranges::all();
  } else if (!ctx.args.has_keyword("none")) {
    const auto parsed = vlan_ranges::parse(ctx.args.word_arg(0));
    if (!parsed) return std::string(kSwInvalid);
    given = *parsed;
  }
  const bool add = ctx.args.has_keyword("add");
  const bool remove = ctx.args.has_keyword("remove");
  const bool except = ctx.args.has_keyword("except");
  // With 10,20 stored, add 30 gives 10,20,30 and remove 20 gives 10. Except 20 ignores the stored
  // list and gives the full range without 20. The result is worked out per port, since ports may
  // hold different lists.
  for_each_addressed_l2(ctx, *ports, [&](L2Port& l2) {
    if (add) {
      l2.allowed = vlan_ranges::union_of(l2.allowed, given);
    } else if (remove) {
      l2.allowed = vlan_ranges::remove(l2.allowed, given);
    } else if (except) {
      l2.allowed = vlan_ranges::remove(vlan_ranges::all(), given);
    } else {
      // The trip through single numbers rebuilds the ranges, the same steps that parse_vlan_list
      // uses to get an ascending list.
      l2.allowed = vlan_ranges::from_ids(vlan_ranges::ids(given));
    }
  });
  switching_config_applied(ctx);
  return std::nullopt;
}

std::optional<std::string> if_switchport_encapsulation(CommandContext& ctx) {
  const auto ports = interface_mode_ports(ctx);
  if (!ports) return ports.error();
  const Device& d = ctx.device();
  // Taking the encapsulation away from a trunk would undo what if_switchport_mode demands on this
  // model, so it is refused and the mode must change first. The form without no skips this test.
  if (ctx.no && needs_explicit_encapsulation(d) &&
      std::any_of(ports->begin(), ports->end(),
                  [&](std::size_t p) { return d.ports[p].l2.mode == SwitchportMode::Trunk; }))
    return std::string(kAutoEncapsulation);
  const bool set = !ctx.no;
  for_each_addressed_l2(ctx, *ports, [&](L2Port& l2) { l2.dot1q_encap = set; });
  switching_config_applied(ctx);
  return std::nullopt;
}

std::optional<std::string> if_switchport_nonegotiate(CommandContext& ctx) {
  const auto ports = interface_mode_ports(ctx);
  if (!ports) return ports.error();
  const Device& d = ctx.device();
  // The no form skips the test, so the flag can be cleared in whatever mode the port is. One
  // dynamic port among several refuses the whole line.
  if (!ctx.no && std::any_of(ports->begin(), ports->end(), [&](std::size_t p) {
        const SwitchportMode m = d.ports[p].l2.mode;
        return m == SwitchportMode::DynamicAuto || m == SwitchportMode::DynamicDesirable;
      }))
    return "Command rejected: Conflict between 'nonegotiate' and 'dynamic' status.";
  const bool set = !ctx.no;
  for_each_addressed_l2(ctx, *ports, [&](L2Port& l2) { l2.nonegotiate = set; });
  switching_config_applied(ctx);
  return std::nullopt;
}

}  // namespace qmx
