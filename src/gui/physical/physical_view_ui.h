// The physical workspace in the central area: the navigation bar, the
// picture of the shown place and the side panel. Widgets only queue
// requests; they are applied together once the frame is laid out.
#pragma once

#include <imgui.h>

#include <vector>

#include "gui/physical/physical_actions.h"
#include "gui/theme/theme_colors.h"

namespace qmx {

struct App;

// The whole physical view for one frame, inside the current window.
void physical_view_actions(App& app);
// The picture of the shown place, `avail` wide and high (the side panel's
// column included).
void physical_view(ImVec2 avail, App& app, const ThemeColors& palette, std::vector<PhysicalAction>& out);
// The side panel's content: the shown place, the selection, the devices here.
void physical_view_menus(App& app, const ThemeColors& palette, std::vector<PhysicalAction>& out);

}  // namespace qmx
