/*
 * Edits the NAT part of a device's IP stack and prints its translations and statistics. Interface
 * commands set roles, while the global commands maintain pools, dynamic rules and static entries.
 * Each global command first erases the matching item and then, unless it is the "no" form, appends
 * the new one, so repeating a command makes no duplicate. Rules refer to pools and access lists by
 * name, so either may be missing when a rule is read. Both listings take their rows from
 * nat_translation_rows, and the exec commands print the finished lines.
 */
#include "shell/ios/security/nat_commands.h"

#include <algorithm>
#include <set>

#include "shell/ios/command_context.h"
#include "sim/ipv4/nat.h"
#include "sim/kernel/world.h"

namespace qmx {
namespace {

// An interface has a single role, so setting one replaces the other. Interfaces that do not
// resolve are skipped and the rest are still changed.
void set_role(CommandContext& ctx, NatRole role) {
  for (const IfName& name : cli_mode_interfaces(ctx.session.mode)) {
    const auto index = resolve_l3_interface(ctx, name);
    if (!index) continue;
    ctx.ip_stack_mut().ifaces[*index].nat = ctx.no ? NatRole::None : role;
  }
}

// Null when the device has no IP stack; the configuration commands then do nothing and print no
// error. The pointer leads to the live configuration.
NatConfig* nat_of(CommandContext& ctx) {
  auto& l3 = ctx.device_mut().l3;
  return l3 ? &l3->nat : nullptr;
}

std::string padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string proto_text(NatProto p) {
  switch (p) {
    case NatProto::Icmp:
      return "icmp";
    case NatProto::Tcp:
      return "tcp";
    case NatProto::Udp:
      return "udp";
    default:
      return "---";
  }
}

std::string address_text(NatProto p, Ipv4Addr a, uint16_t port) {
  if (p == NatProto::None) return a.to_text();
  return a.to_text() + ":" + std::to_string(port);
}

}  // namespace

std::optional<std::string> if_ip_nat_inside(CommandContext& ctx) {
  set_role(ctx, NatRole::Inside);
  return std::nullopt;
}

std::optional<std::string> if_ip_nat_outside(CommandContext& ctx) {
  set_role(ctx, NatRole::Outside);
  return std::nullopt;
}

std::optional<std::string> cfg_ip_nat_pool(CommandContext& ctx) {
  NatConfig* nat = nat_of(ctx);
  if (!nat) return std::nullopt;
  const std::string name = ctx.args.word_arg(0);
  // A pool is identified by its name, so a new definition replaces the old one and "no" needs no
  // matching addresses. Rules that name the pool are left alone.
  std::erase_if(nat->pools, [&](const NatPool& p) { return p.name == name; });
  if (!ctx.no) nat->pools.push_back(NatPool{name, ctx.args.ip_arg(0), ctx.args.ip_arg(1), ctx.args.ip_arg(2)});
  return std::nullopt;
}

std::optional<std::string> cfg_ip_nat_source_list(CommandContext& ctx) {
  NatConfig* nat = nat_of(ctx);
  if (!nat) return std::nullopt;
  const std::string acl = ctx.args.word_arg(0);
  // There is at most one rule per access list, whatever its target. Entering a rule again moves it
  // to the end: with rules for lists 1 and 2, repeating the one for 1 gives the order 2, 1, which
  // also changes the Ids in the statistics.
  std::erase_if(nat->rules, [&](const NatRule& r) { return r.acl == acl; });
  if (ctx.no) return std::nullopt;
  NatRule rule;
  rule.acl = acl;
  rule.overload = ctx.args.has_keyword("overload");
  if (ctx.args.has_keyword("interface")) {
    rule.target = nat_target::Interface{ctx.args.if_arg()};
  } else {
    // In the pool form word 0 is the access list and word 1 the pool.
    rule.target = nat_target::Pool{ctx.args.word_arg(1)};
  }
  nat->rules.push_back(std::move(rule));
  return std::nullopt;
}

std::optional<std::string> cfg_ip_nat_source_static(CommandContext& ctx) {
  NatConfig* nat = nat_of(ctx);
  if (!nat) return std::nullopt;
  const std::pair pair{ctx.args.ip_arg(0), ctx.args.ip_arg(1)};
  // Both addresses form the identity, so "no" removes only an exact pair.
  std::erase(nat->statics, pair);
  if (!ctx.no) nat->statics.push_back(pair);
  return std::nullopt;
}

std::optional<std::string> cfg_ip_nat_source_static_port(CommandContext& ctx) {
  NatConfig* nat = nat_of(ctx);
  if (!nat) return std::nullopt;
  const NatProto proto = ctx.args.has_keyword("tcp") ? NatProto::Tcp : NatProto::Udp;
  // Protocol, addresses and ports all take part in the comparison, so one address can carry
  // entries for several ports. The first number belongs to the first address and the second to the
  // second.
  const StaticPort entry{proto,
                         {ctx.args.ip_arg(0), static_cast<uint16_t>(ctx.args.num_arg(0))},
                         {ctx.args.ip_arg(1), static_cast<uint16_t>(ctx.args.num_arg(1))}};
  std::erase(nat->static_ports, entry);
  if (!ctx.no) nat->static_ports.push_back(entry);
  return std::nullopt;
}

std::vector<std::string> show_ip_nat_translations(const World& world, DeviceKey dev) {
  std::vector<std::string> out;
  // The heading is added before any row, so a device without translations still shows it.
  out.push_back(padded("Pro", 5) + padded("Inside global", 22) + padded("Inside local", 22) +
                padded("Outside local", 22) + "Outside global");
  for (const NatTranslation& t : nat_translation_rows(world, dev)) {
    // An address-only entry serves every outside host, whichever one its
    // first packet went to.
    const bool any_outside = t.configured || t.proto == NatProto::None || t.outside == Ipv4Addr{};
    // A configured port entry therefore shows its inside ports but "---" outside. The same text
    // fills both outside columns.
    const std::string outside = any_outside ? "---" : address_text(t.proto, t.outside, t.outside_port);
    out.push_back(padded(proto_text(t.proto), 5) + padded(address_text(t.proto, t.inside_global, t.inside_global_port), 22) +
                  padded(address_text(t.proto, t.inside_local, t.inside_local_port), 22) + padded(outside, 22) +
                  outside);
  }
  return out;
}

std::vector<std::string> show_ip_nat_statistics(const World& world, DeviceKey dev) {
  std::vector<std::string> out;
  const Device& d = world.device(dev);
  if (!d.l3) return out;
  const IpStack& ip = *d.l3;
  // All counts come from this one set of rows, so they agree with each other. With 5 rows of which
  // 2 are configured, the line reads 2 static and 3 dynamic; the extended count overlaps both, as
  // it goes by protocol.
  const std::vector<NatTranslation> rows = nat_translation_rows(world, dev);
  const std::size_t total = rows.size();
  const std::size_t statics = static_cast<std::size_t>(
      std::count_if(rows.begin(), rows.end(), [](const NatTranslation& t) { return t.configured; }));
  const std::size_t extended = static_cast<std::size_t>(
      std::count_if(rows.begin(), rows.end(), [](const NatTranslation& t) { return t.proto != NatProto::None; }));
  const std::size_t dynamic = total - statics;
  out.push_back("Total active translations: " + std::to_string(total) + " (" + std::to_string(statics) + " static, " +
                std::to_string(dynamic) + " dynamic; " + std::to_string(extended) + " extended)");
  out.push_back("Peak translations: " + std::to_string(total));
  out.push_back("Outside interfaces:");
  for (const L3If& i : ip.ifaces)
    if (i.nat == NatRole::Outside) out.push_back("  " + i.name.to_text());
  out.push_back("Inside interfaces: ");
  for (const L3If& i : ip.ifaces)
    if (i.nat == NatRole::Inside) out.push_back("  " + i.name.to_text());
  out.push_back("Hits: " + std::to_string(ip.nat.hit_count) + "  Misses: " + std::to_string(ip.nat.miss_count));
  out.push_back("CEF Translated packets: " + std::to_string(ip.nat.hit_count) + ", CEF Punted packets: 0");
  out.push_back("Expired translations: 0");
  out.push_back("Dynamic mappings:");
  // Without rules the listing ends at the "Dynamic mappings:" heading.
  if (ip.nat.rules.empty()) return out;
  // A set counts each inside global address once: three dynamic rows sharing one address by
  // different ports count as 1.
  std::set<uint32_t> globals;
  for (const NatTranslation& t : rows)
    if (!t.configured) globals.insert(t.inside_global.value);
  const uint64_t allocated = globals.size();
  out.push_back("-- Inside Source");
  // Ids are positions in the rule list starting at 1, not stored values, so they shift when an
  // earlier rule goes.
  std::size_t n = 0;
  for (const NatRule& rule : ip.nat.rules) {
    ++n;
    const std::string head = "[Id: " + std::to_string(n) + "] access-list " + rule.acl + " ";
    const std::string refcount = " refcount " + std::to_string(dynamic);
    if (const auto* target = std::get_if<nat_target::Interface>(&rule.target)) {
      out.push_back(head + "interface " + target->iface.to_text() + refcount);
      continue;
    }
    // The interface target was handled above, so this get expects a pool; it would throw for any
    // other kind of target.
    const std::string& pool_name = std::get<nat_target::Pool>(rule.target).name;
    out.push_back(head + "pool " + pool_name + refcount);
    const auto pool = std::find_if(ip.nat.pools.begin(), ip.nat.pools.end(),
                                   [&](const NatPool& p) { return p.name == pool_name; });
    // A rule may name a pool that is not defined; its own line is still shown, without the pool
    // details.
    if (pool == ip.nat.pools.end()) continue;
    // 64 bits: 0.0.0.0 to 255.255.255.255 holds 2^32 addresses. A pool
    // whose end lies below its start counts as one address.
    const uint64_t size = std::max<uint64_t>(nat_pool_size(*pool), 1);
    out.push_back(" pool " + pool_name + ": netmask " + pool->mask.to_text());
    out.push_back("        start " + pool->start.to_text() + " end " + pool->end.to_text());
    // The percentage is rounded down, and multiplying first keeps it from falling to 0: 3 of 8
    // gives 300 / 8 = 37. The minimum size of 1 prevents a division by zero.
    out.push_back("        type generic, total addresses " + std::to_string(size) + ", allocated " +
                  std::to_string(allocated) + " (" + std::to_string(allocated * 100 / size) + "%), misses 0");
  }
  return out;
}

std::optional<std::string> exec_show_ip_nat_translations(CommandContext& ctx) {
  for (std::string& line : show_ip_nat_translations(ctx.world, ctx.key)) ctx.print(std::move(line));
  return std::nullopt;
}

std::optional<std::string> exec_show_ip_nat_statistics(CommandContext& ctx) {
  for (std::string& line : show_ip_nat_statistics(ctx.world, ctx.key)) ctx.print(std::move(line));
  return std::nullopt;
}

}  // namespace qmx
