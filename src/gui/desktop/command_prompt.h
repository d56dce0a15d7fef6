// The Command Prompt of a computer's Desktop, opened from its tile: the
// host session's terminal for the device's window.
#pragma once

#include "sim/kernel/keys.h"

namespace qmx {

struct App;

// The launcher has already made Command Prompt the window's open
// application; this prepares what the prompt needs beyond that.
void open_command_prompt(App& app, DeviceKey dev);

}  // namespace qmx
