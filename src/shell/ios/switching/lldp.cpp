// LLDP commands: switching LLDP on, its timers, the per-port transmit and
// receive switches, and the shows of the neighbours computed from the
// cabling.
#include "base/text.h"
#include "base/utf8.h"
#include "pdu/addr.h"
#include "shell/ios/command_context.h"
#include "shell/ios/switching/switching_commands.h"
#include "shell/ios/switching/switching_common.h"
#include "sim/kernel/world.h"
#include "sim/l2/lldp.h"

namespace qmx {
namespace {

// Sets LLDP state from the command line and prints it back. The state lives in the device: global
// settings under ios.lldp and a transmit and receive switch on each port. The configuration
// handlers write those fields whether or not LLDP is running. Each show first tests the global run
// flag and prints only the refusal when it is off. Past that test a show builds its whole list of
// lines and hands it to one printing helper; neighbours are asked for again on each show and are
// not stored here.
constexpr std::string_view kLldpOff = "% LLDP is not enabled";

bool is_ethernet(Medium m) { return m == Medium::Copper || m == Medium::Fibre; }

// Takes the list by value so that each line can be moved into the printer, and returns nullopt so
// that a show can end in a single return statement.
std::optional<std::string> append_lines(CommandContext& ctx, std::vector<std::string> lines) {
  for (std::string& l : lines) ctx.print(std::move(l));
  return std::nullopt;
}

// The two state rows are derived from the port's switches, not from a running state machine:
// transmit on reads IDLE, receive on reads WAIT FOR FRAME, and either one off reads INIT. The
// leading blank line separates the blocks when several ports are listed.
std::vector<std::string> lldp_interface_block(const Port& port) {
  return {"",
          port.name.to_text() + ":",
          std::string("    Tx: ") + (port.lldp.transmit ? "enabled" : "disabled"),
          std::string("    Rx: ") + (port.lldp.receive ? "enabled" : "disabled"),
          std::string("    Tx state: ") + (port.lldp.transmit ? "IDLE" : "INIT"),
          std::string("    Rx state: ") + (port.lldp.receive ? "WAIT FOR FRAME" : "INIT")};
}

bool lldp_off(const CommandContext& ctx) { return !ctx.device().ios.lldp.run; }

}  // namespace

// Only the flag changes, so timers and port switches set earlier survive the no form and apply
// again when LLDP is switched back on.
std::optional<std::string> cfg_lldp_run(CommandContext& ctx) {
  ctx.device_mut().ios.lldp.run = !ctx.no;
  return std::nullopt;
}

std::optional<std::string> cfg_lldp_timers(CommandContext& ctx) {
  LldpGlobal& lldp = ctx.device_mut().ios.lldp;
  const std::vector<uint32_t> nums = ctx.args.num_args();
  // The plain form reads nums[0] below, so an empty list has to be turned away first. The no form
  // needs no number and ignores one that is given.
  if (!ctx.no && nums.empty()) return std::string(kSwIncomplete);
  if (ctx.args.has_keyword("timer")) {
    // Defaults come from a freshly constructed LldpGlobal, which keeps them in one place. The cast
    // keeps the low 16 bits, so the range has to be enforced before this handler runs.
    lldp.timer = ctx.no ? LldpGlobal{}.timer : static_cast<uint16_t>(nums[0]);
  } else if (ctx.args.has_keyword("holdtime")) {
    lldp.holdtime = ctx.no ? LldpGlobal{}.holdtime : static_cast<uint16_t>(nums[0]);
  } else {
    // Reached when neither timer nor holdtime was typed. This field is set through an 8-bit cast,
    // narrower than the other two.
    lldp.reinit = ctx.no ? LldpGlobal{}.reinit : static_cast<uint8_t>(nums[0]);
  }
  return std::nullopt;
}

std::optional<std::string> if_lldp_transmit_receive(CommandContext& ctx) {
  const bool transmit = ctx.args.has_keyword("transmit");
  const bool on = !ctx.no;
  // The mode may hold several interfaces. Subinterfaces and names without a port are passed over
  // silently, and the remaining ports are still set.
  for (const IfName& name : cli_mode_interfaces(ctx.session.mode)) {
    if (name.sub) continue;
    const auto p = ctx.find_port(name);
    if (!p) continue;
    // The conditional below yields a reference to one of the two fields, so a single assignment
    // serves both commands and leaves the other direction alone.
    LldpPort& lldp = ctx.device_mut().ports[*p].lldp;
    (transmit ? lldp.transmit : lldp.receive) = on;
  }
  return std::nullopt;
}

std::optional<std::string> exec_show_lldp(CommandContext& ctx) {
  if (lldp_off(ctx)) return append_lines(ctx, {std::string(kLldpOff)});
  const LldpGlobal& lldp = ctx.device().ios.lldp;
  return append_lines(ctx, {"", "Global LLDP Information:", "    Status: ACTIVE",
                            "    LLDP advertisements are sent every " + std::to_string(lldp.timer) + " seconds",
                            "    LLDP hold time advertised is " + std::to_string(lldp.holdtime) + " seconds",
                            "    LLDP interface reinitialisation delay is " + std::to_string(lldp.reinit) +
                                " seconds"});
}

std::optional<std::string> exec_show_lldp_neighbors(CommandContext& ctx) {
  if (lldp_off(ctx)) return append_lines(ctx, {std::string(kLldpOff)});
  const std::vector<LldpNeighbor> neighbours = lldp_neighbors(ctx.world, ctx.key);
  // The column widths 20, 15, 11 and 16 must match those of the rows below; together they put Port
  // ID after 62 characters.
  std::vector<std::string> out{"",
                               "Capability codes:",
                               "    (R) Router, (B) Bridge, (T) Telephone, (C) DOCSIS Cable Device",
                               "    (W) WLAN Access Point, (P) Repeater, (S) Station, (O) Other",
                               "",
                               pad_right("Device ID", 20) + pad_right("Local Intf", 15) + pad_right("Hold-time", 11) +
                                   pad_right("Capability", 16) + "Port ID"};
  const Device& d = ctx.device();
  // local_port is an index into this device's own port table, while n.port is already a name and
  // needs no lookup.
  for (const LldpNeighbor& n : neighbours) {
    // The device ID is cut after whole characters, never inside one.
    out.push_back(pad_right(utf8_prefix(n.system_name, 19), 20) +
                  pad_right(d.ports[n.local_port].name.short_text(), 15) +
                  pad_right(std::to_string(n.holdtime), 11) + pad_right(n.capabilities, 16) + n.port.short_text());
  }
  out.emplace_back();
  out.push_back("Total entries displayed: " + std::to_string(neighbours.size()));
  return append_lines(ctx, std::move(out));
}

std::optional<std::string> exec_show_lldp_neighbors_detail(CommandContext& ctx) {
  if (lldp_off(ctx)) return append_lines(ctx, {std::string(kLldpOff)});
  const std::vector<LldpNeighbor> neighbours = lldp_neighbors(ctx.world, ctx.key);
  const Device& d = ctx.device();
  std::vector<std::string> out;
  for (const LldpNeighbor& n : neighbours) {
    // All items must be std::string for the braced list to have one element type, hence the
    // wrapped literals. The list's elements are const, so line is a copy, which can then be moved
    // into out.
    for (std::string line : {
             std::string(48, '-'),
             "Local Intf: " + d.ports[n.local_port].name.short_text(),
             "Chassis id: " + format_mac(n.chassis),
             "Port id: " + n.port.short_text(),
             "Port Description: " + n.port_description,
             "System Name: " + n.system_name,
             std::string(),
             std::string("System Description: "),
             "Simulated IOS-style software (Quillmesh 1.2.0), " + n.model + " image",
             std::string(),
             "Time remaining: " + std::to_string(n.holdtime) + " seconds",
             "System Capabilities: " + n.capabilities,
             "Enabled Capabilities: " + n.capabilities,
             std::string("Management Addresses:"),
             n.management ? "    IP: " + n.management->to_text() : std::string("    - not advertised"),
             std::string("Auto Negotiation - supported, enabled"),
             std::string("Physical media capabilities - not advertised"),
             std::string("Media Attachment Unit type - not advertised"),
             std::string("Vlan ID: - not advertised"),
             std::string(),
         })
      out.push_back(std::move(line));
  }
  // With no neighbours the output is just this blank line and a total of 0.
  out.emplace_back();
  out.push_back("Total entries displayed: " + std::to_string(neighbours.size()));
  return append_lines(ctx, std::move(out));
}

std::optional<std::string> exec_show_lldp_interface(CommandContext& ctx) {
  if (lldp_off(ctx)) return append_lines(ctx, {std::string(kLldpOff)});
  std::vector<std::string> out;
  for (const Port& port : ctx.device().ports) {
    if (!is_ethernet(port.medium)) continue;
    for (std::string& line : lldp_interface_block(port)) out.push_back(std::move(line));
  }
  return append_lines(ctx, std::move(out));
}

std::optional<std::string> exec_show_lldp_interface_named(CommandContext& ctx) {
  if (lldp_off(ctx)) return append_lines(ctx, {std::string(kLldpOff)});
  const IfName name = ctx.args.if_arg();
  // A subinterface counts as not found without a lookup, so it gets the same printed refusal as an
  // unknown port.
  const auto p = name.sub ? std::nullopt : ctx.find_port(name);
  if (!p) return append_lines(ctx, {std::string(kSwInvalid)});
  return append_lines(ctx, lldp_interface_block(ctx.device().ports[*p]));
}

}  // namespace qmx
