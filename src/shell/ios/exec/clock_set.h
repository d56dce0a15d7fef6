// The privileged EXEC "clock set <line>" row.
#pragma once

#include "shell/ios/exec/exec_commands.h"

namespace qmx {

HandlerResult exec_clock_set(CommandContext& ctx);

}  // namespace qmx
