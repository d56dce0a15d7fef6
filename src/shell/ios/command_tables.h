// The command tables of the IOS-style command line, one static table per
// mode, and the choice of tables for a mode and device kind.
#pragma once

#include <vector>

#include "shell/ios/cli_mode.h"
#include "shell/ios/grammar/command_spec.h"
#include "shell/ios/grammar/pattern.h"
#include "sim/devices/device_kind.h"

namespace qmx {

extern const CommandTable EXEC_COMMANDS;
extern const CommandTable PRIVILEGED_COMMANDS;
extern const CommandTable GLOBAL_CONFIG_COMMANDS;
extern const CommandTable INTERFACE_COMMANDS;
extern const CommandTable LINE_COMMANDS;
extern const CommandTable ROUTER_OSPF_COMMANDS;
extern const CommandTable IPV6_ROUTER_OSPF_COMMANDS;
extern const CommandTable ROUTER_RIP_COMMANDS;
extern const CommandTable ROUTER_EIGRP_COMMANDS;
extern const CommandTable VLAN_COMMANDS;
extern const CommandTable DHCP_POOL_COMMANDS;
extern const CommandTable IPV6_DHCP_POOL_COMMANDS;
extern const CommandTable NAMED_ACL_COMMANDS;
extern const CommandTable AAA_SERVER_COMMANDS;

// The firewall command line's tables for a mode.
std::vector<CommandTable> select_fw_tables(const CliMode& mode);

// The tables whose rows are the candidates in `mode` on a device of `kind`,
// in order.
std::vector<CommandTable> select_command_tables(const CliMode& mode, DeviceKind kind);

// Every table with its name, for the check that parses every pattern.
std::vector<NamedTable> all_command_tables();

}  // namespace qmx
