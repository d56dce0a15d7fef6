// Spanning-tree commands: the mode, bridge and port priorities, PortFast,
// BPDU guard and port costs, and the per-VLAN shows of the engine's election.
#include "base/text.h"
#include "pdu/addr.h"
#include "shell/ios/command_context.h"
#include "shell/ios/switching/switching_commands.h"
#include "shell/ios/switching/switching_common.h"
#include "sim/kernel/world.h"
#include "sim/l2/etherchannel.h"
#include "sim/l2/stp.h"

namespace qmx {
namespace {

// One message whose lines the terminal shows one by one.
constexpr std::string_view kBridgePriorityIncrements =
    "% Bridge Priority must be in increments of 4096.\n"
    "% Allowed values are:\n"
    "  0     4096  8192  12288 16384 20480 24576 28672\n"
    "  32768 36864 40960 45056 49152 53248 57344 61440";

// Stores the number as given for each VLAN, without a check or a refresh. Callers check or choose
// it beforehand and call spanning_tree_settings_applied afterwards.
void store_priorities(CommandContext& ctx, const std::vector<uint16_t>& vlans, uint16_t priority) {
  SwitchFabric& fabric = *ctx.device_mut().l2;
  for (const uint16_t v : vlans) fabric.stp.priority[v] = priority;
}

// The priority that makes this switch the root of the VLAN, judged from the
// election as it stands.
uint16_t root_primary_priority(const CommandContext& ctx, uint16_t vlan) {
  const StpInstance* inst = stp_instance(ctx.world, ctx.key, vlan);
  if (!inst) return 24576;
  // The election's priority includes the VLAN number: 32778 on VLAN 10 gives 32768. The comparison
  // stops the unsigned subtraction from wrapping when the priority is below the VLAN number.
  const uint32_t own_part = inst->root_id.priority < vlan ? 0u : inst->root_id.priority - vlan;
  if (own_part > 24576) return 24576;
  if (inst->root_id.mac == ctx.device().base_mac) return 24576;
  // One step below a rival root: 24576 becomes 20480. Under 4096 there is no full step left, so
  // the result stops at 0 instead of wrapping.
  return own_part < 4096 ? 0 : static_cast<uint16_t>(own_part - 4096);
}

// Sets a field on every addressed port and named port-channel.
template <typename F>
std::optional<std::string> set_port_field(CommandContext& ctx, F change) {
  // Returns text when a name is refused and empty when the field was set. No refresh runs here:
  // the caller chooses between the light one and the re-election.
  const auto ports = interface_mode_ports(ctx);
  if (!ports) return ports.error();
  for_each_addressed_l2(ctx, *ports, change);
  return std::nullopt;
}

// Takes the lines by value so that it can move them into print, and returns empty so that a show
// handler can return the call itself.
std::optional<std::string> append_lines(CommandContext& ctx, std::vector<std::string> lines) {
  for (std::string& l : lines) ctx.print(std::move(l));
  return std::nullopt;
}

// Appends one VLAN's block to `out` and prints nothing, so several VLANs can be gathered first.
// Root, role and state come from the instance; port cost and priority are looked up through
// stp_port_cost and stp_port_settings.
void append_block(const CommandContext& ctx, uint16_t vlan, const StpInstance& inst, std::vector<std::string>& out) {
  const World& world = ctx.world;
  const SwitchFabric& fabric = *ctx.device().l2;
  const StpTimers timers = stp_timers(world.settings);
  const std::string hello = "             Hello Time  " + std::to_string(timers.hello) + " sec  Max Age " +
                            std::to_string(timers.max_age) + " sec  Forward Delay " +
                            std::to_string(timers.forward_delay) + " sec";
  out.push_back("VLAN" + zpad(vlan, 4));
  out.push_back(std::string("  Spanning tree enabled protocol ") + (fabric.stp.rapid ? "rstp" : "ieee"));
  out.push_back("  Root ID    Priority    " + std::to_string(inst.root_id.priority));
  out.push_back("             Address     " + format_mac(inst.root_id.mac));
  // An empty root_port marks this switch as the root. Port positions count from 0 and are printed
  // from 1, here and in the Prio.Nbr column.
  if (inst.root_port) {
    out.push_back("             Cost        " + std::to_string(inst.root_cost));
    out.push_back("             Port        " + std::to_string(*inst.root_port + 1) + " (" +
                  port_interface_long_name(world, ctx.key, *inst.root_port) + ")");
  } else {
    out.push_back("             This bridge is the root");
  }
  out.push_back(hello);
  out.emplace_back();
  const uint16_t bridge = inst.bridge_id.priority;
  // The elected priority is split for display: 32778 on VLAN 10 prints as priority 32768
  // sys-id-ext 10.
  out.push_back("  Bridge ID  Priority    " + std::to_string(bridge) + "  (priority " +
                std::to_string(bridge >= vlan ? bridge - vlan : 0) + " sys-id-ext " + std::to_string(vlan) + ")");
  out.push_back("             Address     " + format_mac(inst.bridge_id.mac));
  out.push_back(hello);
  out.push_back("             Aging Time  300");
  out.emplace_back();
  out.push_back("Interface        Role Sts Cost      Prio.Nbr Type");
  out.push_back("---------------- ---- --- --------- -------- --------------------------------");
  for (const auto& [p, info] : inst.ports) {
    const L2Port& l2 = ctx.device().ports[p].l2;
    const bool disabled = info.state == StpPortState::Disabled;
    // The enum value indexes the name table, so both must keep the same order. A disabled port
    // shows the disabled role whatever role the election left in it.
    const std::string role(kStpPortRoleShort[static_cast<std::size_t>(disabled ? StpPortRole::Disabled : info.role)]);
    std::string state(kStpPortStateShort[static_cast<std::size_t>(info.state)]);
    // Rapid spanning tree has no listening state, so it is shown as blocking. The inconsistency
    // test comes after this and overrides it.
    if (fabric.stp.rapid && info.state == StpPortState::Listening) state = "BLK";
    if (info.root_inconsistent || info.pvid_inconsistent) state = "BKN*";
    std::string type = stp_portfast_applies(fabric, l2) ? "P2p Edge" : "P2p";
    if (info.root_inconsistent) type += " *ROOT_Inc";
    if (info.pvid_inconsistent) type += " *PVID_Inc";
    // The widths 17, 5, 4, 10 and 9 match the header and its dashes; changing one means changing
    // the other. Port 0 at priority 128 gives 128.1.
    out.push_back(pad_right(port_interface_name(world, ctx.key, p), 17) + pad_right(role, 5) + pad_right(state, 4) +
                  pad_right(std::to_string(stp_port_cost(world, ctx.key, p)), 10) +
                  pad_right(std::to_string(stp_port_settings(world, ctx.key, p).stp_priority) + "." +
                                std::to_string(p + 1),
                            9) +
                  type);
  }
  out.emplace_back();
}

}  // namespace

// The no form and a mode other than rapid-pvst both select the plain protocol.
std::optional<std::string> cfg_spanning_tree_mode(CommandContext& ctx) {
  ctx.device_mut().l2->stp.rapid = !ctx.no && ctx.args.has_keyword("rapid-pvst");
  switching_config_applied(ctx);
  return std::nullopt;
}

std::optional<std::string> cfg_spanning_tree_priority(CommandContext& ctx) {
  const auto vlans = parse_vlan_list(ctx.args.word_arg(0));
  if (!vlans) return vlans.error();
  const uint32_t priority = ctx.no ? kDefaultBridgePriority : ctx.args.num_arg(0);
  if (priority % 4096 != 0) return std::string(kBridgePriorityIncrements);
  store_priorities(ctx, *vlans, static_cast<uint16_t>(priority));
  spanning_tree_settings_applied(ctx);
  return std::nullopt;
}

// The result is stored as a plain number per VLAN. It is not worked out again later, so a switch
// that afterwards gets a lower priority can take the root.
std::optional<std::string> cfg_spanning_tree_root(CommandContext& ctx) {
  const auto vlans = parse_vlan_list(ctx.args.word_arg(0));
  if (!vlans) return vlans.error();
  if (ctx.no) {
    store_priorities(ctx, *vlans, kDefaultBridgePriority);
  } else if (ctx.args.has_keyword("secondary")) {
    // A fixed step behind the usual primary value of 24576, so a switch holding that one still
    // wins.
    store_priorities(ctx, *vlans, 28672);
  } else {
    // Every VLAN is judged from the election before this command.
    std::vector<uint16_t> chosen;
    for (const uint16_t v : *vlans) chosen.push_back(root_primary_priority(ctx, v));
    SwitchFabric& fabric = *ctx.device_mut().l2;
    for (std::size_t i = 0; i < vlans->size(); ++i) fabric.stp.priority[(*vlans)[i]] = chosen[i];
  }
  spanning_tree_settings_applied(ctx);
  return std::nullopt;
}

std::optional<std::string> cfg_spanning_tree_portfast_default(CommandContext& ctx) {
  Device& d = ctx.device_mut();
  if (d.l2) d.l2->stp.portfast_default = !ctx.no;
  if (!ctx.no) {
    ctx.print("%Warning: this command enables portfast by default on all interfaces. You");
    ctx.print(" should now disable portfast explicitly on switched ports leading to hubs,");
    ctx.print(" switches and bridges as they may create temporary bridging loops.");
  }
  switching_config_applied(ctx);
  return std::nullopt;
}

std::optional<std::string> if_spanning_tree_portfast(CommandContext& ctx) {
  const bool on = !ctx.no;
  // The result holds text just on refusal, so a refused line returns before the warning is
  // printed.
  if (auto refused = set_port_field(ctx, [&](L2Port& l2) { l2.portfast = on; })) return refused;
  if (on && !ctx.session.replaying) {
    ctx.print("%Warning: portfast should only be enabled on ports connected to a single");
    ctx.print(" host. Connecting hubs, concentrators, switches, bridges, etc... to this");
    ctx.print(" interface  when portfast is enabled, can cause temporary bridging loops.");
    ctx.print(" Use with CAUTION");
  }
  switching_config_applied(ctx);
  return std::nullopt;
}

// Uses the light refresh, as BPDU guard is not among the settings the election reads.
std::optional<std::string> if_spanning_tree_bpduguard(CommandContext& ctx) {
  const bool on = !ctx.no;
  if (auto refused = set_port_field(ctx, [&](L2Port& l2) { l2.bpduguard = on; })) return refused;
  switching_config_applied(ctx);
  return std::nullopt;
}

std::optional<std::string> if_spanning_tree_cost(CommandContext& ctx) {
  // Empty means no configured cost. The number is wrapped in an optional because nullopt and a
  // plain number share no type for the conditional.
  const std::optional<uint32_t> cost = ctx.no ? std::nullopt : std::optional(ctx.args.num_arg(0));
  if (auto refused = set_port_field(ctx, [&](L2Port& l2) { l2.stp_cost = cost; })) return refused;
  spanning_tree_settings_applied(ctx);
  return std::nullopt;
}

std::optional<std::string> if_spanning_tree_port_priority(CommandContext& ctx) {
  const uint32_t priority = ctx.no ? 128 : ctx.args.num_arg(0);
  // 100 leaves 4 over and is refused; 112 and 128 pass. The return comes before the ports are
  // touched.
  if (priority % 16 != 0) return "% Port Priority in increments of 16 is required";
  const auto value = static_cast<uint8_t>(priority);
  if (auto refused = set_port_field(ctx, [&](L2Port& l2) { l2.stp_priority = value; })) return refused;
  spanning_tree_settings_applied(ctx);
  return std::nullopt;
}

std::optional<std::string> exec_show_spanning_tree(CommandContext& ctx) {
  const Device& d = ctx.device();
  if (!d.l2) return append_lines(ctx, {std::string(kSwInvalid)});
  if (!d.l2->stp.enabled || d.l2->stp.instances.empty())
    return append_lines(ctx, {"No spanning tree instances exist."});
  std::vector<std::string> out;
  for (const auto& [vlan, inst] : d.l2->stp.instances) append_block(ctx, vlan, inst, out);
  return append_lines(ctx, std::move(out));
}

std::optional<std::string> exec_show_spanning_tree_vlan(CommandContext& ctx) {
  const auto vlan = static_cast<uint16_t>(ctx.args.num_arg(0));
  // The l2 test keeps a device without a fabric out of the lookup; it then gets the same message
  // as a VLAN without an instance.
  const StpInstance* inst = ctx.device().l2 ? stp_instance(ctx.world, ctx.key, vlan) : nullptr;
  if (!inst) {
    ctx.print("Spanning tree instance(s) for vlan " + std::to_string(vlan) + " does not exist.");
    return std::nullopt;
  }
  std::vector<std::string> out;
  append_block(ctx, vlan, *inst, out);
  return append_lines(ctx, std::move(out));
}

}  // namespace qmx
