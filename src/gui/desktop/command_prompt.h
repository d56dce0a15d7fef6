// The Command Prompt of a computer's desktop: a terminal on the host's own
// command-line session, kept in the device window's prompt slot.
#pragma once

#include "sim/kernel/keys.h"

namespace qmx {

struct App;
struct DeviceWindow;
struct TerminalView;

// Opens (or brings forward) the device's window on its Desktop tab with the
// Command Prompt shown. Nothing for a device that is gone or is no computer.
void open_command_prompt(App& app, DeviceKey dev);

// The prompt slot of the window, filled on first use with a host session
// (paging on, as every terminal of the program).
TerminalView& prompt_terminal(DeviceWindow& win);

// --- Drawing ---
// The Command Prompt page inside the Desktop tab.
void command_prompt_app(App& app, DeviceWindow& win);

}  // namespace qmx
