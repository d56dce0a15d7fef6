// One record of the IOS command log: a command typed at a terminal, with the
// device it was typed to and when.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sim/kernel/keys.h"

namespace qmx {

struct World;

struct CommandLogEntry {
  std::string device;    // the device's name when the command was typed
  std::string prompt;    // trimmed
  std::string command;   // trimmed
  uint64_t time_us = 0;  // simulated time
  bool operator==(const CommandLogEntry&) const = default;
};

// None for a blank command or a device that is gone.
std::optional<CommandLogEntry> command_log_entry(const World& world, DeviceKey dev, std::string_view prompt,
                                                 std::string_view line);

// The log keeps the newest records only.
inline constexpr std::size_t kCommandLogLimit = 5000;

}  // namespace qmx
