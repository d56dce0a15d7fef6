// The switch-security shows: snooping settings and bindings, ARP inspection
// settings, counters and port limits, err-disabled and root-inconsistent ports.
#include <cstdio>
#include <string>

#include "pdu/addr.h"
#include "shell/ios/command_context.h"
#include "shell/ios/switching/security_commands.h"
#include "shell/ios/switching/switching_common.h"
#include "sim/kernel/world.h"
#include "sim/l2/etherchannel.h"
#include "sim/l2/snooping.h"

namespace qmx {
namespace {

// Turns switch-security state into text tables: DHCP snooping, ARP inspection, err-disabled ports
// and spanning-tree inconsistencies. Each show function reads the device through a const context
// and returns its lines, with a single refusal line when the device has no switch fabric. Exec
// wrappers at the end pass those lines to one printing helper. Columns are built by padding text
// on the right or on the left, and the widths used for a header have to agree with those of its
// rows.
std::string left(std::string s, std::size_t width) {
  if (s.size() < width) s.resize(width, ' ');
  return s;
}

// Used for number columns. Text longer than the width is kept whole and pushes the rest of the row
// to the right, as no digits are cut.
std::string right(std::string s, std::size_t width) {
  if (s.size() < width) s.insert(0, width - s.size(), ' ');
  return s;
}

// Returns a std::string so that callers can join the result to a literal with +, which two plain
// character pointers would not allow.
std::string on_off(bool on, const char* yes, const char* no) { return on ? yes : no; }

// "00:0A:41:7B:22:01".
std::string colon_mac(const MacAddr& mac) {
  std::string out;
  for (std::size_t i = 0; i < mac.bytes.size(); ++i) {
    // Room for two hexadecimal digits and the terminating zero.
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned>(mac.bytes[i]));
    // The separator goes before each byte except the first, so none trails at the end.
    if (i) out += ':';
    out += buf;
  }
  return out;
}

std::optional<std::string> print_all(CommandContext& ctx, std::vector<std::string> lines) {
  for (std::string& l : lines) ctx.print(std::move(l));
  return std::nullopt;
}

}  // namespace

std::vector<std::string> show_ip_dhcp_snooping(const CommandContext& ctx) {
  const Device& d = ctx.device();
  if (!d.l2) return {std::string(kSwInvalid)};
  const SnoopingConfig& s = d.l2->snooping;
  // A VLAN is operational only when snooping is on and the VLAN exists on the switch. With 10, 20
  // and 30 configured but only 10 and 30 present, the second list holds 10 and 30; with snooping
  // off it is empty.
  std::vector<uint16_t> operational;
  if (s.enabled) {
    for (const uint16_t v : vlan_ranges::ids(s.vlans))
      if (d.l2->vlans.contains(v)) operational.push_back(v);
  }
  std::vector<std::string> out{
      "Switch DHCP snooping is " + on_off(s.enabled, "enabled", "disabled"),
      "DHCP snooping is configured on following VLANs:",
      vlan_ranges::to_text(s.vlans),
      "DHCP snooping is operational on following VLANs:",
      vlan_ranges::to_text(vlan_ranges::from_ids(operational)),
      "Insertion of option 82 is " + on_off(s.option82, "enabled", "disabled"),
      "Option 82 on untrusted port is not allowed",
      "Verification of hwaddr field is " + on_off(s.verify_mac, "enabled", "disabled"),
      "DHCP snooping trust/rate is configured on the following Interfaces:",
      "",
      left("Interface", 27) + left("Trusted", 11) + "Rate limit (pps)",
      left(std::string(23, '-'), 27) + left(std::string(7, '-'), 11) + std::string(16, '-'),
  };
  for (const Port& port : d.ports) {
    // A port is listed when it is trusted or has a rate limit. Ports with neither are left out,
    // and a trusted port without a limit reads unlimited.
    if (!port.l2.snoop_trust && !port.l2.snoop_rate) continue;
    out.push_back(left(port.name.to_text(), 27) + left(port.l2.snoop_trust ? "yes" : "no", 11) +
                  (port.l2.snoop_rate ? std::to_string(*port.l2.snoop_rate) : "unlimited"));
  }
  return out;
}

