// What the command log keeps of a typed line: the line as typed, except that
// the secret argument of a row marked secret (a password, an enable secret,
// a shared key) and everything after it read "*****".
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "shell/ios/cli_mode.h"
#include "shell/ios/grammar/command_spec.h"
#include "sim/kernel/keys.h"

namespace qmx {

struct World;

inline constexpr std::string_view kMaskedSecret = "*****";

// `line` against `candidates` (already filtered for the "no" form when the
// line starts with "no"); `start` is where the command proper begins.
std::string mask_secret_argument(std::span<const CommandSpec* const> candidates, std::string_view line,
                                 std::size_t start);

// The line as a session in `mode` on the device would match it, masked.
std::string loggable_command(const World& world, DeviceKey device, const CliMode& mode, std::string_view line);

}  // namespace qmx
