// Plain body of what the copy question hands on to the TFTP client, which
// has not arrived yet. Each says so
// rather than pretending the work was done.
#include "shell/ios/command_context.h"
#include "shell/ios/exec/copy_dialog.h"
#include "shell/ios/exec/exec_commands.h"
#include "shell/ios/exec_question.h"

namespace qmx {

void start_copy_transfer(CommandContext& ctx, CopyRequest) { ctx.print(std::string(kNotYet)); }

}  // namespace qmx
