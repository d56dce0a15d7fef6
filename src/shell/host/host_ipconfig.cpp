// ipconfig and arp of the host prompt.
#include <utility>

#include "base/text.h"
#include "shell/host/host_commands.h"
#include "sim/hooks.h"
#include "sim/ipv4/ip_interface.h"
#include "sim/ipv6/host_ipv6.h"
#include "sim/kernel/world.h"
#include "sim/services/dhcp/dhcp_client.h"

namespace qmx {

namespace {

// "   Label....: value": the label dotted out to 33 characters.
std::string labelled(std::string_view label, std::string_view value) {
  // The value starts at column 38: three spaces, 33 for the label and two for ": ". "IPv4 Address"
  // has 12 characters and so gets 21 dots.
  std::string out = "   " + pad_right(label, 33, '.') + ": ";
  out += value;
  return out;
}

// No words give an empty string, which matches no option: a bare ipconfig then shows the plain
// listing and a bare arp its usage.
std::string first_word_lower(const HostWords& words) { return words.empty() ? std::string() : to_lower_ascii(words[0]); }

}  // namespace

// Only a renewal takes time: it leaves its job in s.op for poll_dhcp_renew and prints nothing yet.
// Other options are answered at once, and an unknown one gives the plain listing.
void host_ipconfig(HostLines& out, HostSession& s, World& world, const HostWords& words) {
  const std::string option = first_word_lower(words);
  if (option == "/renew") {
    if (const std::optional<JobKey> job = renew_dhcp_lease(world, s.device)) {
      s.op = hostop::DhcpRenew{*job};
      return;
    }
    out = {"DHCP is not enabled on this interface.", ""};
    return;
  }
  // The release comes before the text is built, so the listing shows the interface as the release
  // left it.
  if (option == "/release") dhcp_release(world, s.device);
  out = host_ipconfig_text(world, s.device, option == "/all");
}

HostLines host_ipconfig_text(const World& world, DeviceKey host, bool all) {
  const Device& d = world.device(host);
  if (!d.l3) return {};
  const IpStack& ip = *d.l3;
  HostLines out;
  for (std::size_t i = 0; i < ip.ifaces.size(); ++i) {
    const L3If& f = ip.ifaces[i];
    out.emplace_back();
    out.push_back(f.name.to_text() + " Connection:(default port)");
    out.emplace_back();
    // A port that is down shows only its heading and this one line; its addresses are skipped even
    // with /all.
    if (!ip_interface_is_up(world, host, i)) {
      out.push_back("   Media State.....................: Media disconnected");
      continue;
    }
    if (all) {
      out.push_back(labelled("Physical Address", format_mac_dashed(f.mac)));
      out.push_back(labelled("DHCP Enabled", f.dhcp ? "Yes" : "No"));
    }
    out.push_back("   " + pad_right("Connection-specific DNS Suffix", 33, '.') + ":");
    out.push_back(labelled("Link-local IPv6 Address", host_link_local_address(world, host, i)));
    for (const std::string& a : host_ipv6_address_text(world, host, i)) out.push_back(labelled("IPv6 Address", a));
    out.push_back(labelled("IPv4 Address", f.v4 ? f.v4->addr.to_text() : "0.0.0.0"));
    out.push_back(labelled("Subnet Mask", f.v4 ? f.v4->mask().to_text() : "0.0.0.0"));
    out.push_back(labelled("Default Gateway", host_ipv6_gateway_text(world, host).value_or("::")));
    out.push_back(std::string(38, ' ') + (ip.default_gateway ? ip.default_gateway->to_text() : "0.0.0.0"));
    if (all) out.push_back(labelled("DNS Servers", ip.dns_server ? ip.dns_server->to_text() : "0.0.0.0"));
  }
  out.emplace_back();
  return out;
}

// Prints the text lines the job has produced since the last pass and drops other kinds of notice.
// The operation goes back into the session only while the job runs; after the last pass s.op is
// not set again.
HostLines poll_dhcp_renew(HostSession& s, World& world, hostop::DhcpRenew op) {
  const JobNotices notices = world.take_job_notices(op.job);
  HostLines out;
  for (const JobNotice& n : notices.notices)
    if (const auto* line = std::get_if<notice::Line>(&n)) out.push_back(line->text);
  if (!notices.finished) s.op = op;
  return out;
}

void host_arp(HostLines& out, World& world, DeviceKey host, const HostWords& words) {
  const std::string option = first_word_lower(words);
  if (option == "-a") {
    // A host without an IP stack gets an empty table of the same type, so it prints the same text
    // as a host with no entries.
    const auto rows = world.device(host).l3 ? arp_table_rows(world, host) : decltype(arp_table_rows(world, host)){};
    if (rows.empty()) {
      out = {"No ARP Entries Found"};
      return;
    }
    out.push_back("  Internet Address      Physical Address      Type");
    for (const auto& [addr, entry] : rows) {
      out.push_back("  " + pad_right(addr.to_text(), 22) + pad_right(format_mac(entry.mac), 22) +
                    (entry.is_static ? "static" : "dynamic"));
    }
    out.emplace_back();
    return;
  }
  if (option == "-d") {
    // Further words are ignored: the whole table is cleared, and the command prints nothing.
    if (IpStack* ip = ip_stack_mut(world, host)) ip->arp.clear();
    return;
  }
  out = {"Usage: arp -a | arp -d", ""};
}

}  // namespace qmx
