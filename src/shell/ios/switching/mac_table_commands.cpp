// The MAC address table: static entries, the ageing time and the table show.
#include <optional>
#include <string>
#include <vector>

#include "pdu/addr.h"
#include "shell/ios/command_context.h"
#include "shell/ios/switching/security_commands.h"
#include "shell/ios/switching/switching_common.h"
#include "sim/kernel/world.h"
#include "sim/l2/etherchannel.h"

namespace qmx {

// The no form names the entry by its address and VLAN; the interface may be
// left out, and when given need not be the one the entry points to.
std::optional<std::string> cfg_mac_address_table_static(CommandContext& ctx) {
  // An interface that is named must exist in both forms: the lookup comes before the test for no,
  // so an unknown name stops a removal too.
  const std::vector<IfName> named = ctx.args.if_args();
  std::optional<std::size_t> port;
  if (!named.empty()) {
    port = ctx.find_port(named.front());
    if (!port) return "% Invalid interface";
  }
  SwitchFabric& fabric = *ctx.device_mut().l2;
  // The key is VLAN first, then address, so one address can have an entry in each VLAN. Setting an
  // existing key replaces its entry, and erasing an absent one does nothing.
  const MacTableKey key{static_cast<uint16_t>(ctx.args.num_arg(0)), ctx.args.mac_arg()};
  if (ctx.no)
    fabric.mac_table.erase(key);
  else
    fabric.mac_table[key] = MacEntry{*port, ctx.world.clock, MacKind::Static};
  switching_config_applied(ctx);
  return std::nullopt;
}

std::optional<std::string> cfg_mac_address_table_aging(CommandContext& ctx) {
  SwitchFabric& fabric = *ctx.device_mut().l2;
  if (ctx.no) {
    fabric.aging = kDefaultMacAging;
  } else {
    const uint32_t secs = ctx.args.num_arg(0);
    // Ageing is kept in microseconds: 300 seconds becomes 300,000,000. Widening comes before the
    // multiplication because 4295 seconds would already overflow 32 bits. Zero selects the
    // never-age value instead of an immediate expiry.
    fabric.aging = secs == 0 ? kMacAgingNever : static_cast<uint64_t>(secs) * 1'000'000;
  }
  switching_config_applied(ctx);
  return std::nullopt;
}

std::vector<std::string> show_mac_address_table(const CommandContext& ctx) {
  const Device& d = ctx.device();
  if (!d.l2) return {std::string(kSwInvalid)};
  std::vector<std::string> out{"          Mac Address Table",
                               std::string(43, '-'),
                               "",
                               "Vlan    Mac Address       Type        Ports",
                               "----    -----------       --------    -----",
                               ""};
  const uint64_t now = ctx.world.clock;
  for (const auto& [key, entry] : d.l2->mac_table) {
    // Aged entries are hidden here, not removed; the show leaves the table unchanged.
    if (entry.is_aged(now, d.l2->aging)) continue;
    std::string vlan = std::to_string(key.first);
    // Right-aligns the VLAN, so 10 becomes two spaces and 10. The test keeps the unsigned
    // subtraction from wrapping on longer text.
    if (vlan.size() < 4) vlan.insert(0, 4 - vlan.size(), ' ');
    // Secure entries are also listed as STATIC, since only the Dynamic kind is singled out.
    std::string type = entry.kind == MacKind::Dynamic ? "DYNAMIC" : "STATIC";
    type.resize(12, ' ');
    out.push_back(vlan + "    " + format_mac(key.second) + "    " + type +
                  port_interface_name(ctx.world, ctx.key, entry.port));
  }
  return out;
}

std::optional<std::string> exec_show_mac_address_table(CommandContext& ctx) {
  for (std::string& l : show_mac_address_table(ctx)) ctx.print(std::move(l));
  return std::nullopt;
}

}  // namespace qmx
