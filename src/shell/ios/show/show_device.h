// The show commands that describe the device as a whole: show version, show
// flash, show protocols and show arp, with the uptime text the firewall's
// version display shares.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shell/ios/exec/exec_commands.h"
#include "sim/kernel/keys.h"

namespace qmx {

struct World;
struct Device;

// "1 day, 1 hour, 1 minute", "0 minutes".
std::string format_uptime(uint64_t us);
// The IOS host name on routers, switches and firewalls that have one, else
// the device's name.
std::string device_host_name(const Device& device);

std::vector<std::string> show_version(const World& world, DeviceKey dev);
std::vector<std::string> show_flash(const World& world, DeviceKey dev);
std::vector<std::string> show_protocols(const World& world, DeviceKey dev);
// Also the firewall command line's ARP listing.
std::vector<std::string> show_arp(const World& world, DeviceKey dev);

// The failed logins the login-blocking service keeps for the device.
struct LoginFailures {
  std::vector<uint64_t> times;  // simulated µs, in recording order
  uint64_t total = 0;
  std::optional<uint64_t> quiet_seconds_left;  // quiet mode under way
};
std::vector<std::string> show_login(const World& world, DeviceKey dev, const LoginFailures& failures);

HandlerResult exec_show_version(CommandContext& ctx);
HandlerResult exec_show_login(CommandContext& ctx);
HandlerResult exec_show_flash(CommandContext& ctx);
HandlerResult exec_show_protocols(CommandContext& ctx);
HandlerResult exec_show_arp(CommandContext& ctx);

}  // namespace qmx
