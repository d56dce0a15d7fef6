// The end and exit rows every configuration sub-mode leaves by. Each
// sub-mode takes them into its own table: were its exit left to fall back to
// the global row, that fallback would leave configuration altogether.
#pragma once

#include <array>
#include <cstddef>

#include "shell/ios/config/config_commands.h"
#include "shell/ios/grammar/command_spec.h"

namespace qmx {

inline constexpr CommandSpec kEndRow{"end", cfg_end, PlatformClass::All, Negatable::No};
inline constexpr CommandSpec kExitRow{"exit", cfg_exit, PlatformClass::All, Negatable::No};

// A sub-mode's own rows behind the end and exit rows, as one table.
template <std::size_t N>
constexpr std::array<CommandSpec, N + 2> with_leave_rows(const CommandSpec (&rows)[N]) {
  std::array<CommandSpec, N + 2> out{kEndRow, kExitRow};
  for (std::size_t i = 0; i < N; ++i) out[i + 2] = rows[i];
  return out;
}

}  // namespace qmx
