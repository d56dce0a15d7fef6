// Plain bodies of what the questions hand on to command families that have
// not arrived yet: the RSA key generation. It says so
// rather than pretending the work was done.
#include "shell/ios/command_context.h"
#include "shell/ios/exec/copy_dialog.h"
#include "shell/ios/exec/exec_commands.h"
#include "shell/ios/exec_question.h"

namespace qmx {

void enable_ssh_after_keygen(CommandContext& ctx, std::string_view) { ctx.print(std::string(kNotYet)); }

}  // namespace qmx
