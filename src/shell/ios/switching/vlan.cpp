// VLAN commands: creating, naming and deleting the VLANs of a switch's VLAN
// database, the VLAN configuration mode, and the three show vlan layouts.
#include <algorithm>

#include "base/text.h"
#include "shell/ios/command_context.h"
#include "shell/ios/switching/switching_commands.h"
#include "shell/ios/switching/switching_common.h"
#include "sim/kernel/world.h"
#include "sim/l2/etherchannel.h"
#include "sim/l2/switch.h"

namespace qmx {
namespace {

// Keeps ports of other media out of the VLAN member lists.
bool is_ethernet(Medium m) { return m == Medium::Copper || m == Medium::Fibre; }

// The ports listed under a VLAN: access or voice members that do not trunk,
// a bundle once as its port-channel.
std::vector<std::string> vlan_member_ports(const World& world, DeviceKey dev, uint16_t vlan) {
  std::vector<std::string> out;
  const Device& d = world.device(dev);
  for (std::size_t p = 0; p < d.ports.size(); ++p) {
    const Port& port = d.ports[p];
    // A routed port belongs to no VLAN, whatever access VLAN its record still names.
    if (!is_ethernet(port.medium) || port.l2.routed) continue;
    // A port without a voice VLAN is judged by its access VLAN alone, because an empty optional
    // never equals a number. A port with both is listed under each of the two.
    if (port.l2.access_vlan != vlan && port.l2.voice_vlan != vlan) continue;
    // This is the live judgement, so a port set to a dynamic mode is listed until it really
    // trunks.
    if (port_is_trunk(world, dev, p)) continue;
    // Among aggregated members only the representative goes on, and port_interface_name then
    // supplies the name; members that are not aggregated are listed singly.
    if (port.l2.channel && channel_member_state(world, dev, p) == ChannelMemberState::Aggregated &&
        channel_representative_port(world, dev, p) != p)
      continue;
    out.push_back(port_interface_name(world, dev, p));
  }
  return out;
}

// Lays out one VLAN with four ports to a line, so nine ports take three lines of 4, 4 and 1. The
// first line is written even for a VLAN without ports.
void append_brief_rows(const CommandContext& ctx, uint16_t vlan, const Vlan& record, std::vector<std::string>& out) {
  const std::vector<std::string> ports = vlan_member_ports(ctx.world, ctx.key, vlan);
  std::string row = pad_right(std::to_string(vlan), 5) + pad_right(record.name, 33) +
                    pad_right(vlan < 1002 ? "active" : "act/unsup", 10);
  // Shared with the lambda below: every call takes up to four names and moves this index on, which
  // is what ends the loop. The continuation indent of 48 is the sum of the three columns 5, 33 and
  // 10, and has to change with them.
  std::size_t i = 0;
  auto group = [&] {
    std::vector<std::string> four;
    for (std::size_t k = 0; k < 4 && i < ports.size(); ++k) four.push_back(ports[i++]);
    return join(four, ", ");
  };
  row += group();
  out.push_back(std::move(row));
  while (i < ports.size()) out.push_back(std::string(48, ' ') + group());
}

// Everything here follows from the VLAN number, with 1002 to 1005 as the only special cases. The
// SAID is 100000 plus the number, so VLAN 20 shows 100020.
std::string vlan_type_row(uint16_t vlan) {
  std::string type = "enet";
  std::string stp = "-";
  if (vlan == 1002) type = "fddi";
  if (vlan == 1003) type = "tr";
  if (vlan == 1004) {
    type = "fdnet";
    stp = "ieee";
  }
  if (vlan == 1005) {
    type = "trnet";
    stp = "ibm";
  }
  return pad_right(std::to_string(vlan), 5) + pad_right(type, 6) + pad_right(std::to_string(100000 + vlan), 11) +
         pad_right("1500", 6) + pad_right("-", 7) + pad_right("-", 7) + pad_right("-", 9) + pad_right(stp, 5) +
         pad_right("-", 9) + pad_right("0", 7) + "0";
}

std::optional<std::string> append_lines(CommandContext& ctx, std::vector<std::string> lines) {
  for (std::string& l : lines) ctx.print(std::move(l));
  return std::nullopt;
}

}  // namespace

std::optional<std::string> cfg_vlan(CommandContext& ctx) {
  // The list and the client guard are both settled before the device is touched, so a refused
  // command leaves the database as it was.
  const auto list = parse_vlan_list(ctx.args.word_arg(0));
  if (!list) return list.error();
  if (const Status guard = vtp_client_guard(ctx); !guard) return guard.error();
  SwitchFabric& fabric = *ctx.device_mut().l2;
  if (ctx.no) {
    for (const uint16_t v : *list) {
      // A protected VLAN is reported and skipped without stopping the rest: removing 1 and 20
      // together prints the message for 1 and still deletes 20.
      if (v == 1 || v > 1001) {
        ctx.print("%Default VLAN " + std::to_string(v) + " may not be deleted.");
        continue;
      }
      // Only the VLAN table changes here, and erasing a VLAN that does not exist does nothing.
      fabric.vlans.erase(v);
    }
    switching_config_applied(ctx);
    return std::nullopt;
  }
  // The whole list is checked before any VLAN is made, so asking for 20 and 1003 together creates
  // neither.
  for (const uint16_t v : *list) {
    if (v >= 1002 && v <= 1005) return "%Default VLAN 1002-1005 may not be modified.";
  }
  for (const uint16_t v : *list) ensure_vlan(ctx, v);
  // The mode carries the list along, and vlan_name later applies to every VLAN in it.
  ctx.session.mode = mode::VlanConfig{*list};
  // Called once after all the changes rather than once per VLAN.
  switching_config_applied(ctx);
  return std::nullopt;
}

// "no name" stands alone as well and gives each VLAN its default name back;
// a bare "name" is incomplete.
std::optional<std::string> vlan_name(CommandContext& ctx) {
  // The word has to be looked for first, because word_arg(0) below is used only on the
  // understanding that one was given.
  const auto& values = ctx.args.values();
  const bool named =
      std::any_of(values.begin(), values.end(), [](const Arg& a) { return std::holds_alternative<arg::Word>(a); });
  if (!ctx.no && !named) return "% Incomplete command.";
  // get_if gives null when the session is in some other mode; the command then ends without a
  // message.
  const auto* mode = std::get_if<mode::VlanConfig>(&ctx.session.mode);
  Device& d = ctx.device_mut();
  if (!mode || !d.l2) return std::nullopt;
  std::optional<std::string> failure;
  for (const uint16_t v : mode->vlans) {
    if (v == 1) {
      // Stops the loop, so VLANs after 1 in the list are not renamed. Names set before it stay,
      // and the change is still announced below before the message is returned.
      failure = "%Default VLAN 1 may not have its name changed.";
      break;
    }
    // The VLAN may have been deleted since the mode was entered. Looking it up with find, not with
    // [], keeps this from creating it again.
    const auto it = d.l2->vlans.find(v);
    if (it == d.l2->vlans.end()) continue;
    it->second.name = ctx.no ? default_vlan_name_of(v) : ctx.args.word_arg(0);
  }
  switching_config_applied(ctx);
  return failure;
}

// The number matters only when the flag is set; otherwise every VLAN is listed.
std::vector<std::string> show_vlan_brief(const CommandContext& ctx, bool only, uint16_t vlan) {
  const Device& d = ctx.device();
  if (!d.l2) return {std::string(kSwInvalid)};
  std::vector<std::string> out;
  out.push_back("VLAN Name                             Status    Ports");
  out.push_back("---- -------------------------------- --------- -------------------------------");
  for (const auto& [id, record] : d.l2->vlans) {
    if (only && id != vlan) continue;
    append_brief_rows(ctx, id, record, out);
  }
  return out;
}

std::vector<std::string> show_vlan(const CommandContext& ctx, bool only, uint16_t vlan) {
  std::vector<std::string> out = show_vlan_brief(ctx, only, vlan);
  const Device& d = ctx.device();
  // On a device without switching, the call above has already supplied the refusal line, so it is
  // returned alone.
  if (!d.l2) return out;
  out.emplace_back();
  out.push_back("VLAN Type  SAID       MTU   Parent RingNo BridgeNo Stp  BrdgMode Trans1 Trans2");
  out.push_back("---- ----- ---------- ----- ------ ------ -------- ---- -------- ------ ------");
  for (const auto& [id, record] : d.l2->vlans) {
    if (only && id != vlan) continue;
    out.push_back(vlan_type_row(id));
  }
  // The remote SPAN and private VLAN headings belong to the full listing and are left out when a
  // single VLAN is shown.
  if (only) return out;
  out.emplace_back();
  out.push_back("Remote SPAN VLANs");
  out.push_back(std::string(78, '-'));
  out.emplace_back();
  out.emplace_back();
  out.push_back("Primary Secondary Type              Ports");
  out.push_back("------- --------- ----------------- ------------------------------------------");
  return out;
}

std::optional<std::string> exec_show_vlan(CommandContext& ctx) { return append_lines(ctx, show_vlan(ctx)); }

std::optional<std::string> exec_show_vlan_brief(CommandContext& ctx) {
  return append_lines(ctx, show_vlan_brief(ctx));
}

std::optional<std::string> show_vlan_id(CommandContext& ctx) {
  const auto vlan = static_cast<uint16_t>(ctx.args.num_arg(0));
  const Device& d = ctx.device();
  // Checked first because the filters in show_vlan would otherwise print bare headings for an
  // unknown number. A device without switching gets the same "not found" line.
  if (!d.l2 || !d.l2->vlans.contains(vlan)) {
    ctx.print("VLAN id " + std::to_string(vlan) + " not found in current VLAN database");
    return std::nullopt;
  }
  return append_lines(ctx, show_vlan(ctx, true, vlan));
}

}  // namespace qmx
