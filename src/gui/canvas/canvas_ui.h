// The logical canvas: one immediate-mode function per frame that draws the
// network from the App and hands what the pointer did to the canvas model.
#pragma once

#include <optional>
#include <string>

#include "gui/chrome/panel_layout.h"

namespace qmx {

struct App;

// Draws the canvas in `r` (inside the central panel) and handles its input.
// Returns the time within which the canvas wants another frame, if any.
std::optional<double> canvas_ui(App& app, const Rect& r);

// The floating windows the canvas opens: the port menu, the inspect window.
void port_menu_ui(App& app);
void inspect_window_ui(App& app);

// The Workspace List window, shown while its App flag is set.
void workspace_list_window_ui(App& app);

// The note editor's content: a text field bound to `text`, and "Done".
void note_editor_ui(std::string& text, bool& finished);

}  // namespace qmx
