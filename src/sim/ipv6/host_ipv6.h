// An end host's IPv6 setting as one line of text ("auto", "dhcp", an address
// with its length and an optional " via " gateway, or nothing), the texts
// that the host prompt's ipconfig and ipv6config and the IP Configuration
// page print, and the check of an IPv6 ping target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/kernel/keys.h"

namespace qmx {

struct World;

// Sets the first interface's IPv6 mode; an error text when the address or
// the gateway does not parse, leaving the setting as it was.
std::optional<std::string> set_host_ipv6_config(World& world, DeviceKey dev, std::string_view text);
// The current setting in the same grammar (lower case).
std::string host_ipv6_setting_text(const World& world, DeviceKey dev);
// The ipv6config command's lines.
std::vector<std::string> host_ipv6config(const World& world, DeviceKey dev);
// Upper case; "::" when the interface has none.
std::string host_link_local_address(const World& world, DeviceKey dev, std::size_t iface);
// The interface's addresses, upper case, without their lengths.
std::vector<std::string> host_ipv6_address_text(const World& world, DeviceKey dev, std::size_t iface);
// The manual gateway, else the learned router; upper case.
std::optional<std::string> host_ipv6_gateway_text(const World& world, DeviceKey dev);
// "Not used", "Waiting for the network", "Requesting", "Address leased",
// "Stateless (DNS settings only)" or "No DHCPv6 server answered".
std::string dhcpv6_status_text(const World& world, DeviceKey dev);

// What the host prompt's ping does with an IPv6 target: the job it started
// (32 data bytes per echo), or the lines it prints when the target is not
// an IPv6 address.
struct HostPing6Start {
  std::optional<JobKey> job;
  std::vector<std::string> lines;
};
HostPing6Start host_ping6_target(World& world, DeviceKey dev, std::string_view target, uint32_t count);

}  // namespace qmx
