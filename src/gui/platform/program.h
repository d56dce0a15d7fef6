// The windowed program: the App from the preferences and the start-up file,
// the native dialogs, and the main window until it closes.
#pragma once

#include <optional>
#include <string>

namespace qmx {

// Returns the process exit code: 0 when the window was closed, 1 after
// "Error: " and the reason on standard error when it could not open.
int run_program(const std::optional<std::string>& startup_arg);

}  // namespace qmx
