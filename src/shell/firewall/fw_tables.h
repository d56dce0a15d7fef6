// The firewall command line's tables, one per mode.
#pragma once

#include <vector>

#include "shell/ios/grammar/command_spec.h"
#include "shell/ios/grammar/pattern.h"

namespace qmx {

extern const CommandTable FW_USER_COMMANDS;
extern const CommandTable FW_PRIVILEGED_COMMANDS;
extern const CommandTable FW_CONFIG_COMMANDS;
extern const CommandTable FW_INTERFACE_COMMANDS;
extern const CommandTable FW_OBJECT_NETWORK_COMMANDS;
extern const CommandTable FW_POLICY_MAP_COMMANDS;
extern const CommandTable FW_CLASS_COMMANDS;

// Every firewall table with its name, for the check that parses every pattern.
std::vector<NamedTable> all_fw_command_tables();

}  // namespace qmx
