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
// Removes the message once its time has passed; true while one is showing.
bool update_status(App& app, double now);

}  // namespace qmx
