// The switchport shows: the trunking ports and their VLAN lists, one port's
// switchport settings, and the status line of every Ethernet port. They read
// the records and the switching code's live judgement, and change nothing.
#include "base/text.h"
#include "base/utf8.h"
#include "shell/ios/command_context.h"
#include "shell/ios/switching/switching_commands.h"
#include "shell/ios/switching/switching_common.h"
#include "sim/ipv4/ip_interface.h"
#include "sim/kernel/world.h"
#include "sim/l2/etherchannel.h"
#include "sim/l2/stp.h"
#include "sim/l2/switch.h"

namespace qmx {
namespace {

// Decides which ports get a row in show_interfaces_status; a port of any other medium is left out
// of that table.
bool is_ethernet(Medium m) { return m == Medium::Copper || m == Medium::Fibre; }

// A bundle is shown once, by its representative port.
bool stands_for_itself_or_bundle(const World& world, DeviceKey dev, std::size_t p) {
  // The tests run from cheap to specific: a port outside any channel and a member that is not
  // aggregated both speak for themselves. Only an aggregated member is compared with its
  // representative, so with ports 3 and 4 bundled behind port 3, port 3 gives true and port 4
  // gives false.
  if (!world.device(dev).ports[p].l2.channel) return true;
  if (channel_member_state(world, dev, p) != ChannelMemberState::Aggregated) return true;
  return channel_representative_port(world, dev, p) == p;
}

// Collects port indexes in ascending order, and all three tables of show_interfaces_trunk walk
// this one list, so their rows line up.
std::vector<std::size_t> trunk_show_ports(const World& world, DeviceKey dev) {
  std::vector<std::size_t> out;
  const Device& d = world.device(dev);
  for (std::size_t p = 0; p < d.ports.size(); ++p) {
    // Both tests are needed: a trunk whose link is down is left out, and so is a live port that
    // does not trunk.
    if (!port_is_trunk(world, dev, p) || !world.port_link_up(dev, p)) continue;
    if (stands_for_itself_or_bundle(world, dev, p)) out.push_back(p);
  }
  return out;
}

// Gives "20 (sales)" for a VLAN named sales, and "20 (Inactive)" when a port still refers to a
// VLAN that the database does not hold. It reads d.l2 directly, so the caller must have checked
// that the device has one.
std::string vlan_label(const Device& d, uint16_t vlan) {
  const auto it = d.l2->vlans.find(vlan);
  return std::to_string(vlan) + " (" + (it == d.l2->vlans.end() ? std::string("Inactive") : it->second.name) + ")";
}

// The list is taken by value so that each string can be moved into print. The empty result means
// no error text; the show functions put their own refusals among the printed lines instead.
std::optional<std::string> append_lines(CommandContext& ctx, std::vector<std::string> lines) {
  for (std::string& l : lines) ctx.print(std::move(l));
  return std::nullopt;
}

std::vector<std::string> show_interfaces_trunk(const CommandContext& ctx) {
  const World& world = ctx.world;
  const Device& d = ctx.device();
  // Later lines read d.l2 freely, so this test has to come first. A device without it, like a
  // switch with no live trunk, yields no lines at all, not even the headings.
  if (!d.l2) return {};
  const std::vector<std::size_t> ports = trunk_show_ports(world, ctx.key);
  if (ports.empty()) return {};
  std::vector<std::string> out;
  // Twelve columns match the width of "Port" and its blanks in all four headings below.
  auto name = [&](std::size_t p) { return pad_right(port_interface_name(world, ctx.key, p), 12); };
  out.emplace_back();
  out.push_back("Port        Mode         Encapsulation  Status        Native vlan");
  for (const std::size_t p : ports) {
    const L2Port& l2 = d.ports[p].l2;
    // This column tells how the port was configured to trunk, not whether it does; the Status
    // column can be a fixed "trunking" because trunk_show_ports let only live trunks through.
    const std::string mode = l2.mode == SwitchportMode::DynamicDesirable ? "desirable"
                             : l2.mode == SwitchportMode::Trunk          ? "on"
                                                                         : "auto";
    out.push_back(name(p) + pad_right(mode, 13) + pad_right("802.1q", 15) + pad_right("trunking", 14) +
                  std::to_string(l2.native_vlan));
  }
  out.emplace_back();
  out.push_back("Port        Vlans allowed on trunk");
  // The configured list is printed as it stands, including VLANs that do not exist on this switch.
  for (const std::size_t p : ports) out.push_back(name(p) + vlan_ranges::to_text(d.ports[p].l2.allowed));
  // Keeps the two tables below to VLANs 1 to 1001, so the reserved 1002-1005 and everything above
  // them never appear there.
  auto known = [&](uint16_t v) { return v <= 1001 && d.l2->vlans.contains(v); };
  out.emplace_back();
  out.push_back("Port        Vlans allowed and active in management domain");
  // Cuts the allowed list down to existing VLANs: with 10, 20 and 30 allowed and only 1, 10 and 20
  // in the database, the row shows 10 and 20.
  for (const std::size_t p : ports) {
    std::vector<uint16_t> ids;
    for (const auto& [v, record] : d.l2->vlans)
      if (known(v) && vlan_ranges::contains(d.ports[p].l2.allowed, v)) ids.push_back(v);
    out.push_back(name(p) + vlan_ranges::to_text(vlan_ranges::from_ids(ids)));
  }
  out.emplace_back();
  out.push_back("Port        Vlans in spanning tree forwarding state and not pruned");
  // Asks the live state rather than the configured list: a VLAN must be carried by the port and
  // also be forwarding there in spanning tree, so a blocked VLAN drops out of this table while
  // staying in the one above.
  for (const std::size_t p : ports) {
    std::vector<uint16_t> ids;
    for (const auto& [v, record] : d.l2->vlans)
      if (known(v) && port_carries_vlan(world, ctx.key, p, v) && stp_port_forwarding(world, ctx.key, p, v))
        ids.push_back(v);
    out.push_back(name(p) + vlan_ranges::to_text(vlan_ranges::from_ids(ids)));
  }
  return out;
}

std::vector<std::string> show_interfaces_switchport(const CommandContext& ctx) {
  const Device& d = ctx.device();
  const IfName name = ctx.args.if_arg();
  // A subinterface has no switchport settings of its own, so its name is turned into "no port"
  // before any lookup and ends in the refusal below.
  const auto port = name.sub ? std::nullopt : d.find_port(name);
  // The device test also guards the vlan_label calls further down, which read d.l2 unchecked.
  if (!d.l2 || !port || name.kind == IfKind::Vlan || name.kind == IfKind::PortChannel)
    return {std::string(kSwInvalid)};
  const Port& p = d.ports[*port];
  const L2Port& l2 = p.l2;
  const bool trunk = port_is_trunk(ctx.world, ctx.key, *port);
  // Indexed by the numeric value of SwitchportMode, so the texts must stay in the enum's order. A
  // new mode needs a new entry here, since the lookup does not check its bounds.
  static constexpr std::array<std::string_view, 4> kAdmin{"dynamic auto", "dynamic desirable", "static access",
                                                          "trunk"};
  // A link that is down wins over everything else; "trunk" or "static access" is reported only for
  // a live port.
  const std::string oper = !ctx.world.port_link_up(ctx.key, *port) ? "down" : trunk ? "trunk" : "static access";
  // A port in access mode counts as not negotiating even when nonegotiate was never set.
  const bool negotiation_off = l2.nonegotiate || l2.mode == SwitchportMode::Access;
  // A list that holds every VLAN is shown as the word ALL instead of as a range.
  std::string allowed = vlan_ranges::is_all(l2.allowed) ? "ALL" : vlan_ranges::to_text(l2.allowed);
  return {
      "Name: " + p.name.short_text(),
      std::string("Switchport: ") + (l2.routed ? "Disabled" : "Enabled"),
      "Administrative Mode: " + std::string(kAdmin[static_cast<std::size_t>(l2.mode)]),
      "Operational Mode: " + oper,
      "Administrative Trunking Encapsulation: dot1q",
      std::string("Operational Trunking Encapsulation: ") + (trunk ? "dot1q" : "native"),
      std::string("Negotiation of Trunking: ") + (negotiation_off ? "Off" : "On"),
      "Access Mode VLAN: " + vlan_label(d, l2.access_vlan),
      "Trunking Native Mode VLAN: " + vlan_label(d, l2.native_vlan),
      "Administrative Native VLAN tagging: enabled",
      l2.voice_vlan ? "Voice VLAN: " + vlan_label(d, *l2.voice_vlan) : std::string("Voice VLAN: none"),
      "Trunking VLANs Enabled: " + allowed,
      "Pruning VLANs Enabled: 2-1001",
      "Protected: false",
  };
}

// The status table's duplex and speed columns of a port.
std::string status_duplex(const CommandContext& ctx, std::size_t index, bool connected) {
  // "auto" stands only while nothing is settled: a port with a fixed duplex shows it even when
  // unplugged, and an automatic one shows its result, such as "a-full", once connected.
  if (ctx.device().ports[index].duplex == Duplex::Auto && !connected) return "auto";
  const PortDuplex pd = port_duplex(ctx.world, ctx.key, index);
  return std::string(pd.automatic ? "a-" : "") + (pd.full ? "full" : "half");
}

std::string status_speed(const CommandContext& ctx, std::size_t index, bool connected) {
  const Port& p = ctx.device().ports[index];
  // A configured speed is printed bare, as "100", whatever the link does. Without one the result
  // depends on the link, and the prefix "a-" marks it as negotiated.
  if (p.speed) return std::to_string(*p.speed);
  if (!connected) return "auto";
  const uint32_t kbps = port_speed_kbps(ctx.world, ctx.key, index);
  // The steps are lower bounds in kbit/s: 100,000 gives "a-100", 1,000,000 or more gives "a-1000",
  // and anything below 100,000 gives "a-10".
  return kbps >= 1'000'000 ? "a-1000" : kbps >= 100'000 ? "a-100" : "a-10";
}

// A description is cut after whole characters, never inside one.
std::string status_columns(const std::string& name, const std::string& description, const std::string& status,
                           const std::string& vlan, const std::string& duplex, const std::string& speed,
                           const std::string& type) {
  // The widths repeat the heading in show_interfaces_status: 10, 19, 13 and 11 columns, then two
  // right-aligned fields of 6 with a blank after each, which puts the type at offset 67. The
  // description stops at 18 so that a blank remains before the status.
  std::string row = pad_right(name, 10) + pad_right(utf8_prefix(description, 18), 19) + pad_right(status, 13) +
                    pad_right(vlan, 11) + pad_left(duplex, 6) + " " + pad_left(speed, 6) + " " + type;
  while (!row.empty() && row.back() == ' ') row.pop_back();
  // Trailing blanks are gone by now, which matters for a port-channel, whose type is empty.
  return row;
}

std::string status_row(const CommandContext& ctx, std::size_t index) {
  const World& world = ctx.world;
  const Port& p = ctx.device().ports[index];
  // Error-disabled is tested before the administrative state, and the link is looked at only for a
  // port that is administratively up.
  std::string status = "disabled";
  if (p.l2.err_disabled) {
    status = "err-disabled";
  } else if (p.admin_up) {
    status = world.port_link_up(ctx.key, index) ? "connected" : "notconnect";
  }
  const bool connected = status == "connected";
  // Routed comes first because such a port has no VLAN to show, then trunk; the access VLAN number
  // is what remains.
  const std::string vlan = p.l2.routed                          ? std::string("routed")
                           : port_is_trunk(world, ctx.key, index) ? std::string("trunk")
                                                                  : std::to_string(p.l2.access_vlan);
  // The type follows from the medium and the interface kind alone, so it is the same whether or
  // not a link is up.
  std::string type;
  if (p.medium == Medium::Fibre) {
    type = p.name.kind == IfKind::FastEthernet ? "100BaseFX" : "1000BaseSX SFP";
  } else {
    type = p.name.kind == IfKind::GigabitEthernet ? "10/100/1000BaseTX" : "10/100BaseTX";
  }
  return status_columns(p.name.short_text(), p.description, status, vlan, status_duplex(ctx, index, connected),
                        status_speed(ctx, index, connected), type);
}

// A port-channel's row: connected while a member is bundled, running as
// its representative member does; it has no media type of its own.
std::string channel_status_row(const CommandContext& ctx, uint16_t group, const PortChannel& channel) {
  // The list of bundled members decides the whole row. When it is empty there is no
  // representative, and front() is not reached.
  const std::vector<std::size_t> bundled = channel_aggregated_members(ctx.world, ctx.key, group);
  const std::optional<std::size_t> rep =
      bundled.empty() ? std::nullopt
                      : std::optional<std::size_t>(channel_representative_port(ctx.world, ctx.key, bundled.front()));
  // With a bundle up, the representative's live state decides whether this reads "trunk". With
  // none, only a configured trunk mode does, so an idle channel in a dynamic mode shows its access
  // VLAN.
  std::string vlan = std::to_string(channel.l2.access_vlan);
  if (channel.l2.routed) {
    vlan = "routed";
  } else if (rep ? port_is_trunk(ctx.world, ctx.key, *rep) : channel.l2.mode == SwitchportMode::Trunk) {
    vlan = "trunk";
  }
  // A representative exists only while members are bundled, so its duplex and speed are asked for
  // as those of a connected port.
  return status_columns("Po" + std::to_string(group), channel.description, rep ? "connected" : "notconnect", vlan,
                        rep ? status_duplex(ctx, *rep, true) : "auto", rep ? status_speed(ctx, *rep, true) : "auto",
                        "");
}

std::vector<std::string> show_interfaces_status(const CommandContext& ctx) {
  const Device& d = ctx.device();
  if (!d.l2) return {std::string(kSwInvalid)};
  std::vector<std::string> out{"Port      Name               Status       Vlan       Duplex  Speed Type"};
  // Bundled members keep their own rows here, unlike in the trunk tables; the port-channels follow
  // after all the ports.
  for (std::size_t p = 0; p < d.ports.size(); ++p) {
    if (is_ethernet(d.ports[p].medium)) out.push_back(status_row(ctx, p));
  }
  for (const auto& [group, channel] : d.l2->channels) out.push_back(channel_status_row(ctx, group, channel));
  return out;
}

}  // namespace

std::optional<std::string> exec_show_interfaces_trunk(CommandContext& ctx) {
  // The lines are complete before the first is printed, as the argument is evaluated before
  // append_lines starts.
  return append_lines(ctx, show_interfaces_trunk(ctx));
}

std::optional<std::string> exec_show_interfaces_switchport(CommandContext& ctx) {
  return append_lines(ctx, show_interfaces_switchport(ctx));
}

std::optional<std::string> exec_show_interfaces_status(CommandContext& ctx) {
  return append_lines(ctx, show_interfaces_status(ctx));
}

}  // namespace qmx
