#include "shell/ios/show/show_standby.h"

#include <cstdio>

#include "shell/ios/command_context.h"
#include "shell/ios/grammar/args.h"
#include "sim/kernel/world.h"
#include "sim/routing/hsrp/hsrp_engine.h"

namespace qmx {

namespace {

// Seconds left until `until`, with milliseconds: "7.120".
std::string remaining(uint64_t now, uint64_t until) {
  const uint64_t us = until > now ? until - now : 0;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%llu.%03llu", static_cast<unsigned long long>(us / 1'000'000),
                static_cast<unsigned long long>(us / 1000 % 1000));
  return buf;
}

std::string elapsed(uint64_t now, uint64_t since) {
  const uint64_t s = now > since ? (now - since) / 1'000'000 : 0;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02llu:%02llu:%02llu", static_cast<unsigned long long>(s / 3600),
                static_cast<unsigned long long>(s / 60 % 60), static_cast<unsigned long long>(s % 60));
  return buf;
}

std::optional<Ipv4Addr> vip_of(const HsrpGroup& g) { return g.ip ? g.ip : g.learned_ip; }

std::string peer_text(uint64_t now, const std::optional<HsrpPeer>& p) {
  if (!p) return "unknown";
  return p->addr.to_text() + ", priority " + std::to_string(p->priority) + " (expires in " +
         remaining(now, p->heard_at + uint64_t{p->hold} * 1'000'000) + " sec)";
}

void detail(const World& world, const HsrpStatusRow& row, std::vector<std::string>& out) {
  const HsrpGroup& g = row.group;
  const uint64_t now = world.clock;
  const bool v2 = row.version == 2;
  out.push_back(row.iface_name.to_text() + " - Group " + std::to_string(g.group) + (v2 ? " (version 2)" : ""));
  out.push_back("  State is " + std::string(hsrp_state_word(g.state)));
  if (g.state_changes > 0)
    out.push_back("    " + std::to_string(g.state_changes) + " state change" + (g.state_changes == 1 ? "" : "s") +
                  ", last state change " + elapsed(now, g.state_since));
  const std::optional<Ipv4Addr> vip = vip_of(g);
  out.push_back(vip ? "  Virtual IP address is " + vip->to_text() : "  Virtual IP address is not configured");
  const std::string mac = format_mac(hsrp_group_virtual_mac(row.version, g.group));
  out.push_back("  Active virtual MAC address is " +
                (g.state == HsrpState::Active || g.active ? mac : std::string("unknown")));
  out.push_back("    Local virtual MAC address is " + mac + " (v" + std::string(v2 ? "2" : "1") + " default)");
  out.push_back("  Hello time " + std::to_string(g.hello) + " sec, hold time " + std::to_string(g.hold) + " sec");
  const bool running = g.state == HsrpState::Speak || g.state == HsrpState::Standby || g.state == HsrpState::Active;
  if (running && g.last_hello)
    out.push_back("    Next hello sent in " +
                  remaining(now, *g.last_hello + uint64_t{hsrp_hello_time(g)} * 1'000'000) + " secs");
  out.push_back(std::string("  Preemption ") + (g.preempt ? "enabled" : "disabled"));
  out.push_back("  Active router is " + (g.state == HsrpState::Active ? std::string("local") : peer_text(now, g.active)));
  out.push_back("  Standby router is " +
                (g.state == HsrpState::Standby ? std::string("local") : peer_text(now, g.standby)));
  out.push_back("  Priority " + std::to_string(row.priority) + " (configured " + std::to_string(g.priority) + ")");
  for (const HsrpTrackStatus& t : row.tracks)
    out.push_back("    Track interface " + t.iface.to_text() + " state " + (t.up ? "Up" : "Down") + " decrement " +
                  std::to_string(t.decrement));
  out.push_back("  Group name is \"hsrp-" + row.iface_name.short_text() + "-" + std::to_string(g.group) +
                "\" (default)");
}

void pad_to(std::string& line, std::string_view text, std::size_t width) {
  line += text;
  if (text.size() < width) line.append(width - text.size(), ' ');
  line += ' ';
}

}  // namespace

std::string hsrp_brief_row(std::string_view iface, std::string_view group, std::string_view priority,
                           std::string_view preempt, std::string_view state, std::string_view active,
                           std::string_view standby, std::string_view vip) {
  std::string line;
  pad_to(line, iface, 11);
  pad_to(line, group, 4);
  pad_to(line, priority, 3);
  pad_to(line, preempt, 1);
  pad_to(line, state, 7);
  pad_to(line, active, 15);
  pad_to(line, standby, 15);
  line += vip;
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

std::string hsrp_role_word(bool local, const std::optional<Ipv4Addr>& holder) {
  if (local) return "local";
  return holder ? holder->to_text() : "unknown";
}

std::vector<std::string> show_standby(const World& world, DeviceKey dev, const std::optional<IfName>& only) {
  std::vector<std::string> out;
  for (const HsrpStatusRow& row : hsrp_status_rows(world, dev))
    if (!only || row.iface_name == *only) detail(world, row, out);
  return out;
}

std::vector<std::string> show_standby_brief(const World& world, DeviceKey dev) {
  std::vector<std::string> out{std::string(21, ' ') + "P indicates configured to preempt.", std::string(21, ' ') + "|",
                               hsrp_brief_row("Interface", "Grp", "Pri", "P", "State", "Active", "Standby",
                                              "Virtual IP")};
  for (const HsrpStatusRow& row : hsrp_status_rows(world, dev)) {
    const HsrpGroup& g = row.group;
    auto addr = [](const std::optional<HsrpPeer>& p) {
      return p ? std::optional<Ipv4Addr>(p->addr) : std::nullopt;
    };
    const std::optional<Ipv4Addr> vip = vip_of(g);
    out.push_back(hsrp_brief_row(row.iface_name.short_text(), std::to_string(g.group), std::to_string(row.priority),
                                 g.preempt ? "P" : "", hsrp_state_word(g.state),
                                 hsrp_role_word(g.state == HsrpState::Active, addr(g.active)),
                                 hsrp_role_word(g.state == HsrpState::Standby, addr(g.standby)),
                                 vip ? vip->to_text() : "unknown"));
  }
  return out;
}

HandlerResult exec_show_standby(CommandContext& ctx) {
  for (std::string& l : show_standby(ctx.world, ctx.key, std::nullopt)) ctx.print(std::move(l));
  return std::nullopt;
}

HandlerResult exec_show_standby_brief(CommandContext& ctx) {
  for (std::string& l : show_standby_brief(ctx.world, ctx.key)) ctx.print(std::move(l));
  return std::nullopt;
}

HandlerResult exec_show_standby_interface(CommandContext& ctx) {
  for (std::string& l : show_standby(ctx.world, ctx.key, ctx.args.if_arg())) ctx.print(std::move(l));
  return std::nullopt;
}

}  // namespace qmx
