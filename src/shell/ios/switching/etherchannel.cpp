// EtherChannel commands: channel-group membership and modes, the protocol
// check, the load-balancing method, and the three shows. Which members are
// really bundled is the engine's judgement, asked afresh by every show.
#include "base/text.h"
#include "shell/ios/command_context.h"
#include "shell/ios/config/config_commands.h"
#include "shell/ios/switching/switching_commands.h"
#include "shell/ios/switching/switching_common.h"
#include "sim/kernel/world.h"
#include "sim/l2/etherchannel.h"

namespace qmx {
namespace {

// 0 none (On), 1 LACP, 2 PAgP: the classes that may share a group.
uint8_t mode_class(ChannelMode m) {
  switch (m) {
    case ChannelMode::On:
      return 0;
    case ChannelMode::Active:
    case ChannelMode::Passive:
      return 1;
    case ChannelMode::Desirable:
    case ChannelMode::Auto:
      return 2;
  }
  return 0;
}

constexpr std::array<std::string_view, 3> kClassNames{"-", "LACP", "PAgP"};
constexpr std::array<std::string_view, 5> kEcStateNames{"On", "Active", "Passive", "Desirable", "Automatic"};
constexpr std::array<std::string_view, 6> kLoadBalanceKeywords{"src-mac", "dst-mac", "src-dst-mac",
                                                                "src-ip",  "dst-ip",  "src-dst-ip"};

std::string rejection(uint16_t group, const Port& port) {
  return "Command rejected (Port-channel" + std::to_string(group) + ", " + port.name.short_text() +
         "): Invalid etherchnl mode";
}

// The ports the interface mode names, each once per name; VLAN interfaces
// and loopbacks are passed over.
std::vector<std::size_t> named_ports(const CommandContext& ctx) {
  std::vector<std::size_t> out;
  for (const IfName& name : cli_mode_interfaces(ctx.session.mode)) {
    if (const auto p = ctx.find_port(name)) out.push_back(*p);
  }
  return out;
}

std::optional<std::string> append_lines(CommandContext& ctx, std::vector<std::string> lines) {
  for (std::string& l : lines) ctx.print(std::move(l));
  return std::nullopt;
}

std::string protocol_column(const World& world, DeviceKey dev, uint16_t group) {
  return std::string(kClassNames[std::min<std::size_t>(channel_group_class(world, dev, group), 2)]);
}

}  // namespace

std::optional<std::string> if_channel_group(CommandContext& ctx) {
  for (const IfName& name : cli_mode_interfaces(ctx.session.mode)) {
    if (name.kind == IfKind::PortChannel || name.sub) return std::string(kSwInvalid);
  }
  const std::vector<std::size_t> ports = named_ports(ctx);
  if (ctx.no) {
    for (const std::size_t p : ports) ctx.device_mut().ports[p].l2.channel.reset();
    switching_config_applied(ctx);
    return std::nullopt;
  }
  if (ctx.args.num_args().empty()) return std::string(kSwIncomplete);
  const auto group = static_cast<uint16_t>(ctx.args.num_arg(0));
  ChannelMode mode = ChannelMode::On;
  if (ctx.args.has_keyword("active")) mode = ChannelMode::Active;
  if (ctx.args.has_keyword("passive")) mode = ChannelMode::Passive;
  if (ctx.args.has_keyword("desirable")) mode = ChannelMode::Desirable;
  if (ctx.args.has_keyword("auto")) mode = ChannelMode::Auto;

  const Device& d = ctx.device();
  for (const std::size_t p : ports) {
    if (d.ports[p].l2.routed) return "% Layer 3 EtherChannel is not supported yet.";
    for (std::size_t other = 0; other < d.ports.size(); ++other) {
      if (other == p) continue;
      const auto& ch = d.ports[other].l2.channel;
      if (ch && ch->id == group && mode_class(ch->mode) != mode_class(mode)) return rejection(group, d.ports[p]);
    }
  }
  for (const std::size_t p : ports) {
    if (ensure_port_channel(ctx, group, p) && !ctx.session.replaying)
      ctx.print("Creating a port-channel interface Port-channel " + std::to_string(group));
    ctx.device_mut().ports[p].l2.channel = ChannelGroup{group, mode};
  }
  switching_config_applied(ctx);
  return std::nullopt;
}

std::optional<std::string> if_channel_protocol(CommandContext& ctx) {
  if (ctx.no) return std::nullopt;
  const uint8_t wanted = ctx.args.has_keyword("lacp") ? 1 : 2;
  const Device& d = ctx.device();
  for (const std::size_t p : named_ports(ctx)) {
    const auto& ch = d.ports[p].l2.channel;
    if (!ch) continue;
    const uint8_t cls = mode_class(ch->mode);
    if (cls != 0 && cls != wanted) return rejection(ch->id, d.ports[p]);
  }
  return std::nullopt;
}

std::optional<std::string> cfg_port_channel_load_balance(CommandContext& ctx) {
  LoadBalance method = LoadBalance::SrcDstMac;
  if (!ctx.no) {
    const auto parsed = parse_load_balance(ctx.args.word_arg(0));
    if (!parsed) return std::string(kSwInvalid);
    method = *parsed;
  }
  ctx.device_mut().l2->load_balance = method;
  switching_config_applied(ctx);
  return std::nullopt;
}

std::vector<std::string> show_etherchannel_summary(const CommandContext& ctx) {
  std::vector<std::string> out{
      "Flags:  D - down        P - bundled in port-channel",
      "        I - stand-alone s - suspended",
      "        H - Hot-standby (LACP only)",
      "        R - Layer3      S - Layer2",
      "        U - in use      f - failed to allocate aggregator",
      "",
      "        M - not in use, minimum links not met",
      "        u - unsuitable for bundling",
      "        w - waiting to be aggregated",
      "        d - default port",
      "",
      "",
  };
  const Device& d = ctx.device();
  std::size_t groups = 0;
  std::size_t aggregators = 0;
  if (d.l2) {
    groups = d.l2->channels.size();
    for (const auto& [n, ch] : d.l2->channels)
      if (channel_group_in_use(ctx.world, ctx.key, n)) ++aggregators;
  }
  out.push_back("Number of channel-groups in use: " + std::to_string(groups));
  out.push_back("Number of aggregators:           " + std::to_string(aggregators));
  out.emplace_back();
  out.push_back("Group  Port-channel  Protocol    Ports");
  out.push_back("------+-------------+-----------+" + std::string(46, '-'));
  if (!d.l2) return out;
  for (const auto& [n, ch] : d.l2->channels) {
    const bool used = channel_group_in_use(ctx.world, ctx.key, n);
    std::string row = pad_right(std::to_string(n), 7) +
                      pad_right("Po" + std::to_string(n) + (used ? "(SU)" : "(SD)"), 14) +
                      pad_left(protocol_column(ctx.world, ctx.key, n), 8) + "    ";
    std::vector<std::string> members;
    for (const std::size_t p : channel_member_ports(d.ports, n)) {
      const auto state = channel_member_state(ctx.world, ctx.key, p).value_or(ChannelMemberState::Down);
      members.push_back(d.ports[p].name.short_text() + "(" +
                        std::string(kChannelMemberFlags[static_cast<std::size_t>(state)]) + ")");
    }
    row += join(members, "  ");
    out.push_back(std::move(row));
  }
  return out;
}

std::vector<std::string> show_etherchannel_port_channel(const CommandContext& ctx) {
  std::vector<std::string> out{"                Channel-group listing:", "                ----------------------"};
  const Device& d = ctx.device();
  if (!d.l2) return out;
  for (const auto& [n, ch] : d.l2->channels) {
    const std::vector<std::size_t> members = channel_member_ports(d.ports, n);
    const std::size_t bundled = channel_aggregated_members(ctx.world, ctx.key, n).size();
    const std::string num = std::to_string(n);
    for (std::string line :
         {std::string(), "Group: " + num, std::string(10, '-'), std::string("                Port-channels in the group:"),
          std::string("                ---------------------------"), std::string(), "Port-channel: Po" + num,
          std::string(12, '-'), std::string(), "Number of ports = " + std::to_string(bundled),
          std::string("Port state          = Port-channel ") + (bundled ? "Ag-Inuse" : "Ag-Not-Inuse"),
          "Protocol            =   " + protocol_column(ctx.world, ctx.key, n), std::string(),
          std::string("Ports in the Port-channel:"), std::string(), std::string("Index   Port     EC state"),
          std::string("------+--------+------------------")})
      out.push_back(std::move(line));
    for (std::size_t i = 0; i < members.size(); ++i) {
      const Port& port = d.ports[members[i]];
      const auto state = channel_member_state(ctx.world, ctx.key, members[i]).value_or(ChannelMemberState::Down);
      std::string ec;
      switch (state) {
        case ChannelMemberState::Aggregated:
          ec = kEcStateNames[static_cast<std::size_t>(port.l2.channel->mode)];
          break;
        case ChannelMemberState::StandAlone:
          ec = "Stand-alone";
          break;
        case ChannelMemberState::Suspended:
          ec = "Suspended";
          break;
        case ChannelMemberState::Down:
          ec = "Down";
          break;
      }
      out.push_back(pad_left(std::to_string(i), 3) + "     " + pad_right(port.name.short_text(), 9) + ec);
    }
  }
  return out;
}

std::vector<std::string> show_etherchannel_load_balance(const CommandContext& ctx) {
  const Device& d = ctx.device();
  const LoadBalance method = d.l2 ? d.l2->load_balance : LoadBalance::SrcDstMac;
  std::string mac_text = "Source XOR Destination MAC address";
  std::string ip_text = mac_text;
  switch (method) {
    case LoadBalance::SrcMac:
      mac_text = ip_text = "Source MAC address";
      break;
    case LoadBalance::DstMac:
      mac_text = ip_text = "Destination MAC address";
      break;
    case LoadBalance::SrcDstMac:
      break;
    case LoadBalance::SrcIp:
      mac_text = "Source MAC address";
      ip_text = "Source IP address";
      break;
    case LoadBalance::DstIp:
      mac_text = "Destination MAC address";
      ip_text = "Destination IP address";
      break;
    case LoadBalance::SrcDstIp:
      ip_text = "Source XOR Destination IP address";
      break;
  }
  return {"EtherChannel Load-Balancing Configuration:",
          "        " + std::string(kLoadBalanceKeywords[static_cast<std::size_t>(method)]),
          "",
          "EtherChannel Load-Balancing Addresses Used Per-Protocol:",
          "Non-IP: " + mac_text,
          "  IPv4: " + ip_text,
          "  IPv6: " + mac_text};
}

std::optional<std::string> exec_show_etherchannel_summary(CommandContext& ctx) {
  return append_lines(ctx, show_etherchannel_summary(ctx));
}

std::optional<std::string> exec_show_etherchannel_port_channel(CommandContext& ctx) {
  return append_lines(ctx, show_etherchannel_port_channel(ctx));
}

std::optional<std::string> exec_show_etherchannel_load_balance(CommandContext& ctx) {
  return append_lines(ctx, show_etherchannel_load_balance(ctx));
}

}  // namespace qmx
