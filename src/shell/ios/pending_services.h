// What the console's running operations ask each poll of the terminal
// connection (telnet, ssh) and TFTP copy commands. The console is written
// against these declarations; pending_services_pending.cpp holds plain bodies
// until those commands bring their own.
#pragma once

#include <optional>

#include "shell/ios/ios_session.h"
#include "sim/kernel/keys.h"

namespace qmx {

struct CommandContext;

// A connection being opened: Connect again while it is, none after printing
// the failure lines, Remote once the far end has logged the user in.
std::optional<PendingOp> finish_remote_connect(CommandContext& ctx, JobKey job);

// A TFTP transfer: the same state while it runs, none once it is over and
// what it produced has been printed.
std::optional<pending::Copy> finish_tftp_copy(CommandContext& ctx, pending::Copy copy);

}  // namespace qmx
