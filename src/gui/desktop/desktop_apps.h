// The Desktop applications and the server pages drawn with ImGui, and the
// small widgets they share for texts that come from the simulation (page,
// mail, file and log texts are never an ImGui format string or id).
#pragma once

#include <string_view>

#include "gui/theme/theme_colors.h"

namespace qmx {

struct App;
struct DeviceWindow;

void browser_app(App& app, DeviceWindow& win);
// The page area's content: draws the page and carries out a click on it.
void render_page(App& app, DeviceWindow& win);
void mail_client_app(App& app, DeviceWindow& win);
void text_editor_app(App& app, DeviceWindow& win);
void services_tab(App& app, DeviceWindow& win);

// A button and a selectable whose shown text is `text` exactly; `id` alone
// names the widget.
bool text_button(std::string_view text, const char* id, bool small = false);
bool text_selectable(std::string_view text, const char* id, bool selected, float width = 0.0f);

// The outcome colours of the desktop applications.
Rgb muted_color();
Rgb error_color();

}  // namespace qmx
