/*
 * Turns DHCP command lines into changes of the device's excluded ranges, pools and interface
 * settings, and prints its leases and pools. Naming a pool puts the session in pool mode, and each
 * pool setting then finds its pool again through the name kept in that mode. The handlers serve
 * both the plain and the "no" form, so they test ctx.no before they read arguments that the "no"
 * form may lack. Interface commands work on every interface the mode selects and skip those that
 * do not resolve.
 */
#include "shell/ios/services/dhcp_commands.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "base/text.h"
#include "base/utf8.h"
#include "shell/ios/command_context.h"
#include "shell/ios/command_tables.h"
#include "shell/ios/config/config_commands.h"
#include "shell/ios/config/leave_rows.h"
#include "shell/ios/grammar/tokenize.h"
#include "sim/hooks.h"
#include "sim/kernel/world.h"
#include "sim/services/dhcp/dhcp_client.h"
#include "sim/services/dhcp/dhcp_server.h"

namespace qmx {

namespace {

constexpr std::string_view kInvalid = "% Invalid input detected at '^' marker.";
constexpr std::string_view kOption43 = "% Option 43 must be TLV f1, length 04, then the controller address";
// Counts the first address as well, so the text after it may add seven.
constexpr std::size_t kMaxAddresses = 8;

// The typed text split at Unicode white space: a pasted non-breaking space
// separates like a blank.
std::vector<std::string> split_unicode_words(std::string_view text) {
  std::vector<std::string> out;
  std::string word;
  while (!text.empty()) {
    const Decoded d = decode_or_replace(text);
    if (is_unicode_space(d.cp)) {
      if (!word.empty()) out.push_back(std::move(word));
      // The word was moved from, which leaves its content unspecified, so it is cleared before it
      // is used again.
      word.clear();
    } else {
      // The bytes are copied as typed, not as the decoded character, so malformed input stays
      // visible to the parser that gets the word.
      word.append(text.substr(0, d.len));
    }
    // Moving on by at least one byte guarantees that the loop ends even when the decoder reports a
    // length of zero.
    text.remove_prefix(std::max<std::size_t>(d.len, 1));
  }
  if (!word.empty()) out.push_back(std::move(word));
  return out;
}

// The value of one hexadecimal digit in either case, or -1 for any other character.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "01" and the MAC's bytes as 1.2-3.4-5.6 groups: 01aa.bbcc.ddee.ff.
std::string client_id(const MacAddr& mac) {
  static constexpr char kHex[] = "0123456789abcdef";
  // Exactly full at the end: two characters of prefix, twelve digits and three dots make 17. No
  // terminator is stored, hence the explicit length below.
  std::array<char, 17> text{};
  std::size_t n = 0;
  text[n++] = '0';
  text[n++] = '1';
  for (std::size_t i = 0; i < 6; ++i) {
    if (i == 1 || i == 3 || i == 5) text[n++] = '.';
    text[n++] = kHex[mac.bytes[i] >> 4];
    text[n++] = kHex[mac.bytes[i] & 0xF];
  }
  return std::string(text.data(), n);
}

}  // namespace

// The mode holds only the pool's name, so the pool is searched for on each call. The pointer leads
// into the pool vector and must not be kept across adding or removing a pool.
DhcpPool* current_dhcp_pool(CommandContext& ctx) {
  const auto* m = std::get_if<mode::DhcpPoolConfig>(&ctx.session.mode);
  if (!m) return nullptr;
  for (DhcpPool& p : ctx.device_mut().services.dhcp_pools)
    if (p.name == m->pool) return &p;
  return nullptr;
}

std::optional<std::vector<Ipv4Addr>> parse_address_list(const CommandArgs& args) {
  std::vector<Ipv4Addr> out{args.ip_arg(0)};
  for (const std::string& piece : split_unicode_words(args.line_arg())) {
    if (piece.size() > 15) return std::nullopt;
    const auto a = Ipv4Addr::parse(piece);
    if (!a) return std::nullopt;
    out.push_back(*a);
  }
  if (out.size() > kMaxAddresses) return std::nullopt;
  return out;
}

// Dots are dropped wherever they stand, so "f104.0a00.0001" and "f1040a000001" both give 10.0.0.1.
// An odd number of digits, a character that is not hexadecimal or fewer than six bytes gives none;
// bytes after the sixth are ignored.
std::optional<Ipv4Addr> parse_option43_hex(std::string_view word) {
  std::string digits;
  for (char c : word)
    if (c != '.') digits += c;
  if (digits.size() % 2 != 0) return std::nullopt;
  std::vector<uint8_t> bytes;
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    const int hi = hex_digit(digits[i]);
    const int lo = hex_digit(digits[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    bytes.push_back(static_cast<uint8_t>(hi * 16 + lo));
  }
  // The size is tested first, so the byte accesses here and below stay in range.
  if (bytes.size() < 6 || bytes[0] != 0xF1 || bytes[1] != 0x04) return std::nullopt;
  return Ipv4Addr::from_octets(bytes[2], bytes[3], bytes[4], bytes[5]);
}

// A single address is stored as a range whose two ends are equal.
std::optional<std::string> cfg_ip_dhcp_excluded(CommandContext& ctx) {
  const std::vector<Ipv4Addr> ips = ctx.args.ip_args();
  const Ipv4Addr first = ips.at(0);
  const Ipv4Addr last = ips.size() > 1 ? ips[1] : first;
  if (last < first) return "% Invalid address range";
  auto& ranges = ctx.device_mut().services.dhcp_excluded;
  const std::pair<Ipv4Addr, Ipv4Addr> range{first, last};
  std::erase(ranges, range);
  if (!ctx.no) ranges.push_back(range);
  return std::nullopt;
}

// An existing pool is entered with its settings intact; a new one is added first. The "no" form
// deletes the pool but leaves the session's mode and the leases as they are, so readers of either
// must cope with a pool name that no longer exists.
std::optional<std::string> cfg_ip_dhcp_pool(CommandContext& ctx) {
  const std::string name = ctx.args.word_arg(0);
  auto& pools = ctx.device_mut().services.dhcp_pools;
  if (ctx.no) {
    std::erase_if(pools, [&](const DhcpPool& p) { return p.name == name; });
    return std::nullopt;
  }
  if (std::none_of(pools.begin(), pools.end(), [&](const DhcpPool& p) { return p.name == name; })) {
    DhcpPool pool;
    pool.name = name;
    pools.push_back(std::move(pool));
  }
  ctx.session.mode = mode::DhcpPoolConfig{name};
  return std::nullopt;
}

namespace {

std::optional<std::string> pool_network(CommandContext& ctx) {
  std::optional<Ipv4Cidr> network;
  if (!ctx.no) {
    const auto len = mask_prefix_length(ctx.args.ip_arg(1));
    if (!len) return "% Bad mask";
    network = Ipv4Cidr::make(Ipv4Addr{ctx.args.ip_arg(0).value & prefix_mask(*len).value}, *len);
  }
  if (DhcpPool* pool = current_dhcp_pool(ctx)) pool->network = network;
  return std::nullopt;
}

// The first address and the further ones of default-router and dns-server.
std::optional<std::string> pool_addresses(CommandContext& ctx, std::optional<Ipv4Addr> DhcpPool::*first,
                                          std::vector<Ipv4Addr> DhcpPool::*more) {
  // The list stays empty for the "no" form, and the assignments below then clear both members. A
  // list that fails to parse returns before the pool is changed.
  std::vector<Ipv4Addr> list;
  if (!ctx.no) {
    auto parsed = parse_address_list(ctx.args);
    if (!parsed) return std::string(kInvalid);
    list = std::move(*parsed);
  }
  DhcpPool* pool = current_dhcp_pool(ctx);
  if (!pool) return std::nullopt;
  pool->*first = list.empty() ? std::nullopt : std::optional<Ipv4Addr>(list.front());
  // The emptiness test guards begin() + 1, which would be out of range for an empty list.
  pool->*more = list.empty() ? std::vector<Ipv4Addr>{} : std::vector<Ipv4Addr>(list.begin() + 1, list.end());
  return std::nullopt;
}

std::optional<std::string> pool_default_router(CommandContext& ctx) {
  return pool_addresses(ctx, &DhcpPool::default_router, &DhcpPool::more_routers);
}

std::optional<std::string> pool_dns_server(CommandContext& ctx) {
  return pool_addresses(ctx, &DhcpPool::dns, &DhcpPool::more_dns);
}

std::optional<std::string> pool_domain_name(CommandContext& ctx) {
  if (DhcpPool* pool = current_dhcp_pool(ctx))
    pool->domain = ctx.no ? std::nullopt : std::optional<std::string>(ctx.args.word_arg(0));
  return std::nullopt;
}

// Shares the wlc member with the hexadecimal form, so whichever was typed last wins, and clearing
// through one clears the other. The address is read only in the plain form, because the bare "no
// option 43" row brings none.
std::optional<std::string> pool_option43_ip(CommandContext& ctx) {
  if (DhcpPool* pool = current_dhcp_pool(ctx))
    pool->wlc = ctx.no ? std::nullopt : std::optional<Ipv4Addr>(ctx.args.ip_arg(0));
  return std::nullopt;
}

std::optional<std::string> pool_option43_hex(CommandContext& ctx) {
  if (ctx.no) {
    if (DhcpPool* pool = current_dhcp_pool(ctx)) pool->wlc.reset();
    return std::nullopt;
  }
  const auto wlc = parse_option43_hex(ctx.args.word_arg(0));
  DhcpPool* pool = current_dhcp_pool(ctx);
  if (!wlc || !pool) return std::string(kOption43);
  pool->wlc = wlc;
  return std::nullopt;
}

// Hours and minutes that were not typed count as zero: "lease 0 12" is stored as no days, 12 hours
// and no minutes.
std::optional<std::string> pool_lease(CommandContext& ctx) {
  DhcpPool* pool = current_dhcp_pool(ctx);
  if (!pool) return std::nullopt;
  if (ctx.no) {
    pool->lease.reset();
    return std::nullopt;
  }
  if (ctx.args.has_keyword("infinite")) {
    pool->lease = PoolLeaseInfinite{};
    return std::nullopt;
  }
  const std::vector<uint32_t> n = ctx.args.num_args();
  pool->lease = PoolLeaseTime{n.at(0), n.size() > 1 ? n[1] : 0, n.size() > 2 ? n[2] : 0};
  return std::nullopt;
}

// The handler of such a row is reached with ctx.no either set or clear.
constexpr CommandSpec row(std::string_view pattern, CommandHandler handler) {
  return CommandSpec{pattern, handler, PlatformClass::All, Negatable::Yes};
}

// A pool holds one value of each setting, so its no form clears it whatever
// was typed after the keyword.
constexpr CommandSpec no_only(std::string_view pattern, CommandHandler handler) {
  return CommandSpec{pattern, handler, PlatformClass::All, Negatable::Only};
}

constexpr CommandSpec kDhcpPoolRows[] = {
    // The mask is taken as a plain address so that a mask with holes gets
    // the pool's own "% Bad mask" rather than the caret of a failed match.
    row("network <ip> <ip>", pool_network),
    row("default-router <ip>", pool_default_router),
    row("default-router <ip> <line>", pool_default_router),
    row("dns-server <ip>", pool_dns_server),
    row("dns-server <ip> <line>", pool_dns_server),
    row("domain-name <word>", pool_domain_name),
    row("option 43 ip <ip>", pool_option43_ip),
    row("option 43 hex <word>", pool_option43_hex),
    row("lease <num:0-365>", pool_lease),
    row("lease <num:0-365> <num:0-23>", pool_lease),
    row("lease <num:0-365> <num:0-23> <num:0-59>", pool_lease),
    row("lease infinite", pool_lease),
    no_only("network", pool_network),
    no_only("default-router", pool_default_router),
    no_only("dns-server", pool_dns_server),
    no_only("domain-name", pool_domain_name),
    no_only("option 43", pool_option43_ip),
    no_only("lease", pool_lease),
};

// The shared leave rows are joined on at compile time, which the constinit table below relies on.
constexpr auto kDhcpPoolTable = with_leave_rows(kDhcpPoolRows);

}  // namespace

// constinit makes the compiler insist on constant initialization, so the table is ready before any
// dynamic initializer runs.
constinit const CommandTable DHCP_POOL_COMMANDS{kDhcpPoolTable};

// Without an address (only as a no form) every helper of the interface goes.
std::optional<std::string> if_ip_helper_address(CommandContext& ctx) {
  const std::vector<Ipv4Addr> typed = ctx.args.ip_args();
  for (const IfName& name : cli_mode_interfaces(ctx.session.mode)) {
    const auto index = resolve_l3_interface(ctx, name);
    if (!index) continue;
    auto& helpers = ctx.ip_stack_mut().ifaces[*index].helpers;
    if (typed.empty()) {
      helpers.clear();
      continue;
    }
    // Removing the address first keeps it from being listed twice; a helper typed again moves to
    // the end.
    std::erase(helpers, typed[0]);
    if (!ctx.no) helpers.push_back(typed[0]);
  }
  return std::nullopt;
}

std::optional<std::string> if_ip_address_dhcp(CommandContext& ctx) {
  bool any = false;
  for (const IfName& name : cli_mode_interfaces(ctx.session.mode)) {
    const auto index = resolve_l3_interface(ctx, name);
    if (!index) continue;
    // Called while the interface still has its DHCP flag and address, both of which are cleared
    // further down.
    if (ctx.no) dhcp_interface_leaving(ctx.world, ctx.key, *index);
    L3If& iface = ctx.ip_stack_mut().ifaces[*index];
    // A merged configuration that names DHCP for an interface already on
    // it leaves its lease alone.
    const bool kept = iface.dhcp && !ctx.no && ctx.session.access == AccessKind::Replay;
    iface.dhcp = !ctx.no;
    // Outside the kept case the old address goes, whether DHCP is being turned on or off.
    if (!kept) iface.v4.reset();
    any = true;
  }
  // A replay starts the client once its whole text is in.
  if (any && !ctx.no && ctx.session.access != AccessKind::Replay) dhcp_client_start(ctx.world, ctx.key);
  return std::nullopt;
}

// A lease refers to its pool by name, and the pool may have been deleted. Its expiration then
// shows as "--", the same as for a pool with a finite lease or none set.
std::optional<std::string> show_ip_dhcp_binding(CommandContext& ctx) {
  const Device& d = ctx.device();
  ctx.print("Bindings from all pools not associated with VRF:");
  ctx.print(pad_right("IP address", 20) + pad_right("Client-ID/", 24) + pad_right("Lease expiration", 25) + "Type");
  ctx.print(std::string(20, ' ') + "Hardware address/");
  ctx.print(std::string(20, ' ') + "User name");
  for (const Lease& l : dhcp_binding_rows(d.services.leases)) {
    const auto pool = std::find_if(d.services.dhcp_pools.begin(), d.services.dhcp_pools.end(),
                                   [&](const DhcpPool& p) { return p.name == l.pool; });
    const bool infinite =
        pool != d.services.dhcp_pools.end() && pool->lease && std::holds_alternative<PoolLeaseInfinite>(*pool->lease);
    ctx.print(pad_right(l.ip.to_text(), 20) + pad_right(client_id(l.mac), 24) +
              pad_right(infinite ? "Infinite" : "--", 25) + "Automatic");
  }
  return std::nullopt;
}

// The lease figures are worked out anew for each pool by matching the pool name in the device's
// one lease list. A pool without a network gets the short form and ends there.
std::optional<std::string> show_ip_dhcp_pool(CommandContext& ctx) {
  const Services& s = ctx.device().services;
  for (const DhcpPool& pool : s.dhcp_pools) {
    uint64_t total = 0;
    if (pool.network) {
      const uint8_t len = pool.network->effective_len();
      // Network and broadcast addresses are left out, so a /24 gives 256 - 2 = 254. The shift is
      // done in 64 bits because a /0 needs 1 << 32.
      total = len >= 31 ? 0 : (uint64_t{1} << (32 - len)) - 2;
    }
    std::size_t leased = 0;
    std::optional<uint32_t> highest;
    for (const Lease& l : s.leases) {
      if (l.pool != pool.name) continue;
      if (l.bound) ++leased;
      // Leases that are not bound raise the highest address too, although only bound ones are
      // counted as leased.
      highest = std::max(highest.value_or(0), l.ip.value);
    }
    ctx.print("");
    ctx.print("Pool " + pool.name + " :");
    ctx.print(" Utilization mark (high/low)    : 100 / 0");
    ctx.print(" Subnet size (first/next)       : 0 / 0");
    ctx.print(" Total addresses                : " + std::to_string(total));
    ctx.print(" Leased addresses               : " + std::to_string(leased));
    ctx.print(" Pending event                  : none");
    if (!pool.network) {
      ctx.print(" 0 subnet is currently in the pool :");
      continue;
    }
    const uint32_t first = pool.network->network().value + 1;
    const uint32_t last = static_cast<uint32_t>(first + total - 1);
    // One past the highest lease: with .10 and .12 leased it shows .13, not the gap at .11. A pool
    // without leases shows its first address.
    const uint32_t index = highest ? *highest + 1 : first;
    ctx.print(" 1 subnet is currently in the pool :");
    std::string heading = " ";
    heading += pad_right("Current index", 21);
    heading += pad_right("IP address range", 36);
    heading += "Leased addresses";
    ctx.print(std::move(heading));
    std::string row = " ";
    row += pad_right(Ipv4Addr{index}.to_text(), 21);
    row += pad_right(Ipv4Addr{first}.to_text(), 17);
    row += "- ";
    row += pad_right(Ipv4Addr{last}.to_text(), 17);
    row += std::to_string(leased);
    ctx.print(std::move(row));
  }
  return std::nullopt;
}

}  // namespace qmx
