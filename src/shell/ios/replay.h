// Replaying stored configuration text into a device.
#pragma once

#include <string_view>
#include <vector>

#include "sim/kernel/keys.h"

namespace qmx {

struct World;

// The lines of a configuration text: split at "\n", a "\r" before it
// removed; a last line without "\n" counts, the empty piece after a final
// "\n" does not.
std::vector<std::string_view> split_config_lines(std::string_view text);

// Runs every line through a replay session of the device (logged in, global
// configuration, no greeting, history or console messages), discarding the
// output, and lets the simulator re-derive what depends on the configuration
// once at the end. Lines that fail are skipped; "end" stops the replay.
void apply_config_text(World& world, DeviceKey dev, std::string_view text);

}  // namespace qmx
