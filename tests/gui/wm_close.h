// The window manager's close request (WM_DELETE_WINDOW), sent by a small X
// client of its own as a window manager sends it when its close button is
// pressed. Kept apart so that no X header meets the rest of the tests.
#pragma once

#include <string>

namespace qmx::test {

// False when there is no display or the window id does not parse.
bool send_close_request(const std::string& window_id);

}  // namespace qmx::test
