// Port security: the "switchport port-security" interface rows and the two
// port-security shows.
#include <algorithm>
#include <string>
#include <variant>

#include "base/text.h"
#include "pdu/addr.h"
#include "shell/ios/command_context.h"
#include "shell/ios/switching/security_commands.h"
#include "shell/ios/switching/switching_common.h"
#include "sim/kernel/world.h"
#include "sim/l2/secure_addresses.h"

namespace qmx {
namespace {

// Edits the port-security settings held on each switch port and reports them as a summary table or
// as one port's details. The single configuration handler checks all selected ports before it
// changes the first, then picks the setting from the keywords typed. The shows combine those
// settings with the addresses found through the switch fabric, so both take their current count
// from the same helper. Line-building functions only read the device, and thin exec wrappers print
// what they return.
std::string pad_left(std::string s, std::size_t width) {
  if (s.size() < width) s.insert(0, width - s.size(), ' ');
  return s;
}

// The switch has no default, so a compiler can warn when an enumerator is added. The final return
// covers a value outside the enumeration.
std::string_view violation_text(Violation v) {
  switch (v) {
    case Violation::Shutdown:
      return "Shutdown";
    case Violation::Restrict:
      return "Restrict";
    case Violation::Protect:
      return "Protect";
  }
  return "Shutdown";
}

// Tells the sticky row with an address from the one without, so that mac_arg is called there only
// when an address was typed.
bool has_mac_arg(const CommandContext& ctx) {
  return std::any_of(ctx.args.values().begin(), ctx.args.values().end(),
                     [](const Arg& a) { return std::holds_alternative<arg::Mac>(a); });
}

// Keeps the list free of duplicates and in the order of entry; repeating a command changes
// nothing.
void add_once(std::vector<MacAddr>& list, const MacAddr& mac) {
  if (std::find(list.begin(), list.end(), mac) == list.end()) list.push_back(mac);
}

}  // namespace

std::optional<std::string> if_port_security(CommandContext& ctx) {
  const auto ports = interface_mode_ports(ctx);
  if (!ports) return ports.error();
  Device& d = ctx.device_mut();
  // One routed port refuses the whole command, the no form included. As nothing has been written
  // yet, a refused range leaves all its ports as they were.
  for (const std::size_t p : *ports)
    if (d.ports[p].l2.routed) return std::string(kSwInvalid);
  // Dynamic ports are refused only when something is being set, so port security can still be
  // taken off a port that has since become dynamic.
  if (!ctx.no) {
    for (const std::size_t p : *ports) {
      const SwitchportMode mode = d.ports[p].l2.mode;
      if (mode == SwitchportMode::DynamicAuto || mode == SwitchportMode::DynamicDesirable)
        return "Command rejected: " + d.ports[p].name.to_text() + " is a dynamic port.";
    }
  }
  const bool no = ctx.no;
  for (const std::size_t p : *ports) {
    PortSecurity& sec = d.ports[p].l2.security;
    if (ctx.args.has_keyword("maximum")) {
      sec.maximum = no ? 1 : ctx.args.num_arg(0);
    } else if (ctx.args.has_keyword("violation")) {
      // Shutdown is the starting value, so it results both from the no form and from a plain form
      // that names neither restrict nor protect.
      Violation v = Violation::Shutdown;
      if (!no && ctx.args.has_keyword("restrict")) v = Violation::Restrict;
      if (!no && ctx.args.has_keyword("protect")) v = Violation::Protect;
      sec.violation = v;
    } else if (ctx.args.has_keyword("sticky")) {
      if (has_mac_arg(ctx)) {
        const MacAddr mac = ctx.args.mac_arg();
        if (no)
          std::erase(sec.sticky_macs, mac);
        else
          add_once(sec.sticky_macs, mac);
      } else {
        // Without an address the row switches sticky learning itself. Turning it off also forgets
        // the sticky addresses, while turning it on keeps those already listed.
        sec.sticky = !no;
        if (no) sec.sticky_macs.clear();
      }
    } else if (ctx.args.has_keyword("mac-address")) {
      const MacAddr mac = ctx.args.mac_arg();
      if (no)
        std::erase(sec.static_macs, mac);
      else
        add_once(sec.static_macs, mac);
    } else {
      // The bare command touches only the enabled flag, so the maximum, violation mode and address
      // lists survive the no form. Secure table entries of this port are dropped with it; other
      // ports and other kinds of entry stay.
      sec.enabled = !no;
      if (no && d.l2)
        erase_if(d.l2->mac_table,
                      [&](const auto& e) { return e.second.port == p && e.second.kind == MacKind::Secure; });
    }
  }
  // Called once, after all the ports have been updated, not once per port.
  switching_config_applied(ctx);
  return std::nullopt;
}

std::size_t secure_address_count(const Device& d, std::size_t port) {
  if (!d.l2) return 0;
  return secure_addresses(*d.l2, d.ports[port].l2.security, port).size();
}

std::vector<std::string> show_port_security(const CommandContext& ctx) {
  const Device& d = ctx.device();
  if (!d.l2) return {};
  std::vector<std::string> out{"Secure Port  MaxSecureAddr  CurrentAddr  SecurityViolation  Security Action",
                               "                (Count)       (Count)          (Count)",
                               std::string(75, '-')};
  uint64_t total = 0;
  for (std::size_t p = 0; p < d.ports.size(); ++p) {
    const PortSecurity& sec = d.ports[p].l2.security;
    if (!sec.enabled) continue;
    const std::size_t count = secure_address_count(d, p);
    // One address per port is left out of the total: counts of 3, 1 and 0 add 2, 0 and nothing.
    // The test stops an unsigned count of 0 from wrapping.
    if (count > 0) total += count - 1;
    out.push_back(pad_left(d.ports[p].name.short_text(), 11) + pad_left(std::to_string(sec.maximum), 15) +
                  pad_left(std::to_string(count), 13) + pad_left(std::to_string(sec.violations), 19) +
                  pad_left(std::string(violation_text(sec.violation)), 18));
  }
  out.push_back(std::string(75, '-'));
  out.push_back("Total Addresses in System (excluding one mac per port)     : " + std::to_string(total));
  out.emplace_back("Max Addresses limit in System (excluding one mac per port) : 8192");
  return out;
}

std::vector<std::string> show_port_security_interface(const CommandContext& ctx) {
  const Device& d = ctx.device();
  const auto port = d.find_port(ctx.args.if_arg());
  if (!port) return {std::string(kSwInvalid)};
  if (!d.l2) return {};
  const PortSecurity& sec = d.ports[*port].l2.security;
  // Secure-down covers both a port without security and one whose link is down. Err-disabled is
  // tested before the link, so it takes precedence, and Secure-up needs both the port's own link
  // flag and the world's view of the link.
  std::string status = "Secure-down";
  if (sec.enabled && d.ports[*port].l2.err_disabled)
    status = "Secure-shutdown";
  else if (sec.enabled && d.ports[*port].link && ctx.world.port_link_up(ctx.key, *port))
    status = "Secure-up";
  std::string last = "0000.0000.0000:0";
  if (sec.last_source)
    last = format_mac(sec.last_source->first) + ":" + std::to_string(sec.last_source->second);
  // The total need not equal configured plus sticky: it also counts learned addresses, and an
  // address in several lists counts once. The ageing rows are fixed text.
  return {
      std::string("Port Security              : ") + (sec.enabled ? "Enabled" : "Disabled"),
      "Port Status                : " + status,
      "Violation Mode             : " + std::string(violation_text(sec.violation)),
      "Aging Time                 : 0 mins",
      "Aging Type                 : Absolute",
      "SecureStatic Address Aging : Disabled",
      "Maximum MAC Addresses      : " + std::to_string(sec.maximum),
      "Total MAC Addresses        : " + std::to_string(secure_address_count(d, *port)),
      "Configured MAC Addresses   : " + std::to_string(sec.static_macs.size()),
      "Sticky MAC Addresses       : " + std::to_string(sec.sticky_macs.size()),
      "Last Source Address:Vlan   : " + last,
      "Security Violation Count   : " + std::to_string(sec.violations),
  };
}

std::optional<std::string> exec_show_port_security(CommandContext& ctx) {
  for (std::string& l : show_port_security(ctx)) ctx.print(std::move(l));
  return std::nullopt;
}

std::optional<std::string> exec_show_port_security_interface(CommandContext& ctx) {
  for (std::string& l : show_port_security_interface(ctx)) ctx.print(std::move(l));
  return std::nullopt;
}

}  // namespace qmx
