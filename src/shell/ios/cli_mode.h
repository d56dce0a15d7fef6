// The modes of the IOS-style command line, each with the data it carries and
// the prompt suffix it shows after the host name.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "sim/devices/ifname.h"

namespace qmx {
namespace mode {

// As the first type of the variant, this is also what a default-constructed CliMode holds.
struct UserExec {
  bool operator==(const UserExec&) const = default;
};
// The mode cfg_end returns to from any configuration mode.
struct PrivilegedExec {
  bool operator==(const PrivilegedExec&) const = default;
};
// Index 2 in the variant, the lower bound that is_config_mode tests for. cfg_exit comes back here
// from a submode and leaves configuration when already here.
struct GlobalConfig {
  bool operator==(const GlobalConfig&) const = default;
};
// enter_interface_mode stores this only after every name has been accepted. The interfaces are
// kept as names, so commands such as if_shutdown look them up again on the device each time.
struct InterfaceConfig {
  bool range = false;
  std::vector<IfName> interfaces;
  bool operator==(const InterfaceConfig&) const = default;
};
// The session's aux_line flag tells the aux line from the console.
struct ConfigLine {
  // False for the console and aux lines alike; true selects the single record that all vty lines
  // share.
  bool vty = false;
  bool operator==(const ConfigLine&) const = default;
};
struct RouterOspf {
  uint16_t process = 0;
  bool operator==(const RouterOspf&) const = default;
};
// Has the same field as RouterOspf but must be its own type, since the variant tells modes apart
// by type and index.
struct Ipv6RouterOspf {
  uint16_t process = 0;
  bool operator==(const Ipv6RouterOspf&) const = default;
};
struct RouterRip {
  bool operator==(const RouterRip&) const = default;
};
struct RouterEigrp {
  uint16_t as = 0;
  bool operator==(const RouterEigrp&) const = default;
};
// A list, so one mode value can address several VLANs.
struct VlanConfig {
  std::vector<uint16_t> vlans;
  bool operator==(const VlanConfig&) const = default;
};
// The pool is held by name, not by pointer, so the mode does not depend on the pool's storage.
struct DhcpPoolConfig {
  std::string pool;
  bool operator==(const DhcpPoolConfig&) const = default;
};
struct Ipv6DhcpPoolConfig {
  std::string pool;
  bool operator==(const Ipv6DhcpPoolConfig&) const = default;
};
// `extended` chooses between the "ext" and "std" forms of the prompt.
struct NamedAcl {
  bool extended = false;
  std::string name;
  bool operator==(const NamedAcl&) const = default;
};
struct ObjectNetwork {
  std::string name;
  bool operator==(const ObjectNetwork&) const = default;
};
struct PolicyMap {
  std::string name;
  bool operator==(const PolicyMap&) const = default;
};
struct PolicyMapClass {
  std::string name;
  bool operator==(const PolicyMapClass&) const = default;
};
// One mode serves both protocols; with `tacacs` false the prompt is the RADIUS one.
struct AaaServerConfig {
  bool tacacs = false;
  std::string name;
  bool operator==(const AaaServerConfig&) const = default;
};

}  // namespace mode

using CliMode =
    std::variant<mode::UserExec, mode::PrivilegedExec, mode::GlobalConfig, mode::InterfaceConfig,
                 mode::ConfigLine, mode::RouterOspf, mode::Ipv6RouterOspf, mode::RouterRip, mode::RouterEigrp,
                 mode::VlanConfig, mode::DhcpPoolConfig, mode::Ipv6DhcpPoolConfig, mode::NamedAcl,
                 mode::ObjectNetwork, mode::PolicyMap, mode::PolicyMapClass, mode::AaaServerConfig>;

// The names must stand in the order of the CliMode types, because a mode's index is its place in
// this array.
inline constexpr std::array<std::string_view, 17> kCliModeNames{
    "UserExec",       "PrivilegedExec",     "GlobalConfig", "InterfaceConfig", "ConfigLine",
    "RouterOspf",     "Ipv6RouterOspf",     "RouterRip",    "RouterEigrp",     "VlanConfig",
    "DhcpPoolConfig", "Ipv6DhcpPoolConfig", "NamedAcl",     "ObjectNetwork",   "PolicyMap",
    "PolicyMapClass", "AaaServerConfig"};
// Catches a missing or extra name, but not two names in the wrong order.
static_assert(std::variant_size_v<CliMode> == kCliModeNames.size());
// The argument's value is unused; its type alone selects this overload.
constexpr const auto& variant_names(const CliMode&) { return kCliModeNames; }

// Global configuration and every mode below it.
inline bool is_config_mode(const CliMode& m) { return m.index() >= 2; }
// The modes entered from global configuration.
inline bool is_config_submode(const CliMode& m) { return m.index() >= 3; }
// Relies on UserExec and PrivilegedExec staying the first two types.
inline bool is_exec_mode(const CliMode& m) { return m.index() < 2; }

// ">", "#", "(config)#", "(config-if)#", ...
std::string_view cli_mode_suffix(const CliMode& m);
// The interfaces an interface mode addresses; empty in every other mode.
std::vector<IfName> cli_mode_interfaces(const CliMode& m);

}  // namespace qmx