std::vector<std::string> show_ip_dhcp_snooping_binding(const CommandContext& ctx) {
  const Device& d = ctx.device();
  if (!d.l2) return {std::string(kSwInvalid)};
  // The clock is read once, so the choice of current bindings and the lease time left are worked
  // out from the same moment.
  const uint64_t now = ctx.world.clock;
  std::vector<std::string> out{
      left("MacAddress", 20) + left("IpAddress", 17) + left("Lease(sec)", 12) + left("Type", 15) +
          left("VLAN", 6) + "Interface",
      left(std::string(18, '-'), 20) + left(std::string(15, '-'), 17) + left(std::string(10, '-'), 12) +
          left(std::string(13, '-'), 15) + left(std::string(4, '-'), 6) + std::string(20, '-'),
  };
  const auto current = snooping_bindings_current(d.l2->snoop_bindings, now);
  for (const SnoopBinding& b : current) {
    // A binding stores a port index. One beyond the port table gives an empty interface name, and
    // the binding is still listed and counted.
    const std::string port = b.port < d.ports.size() ? d.ports[b.port].name.to_text() : "";
    // Lease time is converted from microseconds to whole seconds, rounding down: 90,500,000 left
    // prints as 90.
    out.push_back(left(colon_mac(b.mac), 20) + left(b.ip.to_text(), 17) +
                  left(std::to_string((b.expires - now) / 1'000'000), 12) + left("dhcp-snooping", 15) +
                  left(std::to_string(b.vlan), 6) + port);
  }
  out.push_back("Total number of bindings: " + std::to_string(current.size()));
  return out;
}

std::vector<std::string> show_ip_arp_inspection(const CommandContext& ctx) {
  const Device& d = ctx.device();
  if (!d.l2) return {std::string(kSwInvalid)};
  const DaiConfig& dai = d.l2->dai;
  // Ascending and once each, even for a list read from a file as written.
  const std::vector<uint16_t> vlans = vlan_ranges::ids(vlan_ranges::from_ids(vlan_ranges::ids(dai.vlans)));
  std::vector<std::string> out{
      "Source Mac Validation      : " + on_off(dai.validate_src_mac, "Enabled", "Disabled"),
      "Destination Mac Validation : " + on_off(dai.validate_dst_mac, "Enabled", "Disabled"),
      "IP Address Validation      : " + on_off(dai.validate_ip, "Enabled", "Disabled"),
      "",
      " Vlan     Configuration    Operation   ACL Match          Static ACL",
      " ----     -------------    ---------   ---------          ----------",
  };
  // All configured VLANs are listed, including those that do not exist on the switch, which read
  // Inactive. The three tables walk the same list and so show the same VLANs in the same order.
  for (const uint16_t v : vlans)
    out.push_back(" " + right(std::to_string(v), 4) + "     " + left("Enabled", 17) +
                  (d.l2->vlans.contains(v) ? "Active" : "Inactive"));
  out.emplace_back("");
  out.emplace_back(" Vlan      Forwarded        Dropped     DHCP Drops      ACL Drops");
  out.emplace_back(" ----      ---------        -------     ----------      ---------");
  // Looks up without inserting, since the device is const here. A VLAN with no record yet gets a
  // default DaiStats, so it still has a row in both counter tables.
  const auto stats_of = [&](uint16_t v) {
    const auto it = d.l2->dai_stats.find(v);
    return it == d.l2->dai_stats.end() ? DaiStats{} : it->second;
  };
  for (const uint16_t v : vlans) {
    const DaiStats s = stats_of(v);
    // The ACL column is a constant 0 and is not read from the counters.
    out.push_back(" " + right(std::to_string(v), 4) + "  " + right(std::to_string(s.forwarded), 13) + "  " +
                  right(std::to_string(s.dropped), 13) + "  " + right(std::to_string(s.dhcp_drops), 13) +
                  "  " + right("0", 13));
  }
  out.emplace_back("");
  out.emplace_back(" Vlan   Source MAC Failures   Dest MAC Failures   IP Validation Failures");
  out.emplace_back(" ----   -------------------   -----------------   ----------------------");
  for (const uint16_t v : vlans) {
    const DaiStats s = stats_of(v);
    out.push_back(" " + right(std::to_string(v), 4) + "   " + right(std::to_string(s.src_mac_failures), 19) +
                  "   " + right(std::to_string(s.dst_mac_failures), 17) + "   " +
                  right(std::to_string(s.ip_failures), 22));
  }
  return out;
}

