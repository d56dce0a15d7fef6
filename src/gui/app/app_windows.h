// The About and Preferences windows, shown while their App flags are set.
#pragma once

#include "gui/preferences/preferences.h"

namespace qmx {

struct App;

inline constexpr const char* kAboutLines[] = {
    "Version 1.2.0",
    "A free, offline network simulator for people learning networking.",
    "No account, no telemetry, no network access.",
};
inline constexpr const char* kFontCredit = "Fonts: Inter and JetBrains Mono (SIL Open Font License 1.1).";

void about_window_ui();
// The preferences grid and its note; edits `prefs` in place and the theme
// only through the working copy `dark`.
void preferences_window_ui(bool* dark, Prefs& prefs);
void preferences_grid(bool* dark, Prefs& prefs);

// After the window drew: a changed theme copy is applied at once, and any
// change of the four values writes "settings.json". True when it wrote.
bool settle_preferences(App& app, bool dark_before, const Prefs& prefs_before, bool dark_copy);

// The frame's part: each window while its flag is set, with the settings
// logic around the Preferences window.
void app_windows_ui(App& app);

}  // namespace qmx
