// The Command Prompt's own file replaces this one: until then the tile opens
// the application with nothing more to prepare.
#include "gui/desktop/command_prompt.h"

namespace qmx {

void open_command_prompt(App&, DeviceKey) {}

}  // namespace qmx
