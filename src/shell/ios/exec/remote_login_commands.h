// The remote login client: telnet and ssh to another device, and the shows
// of the session's line and the SSH server settings.
#pragma once

#include "shell/ios/exec/exec_commands.h"

namespace qmx {

HandlerResult exec_telnet(CommandContext& ctx);
HandlerResult exec_ssh(CommandContext& ctx);
HandlerResult exec_show_users(CommandContext& ctx);
HandlerResult exec_show_ip_ssh(CommandContext& ctx);

}  // namespace qmx
