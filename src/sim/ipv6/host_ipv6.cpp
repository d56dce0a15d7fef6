/*
 * Turns a host's one-line IPv6 setting into state on its first interface and its IP stack, and
 * turns that state back into text for the prompt. A setting either selects a learning mode, which
 * drops addresses of other kinds and starts router discovery afresh, or writes a manual address
 * and gateway. The text functions only read the same fields, together with what router
 * advertisements and the DHCPv6 client have learned, so their output follows the stack's current
 * state.
 */
#include "sim/ipv6/host_ipv6.h"

#include <algorithm>

#include "base/text.h"
#include "sim/ipv4/ip_interface.h"
#include "sim/ipv6/ipv6.h"
#include "sim/kernel/world.h"

namespace qmx {

namespace {

// Pings from the host prompt wait as long as the IPv4 ones do.
constexpr uint64_t kHostPingTimeout = 2'000'000;
constexpr uint64_t kHostPingPause = 1'000'000;
constexpr uint16_t kHostPingSize = 32;

enum class HostMode : uint8_t { Other, Auto, Dhcp };

// Other stands for an empty setting as well as for an address, so the caller has to tell these
// apart. Case is ignored.
HostMode mode_asked(std::string_view text) {
  const std::string lower = to_lower_ascii(text);
  if (lower == "auto") return HostMode::Auto;
  if (lower == "dhcp" || lower == "dhcpv6") return HostMode::Dhcp;
  return HostMode::Other;
}

// "   Label.........: " so that every value starts in column 38.
std::string labelled(std::string_view label, std::string_view value) {
  std::string line = "   " + std::string(label);
  // Three spaces and "DHCPv6" make 9 characters, so 26 dots follow. A label of 32 characters or
  // more gets no dots and pushes its value to the right.
  if (line.size() < 35) line.append(35 - line.size(), '.');
  line += ": ";
  line += value;
  return line;
}

}  // namespace

std::optional<std::string> set_host_ipv6_config(World& world, DeviceKey dev, std::string_view setting) {
  IpStack* ip = ip_stack_mut(world, dev);
  if (!ip || ip->ifaces.empty()) return std::nullopt;
  const std::string text = trim(setting);
  const HostMode asked = mode_asked(text);
  {
    const V6If& now = ip->ifaces[0].v6;
    // Worked out before the flags are overwritten below. Going from "auto" to "dhcp" is a change;
    // "auto" again, or one manual address after another, is not, and leaves the DHCPv6 client
    // alone.
    const bool changed = now.autoconfig != (asked == HostMode::Auto) || now.dhcp6 != (asked == HostMode::Dhcp);
    if (changed) dhcpv6_client_reset(world, dev);
    // The reset may change anything in the world, so the stack is fetched again rather than used
    // through the earlier pointer.
    ip = ip_stack_mut(world, dev);
    if (asked != HostMode::Other) {
      V6If& v6 = ip->ifaces[0].v6;
      const V6Kind keep = asked == HostMode::Auto ? V6Kind::Slaac : V6Kind::Dhcp;
      // Addresses of the chosen mode's own kind survive, so choosing the same mode twice does not
      // lose a learned address. Manual ones always go.
      std::erase_if(v6.addrs, [&](const V6Addr& a) { return a.kind != keep; });
      v6.autoconfig = asked == HostMode::Auto;
      v6.dhcp6 = asked == HostMode::Dhcp;
      // A manual gateway takes precedence over the learned router in host_ipv6_gateway_text, so
      // one left behind would hide what the new mode learns.
      ip->v6.gateway.reset();
      // Only a real change forgets the router and solicits again, for "dhcp" as well as for
      // "auto".
      if (changed) {
        ip->v6.learned_router.reset();
        arm_ipv6_rs_timer(world, dev);
      }
      return std::nullopt;
    }
  }
  V6If& v6 = ip->ifaces[0].v6;
  if (text.empty()) {
    v6.autoconfig = v6.dhcp6 = false;
    v6.addrs.clear();
    ip->v6.gateway.reset();
    return std::nullopt;
  }
  std::string_view addr_text = text;
  std::optional<Ipv6Addr> gateway;
  // "2001:db8::10/64 via 2001:db8::1" splits into the address with its length and the gateway; 5
  // is the length of " via ". The separator must be in lower case, unlike the mode words.
  if (const std::size_t via = addr_text.find(" via "); via != std::string_view::npos) {
    gateway = Ipv6Addr::parse(trim(addr_text.substr(via + 5)));
    if (!gateway) return "Invalid IPv6 gateway";
    addr_text = addr_text.substr(0, via);
  }
  const auto cidr = Ipv6Cidr::parse(trim(addr_text));
  if (!cidr) return "Invalid IPv6 address (use 2001:db8::10/64)";
  // Both parts have parsed by now. Writing any of these fields earlier would leave a half-applied
  // setting behind an error text.
  v6.autoconfig = v6.dhcp6 = false;
  v6.addrs = {V6Addr{*cidr, V6Kind::Manual}};
  // Without a " via " part this is empty and clears the previous gateway.
  ip->v6.gateway = gateway;
  return std::nullopt;
}

std::string host_ipv6_setting_text(const World& world, DeviceKey dev) {
  const IpStack* ip = ip_stack(world, dev);
  if (!ip || ip->ifaces.empty()) return {};
  const V6If& v6 = ip->ifaces[0].v6;
  // The modes are tested before the addresses, because a learned address may be in the list but is
  // not part of the setting. An interface with neither mode nor a Manual address gives an empty
  // text.
  if (v6.autoconfig) return "auto";
  if (v6.dhcp6) return "dhcp";
  const auto manual = std::find_if(v6.addrs.begin(), v6.addrs.end(),
                                   [](const V6Addr& a) { return a.kind == V6Kind::Manual; });
  if (manual == v6.addrs.end()) return {};
  std::string text = manual->cidr.addr.to_text() + "/" + std::to_string(manual->cidr.len);
  if (ip->v6.gateway) text += " via " + ip->v6.gateway->to_text();
  return text;
}

std::string host_link_local_address(const World& world, DeviceKey dev, std::size_t iface) {
  const auto ll = link_local_address(world, dev, iface);
  return ll ? v6_upper(*ll) : "::";
}

std::vector<std::string> host_ipv6_address_text(const World& world, DeviceKey dev, std::size_t iface) {
  const L3If* i = ip_interface(world, dev, iface);
  if (!i) return {};
  std::vector<std::string> out;
  for (const V6Addr& a : i->v6.addrs) out.push_back(v6_upper(a.cidr.addr));
  return out;
}

std::optional<std::string> host_ipv6_gateway_text(const World& world, DeviceKey dev) {
  const IpStack* ip = ip_stack(world, dev);
  if (!ip) return std::nullopt;
  if (ip->v6.gateway) return v6_upper(*ip->v6.gateway);
  if (ip->v6.learned_router) return v6_upper(ip->v6.learned_router->addr);
  return std::nullopt;
}

std::string dhcpv6_status_text(const World& world, DeviceKey dev) {
  const IpStack* ip = ip_stack(world, dev);
  if (!ip) return "Not used";
  switch (ip->v6.dhcp6_client.phase) {
    case Dhcp6ClientPhase::Idle:
      // Idle has two meanings: with DHCPv6 chosen the client has yet to start, otherwise it is not
      // wanted at all.
      return !ip->ifaces.empty() && ip->ifaces[0].v6.dhcp6 ? "Waiting for the network" : "Not used";
    case Dhcp6ClientPhase::Bound:
      return "Address leased";
    case Dhcp6ClientPhase::Informed:
      return "Stateless (DNS settings only)";
    case Dhcp6ClientPhase::GaveUp:
      return "No DHCPv6 server answered";
    default:
      return "Requesting";
  }
}

std::vector<std::string> host_ipv6config(const World& world, DeviceKey dev) {
  std::vector<std::string> out{""};
  const IpStack* ip = ip_stack(world, dev);
  if (!ip) return out;
  // The gateway belongs to the stack, not to an interface, so the same one is repeated under each
  // interface.
  const std::string gateway = host_ipv6_gateway_text(world, dev).value_or("::");
  for (std::size_t n = 0; n < ip->ifaces.size(); ++n) {
    const L3If& i = ip->ifaces[n];
    out.push_back(i.name.to_text() + " Connection:(default port)");
    out.emplace_back("");
    out.push_back(labelled("Link-local IPv6 Address", host_link_local_address(world, dev, n)));
    for (const std::string& a : host_ipv6_address_text(world, dev, n)) out.push_back(labelled("IPv6 Address", a));
    out.push_back(labelled("Autoconfiguration", i.v6.autoconfig ? "Enabled" : "Disabled"));
    out.push_back(labelled("Default Gateway", gateway));
    // The device has a single DHCPv6 client, so its state is printed once, under the interface
    // that the host setting configures.
    if (n == 0) {
      out.push_back(labelled("DHCPv6", dhcpv6_status_text(world, dev)));
      for (const Ipv6Addr& a : ip->v6.dhcp6_client.dns) out.push_back(labelled("DNS Server", v6_upper(a)));
      if (ip->v6.dhcp6_client.domain) out.push_back(labelled("Domain Name", *ip->v6.dhcp6_client.domain));
    }
    out.emplace_back("");
  }
  return out;
}

// No name lookup takes place: a target that does not parse as an IPv6 address yields the lines and
// no job.
HostPing6Start host_ping6_target(World& world, DeviceKey dev, std::string_view target, uint32_t count) {
  const auto addr = Ipv6Addr::parse(target);
  if (!addr) {
    return {std::nullopt,
            {"Ping request could not find host " + std::string(target) + ". Please check the name and try again.",
             ""}};
  }
  return {start_ping6_job(world, dev, *addr, count, kHostPingSize, kHostPingTimeout, kHostPingPause), {}};
}

}  // namespace qmx
