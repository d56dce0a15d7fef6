// The IOS command log as data: appending under the cap, the device filter,
// the filter menu's names and the tab-separated text that Copy hands out.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "gui/device_window/command_log_entry.h"

namespace qmx {

struct App;

void append_command_log(std::vector<CommandLogEntry>& log, CommandLogEntry entry);
// The entries the filter lets through (all for none), in log order.
std::vector<const CommandLogEntry*> collect_visible_log_rows(const std::vector<CommandLogEntry>& log,
                                                             const std::optional<std::string>& filter);
// Every device name of the log once, in byte order.
std::vector<std::string> command_log_devices(const std::vector<CommandLogEntry>& log);
// "Time\tDevice\tPrompt\tCommand\n", then one line per visible entry.
std::string command_log_copy_text(const std::vector<const CommandLogEntry*>& rows);
// "Clear": the whole log goes and the filter returns to all devices.
void clear_command_log(App& app);

// The "IOS Command Log" window while it is open.
void command_log_window(App& app, std::optional<std::string>& clipboard_text);

}  // namespace qmx