std::vector<std::string> show_ip_arp_inspection_interfaces(const CommandContext& ctx) {
  const Device& d = ctx.device();
  if (!d.l2) return {std::string(kSwInvalid)};
  std::vector<std::string> out{" Interface        Trust State     Rate (pps)    Burst Interval",
                               " ---------------  -----------     ----------    --------------"};
  for (const Port& port : d.ports) {
    // Only copper and fibre ports that are not routed get a row.
    if (port.medium != Medium::Copper && port.medium != Medium::Fibre) continue;
    if (port.l2.routed) continue;
    std::string rate = "None", burst = "N/A";
    // An explicit setting wins over trust. A limit of 30 prints 30 with burst 1, and the stored
    // no-limit value prints None even on an untrusted port. With nothing set, a trusted port has
    // no limit and an untrusted one shows the default rate.
    if (port.l2.dai_rate) {
      if (*port.l2.dai_rate != kDaiLimitNone) {
        rate = std::to_string(*port.l2.dai_rate);
        burst = "1";
      }
    } else if (!port.l2.dai_trust) {
      rate = std::to_string(kDaiDefaultRate);
      burst = "1";
    }
    std::string row = " ";
    row += left(port.name.short_text(), 17);
    row += left(port.l2.dai_trust ? "Trusted" : "Untrusted", 16);
    row += right(rate, 10);
    row += "    ";
    row += right(burst, 14);
    out.push_back(std::move(row));
  }
  return out;
}

std::vector<std::string> show_interfaces_status_err_disabled(const CommandContext& ctx) {
  const Device& d = ctx.device();
  if (!d.l2) return {std::string(kSwInvalid)};
  std::vector<std::string> out{left("Port", 10) + left("Name", 19) + left("Status", 13) + "Reason"};
  for (const Port& port : d.ports) {
    if (!port.l2.err_disabled) continue;
    // The cause is optional, so a port disabled without a recorded one reads unknown.
    const std::string reason =
        port.l2.err_cause ? std::string(err_cause_text(*port.l2.err_cause)) : "unknown";
    // The description is cut to 18 in a column of 19, which keeps a space before the status. An
    // empty description is fine, as substr from position 0 does not throw.
    out.push_back(left(port.name.short_text(), 10) + left(port.description.substr(0, 18), 19) +
                  left("err-disabled", 13) + reason);
  }
  return out;
}

std::vector<std::string> show_spanning_tree_inconsistentports(const CommandContext& ctx) {
  const Device& d = ctx.device();
  if (!d.l2) return {std::string(kSwInvalid)};
  std::vector<std::string> out{
      left("Name", 21) + left("Interface", 23) + "Inconsistency",
      left(std::string(20, '-'), 21) + left(std::string(22, '-'), 23) + std::string(18, '-')};
  std::size_t rows = 0;
  // Rows are per VLAN and port, so a port inconsistent in two VLANs appears twice and adds 2 to
  // the total.
  for (const auto& [vlan, inst] : d.l2->stp.instances) {
    for (const auto& [p, info] : inst.ports) {
      // The port index is checked against the port table before it is used to find a name.
      if ((!info.root_inconsistent && !info.pvid_inconsistent) || p >= d.ports.size()) continue;
      // VLAN 10 becomes VLAN0010. Even a ten-digit number would need only 15 bytes with the
      // terminating zero.
      char name[16];
      std::snprintf(name, sizeof name, "VLAN%04u", static_cast<unsigned>(vlan));
      // When both flags are set, the root inconsistency is the one reported.
      out.push_back(left(name, 21) + left(port_interface_long_name(ctx.world, ctx.key, p), 23) +
                    (info.root_inconsistent ? "Root Inconsistent" : "Port VLAN ID Mismatch"));
      // Counted separately because out also holds the two header lines.
      ++rows;
    }
  }
  out.emplace_back("");
  out.push_back("Number of inconsistent ports (segments) in the system : " + std::to_string(rows));
  return out;
}

// This wrapper and those below build the full list before the first line is printed.
std::optional<std::string> exec_show_ip_dhcp_snooping(CommandContext& ctx) {
  return print_all(ctx, show_ip_dhcp_snooping(ctx));
}
std::optional<std::string> exec_show_ip_dhcp_snooping_binding(CommandContext& ctx) {
  return print_all(ctx, show_ip_dhcp_snooping_binding(ctx));
}
std::optional<std::string> exec_show_ip_arp_inspection(CommandContext& ctx) {
  return print_all(ctx, show_ip_arp_inspection(ctx));
}
std::optional<std::string> exec_show_ip_arp_inspection_interfaces(CommandContext& ctx) {
  return print_all(ctx, show_ip_arp_inspection_interfaces(ctx));
}
std::optional<std::string> exec_show_interfaces_status_err_disabled(CommandContext& ctx) {
  return print_all(ctx, show_interfaces_status_err_disabled(ctx));
}
std::optional<std::string> exec_show_spanning_tree_inconsistentports(CommandContext& ctx) {
  return print_all(ctx, show_spanning_tree_inconsistentports(ctx));
}

}  // namespace qmx
