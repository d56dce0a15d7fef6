// The show commands that describe interfaces (show interfaces, show ip
// interface, their brief and description tables, show controllers) and the
// status words they share with show protocols and the switching shows. Every
// one only reads the world.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "shell/ios/exec/exec_commands.h"
#include "sim/devices/ifname.h"
#include "sim/kernel/keys.h"

namespace qmx {

struct World;
struct Device;
struct L3If;

struct InterfaceStatus {
  std::string status;    // "up", "down", "administratively down"
  std::string protocol;  // "up", "down"
  std::string port_state;  // "connected", "notconnect", "disabled", "err-disabled" or empty
  friend bool operator==(const InterfaceStatus&, const InterfaceStatus&) = default;
};

InterfaceStatus interface_status(const World& world, DeviceKey dev, const IfName& name);

// The layer-3 record of a name: the interface of exactly that name, else for
// a physical port the first interface bound to it; none without an IP stack.
std::optional<std::size_t> l3_record_for(const Device& device, const IfName& name);
// A layer-3 record with an address that passes IP traffic (on a switch a
// physical port must also be routed).
bool interface_ip_enabled(const Device& device, const IfName& name);

std::vector<std::string> show_interfaces(const World& world, DeviceKey dev);
std::vector<std::string> show_interfaces_named(const World& world, DeviceKey dev, const IfName& name);
std::vector<std::string> show_interfaces_description(const World& world, DeviceKey dev);
std::vector<std::string> show_ip_interface(const World& world, DeviceKey dev);
std::vector<std::string> show_ip_interface_named(const World& world, DeviceKey dev, const IfName& name);
std::vector<std::string> show_ip_interface_brief(const World& world, DeviceKey dev);
std::vector<std::string> show_controllers(const World& world, DeviceKey dev, const IfName& name);

HandlerResult exec_show_interfaces(CommandContext& ctx);
HandlerResult exec_show_interfaces_named(CommandContext& ctx);
HandlerResult exec_show_interfaces_description(CommandContext& ctx);
HandlerResult exec_show_ip_interface(CommandContext& ctx);
HandlerResult exec_show_ip_interface_named(CommandContext& ctx);
HandlerResult exec_show_ip_interface_brief(CommandContext& ctx);
HandlerResult exec_show_controllers(CommandContext& ctx);

}  // namespace qmx
