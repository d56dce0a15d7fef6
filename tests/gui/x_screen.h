// What the X server shows on the screen, read back from the root window:
// the windows of other clients (a native dialog) and what they left behind
// count, as a learner sees them. Kept apart so that no X header meets the
// rest of the tests.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace qmx::test {

// Red, green and blue at a point of the screen; none without a display.
std::optional<std::array<uint8_t, 3>> screen_pixel(int x, int y);

}  // namespace qmx::test
