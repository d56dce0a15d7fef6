// The main window's menu bar, drawn inside ImGui's main-menu-bar container.
#pragma once

namespace qmx {

struct App;
struct FrameServices;
struct FrameRequests;

// The six menus; a click acts in this frame.
void menu_bar_ui(App& app, FrameServices& services, double now, FrameRequests& requests);

}  // namespace qmx
