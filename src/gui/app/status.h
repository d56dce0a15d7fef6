// The one-line status message of the main window.
#pragma once

#include <string>

namespace qmx {

struct App;

inline constexpr double kStatusSeconds = 4.0;

// Shows `text` for 4 s of the GUI clock from `now`, replacing any message.
void show_status(App& app, double now, std::string text);
// Shows `text` until the next message replaces it.
void show_status_sticky(App& app, std::string text);
// Shows `text` for 4 s from the next frame's clock, the first reading after
// a modal dialog: the frame that ran the dialog still reads the time the
// dialog opened, and a dialog left open a while would use the seconds up.
void show_status_after_dialog(App& app, std::string text);
// At the start of each frame: a message waiting for the clock gets its 4 s
// from `now`.
void start_status_clock(App& app, double now);
// Removes the message once its time has passed; true while one is showing.
bool update_status(App& app, double now);

}  // namespace qmx
