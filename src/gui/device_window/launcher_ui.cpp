// The launcher's tiles, drawn with ImGui.
#include <imgui.h>

#include <string>

#include "gui/app/app.h"
#include "gui/app/widget_probe.h"
#include "gui/desktop/command_prompt.h"
#include "gui/device_window/device_window.h"
#include "gui/device_window/launcher.h"
#include "gui/theme/icons.h"
#include "gui/theme/theme.h"

namespace qmx {

namespace {

ImU32 col32(Rgb c) { return IM_COL32(c.r, c.g, c.b, 255); }

constexpr float kTileW = 120.0f, kTileH = 104.0f;
constexpr float kCaptionSize = 13.0f;

}  // namespace

// The caption doubles as the button's ImGui id, so two tiles in the same id scope need different
// captions. The invisible button supplies only layout and hit testing; everything visible is
// painted over its rectangle through the draw list.
bool desktop_tile(const ThemeColors& c, std::string_view caption, std::string_view icon) {
  const std::string id(caption);
  const bool clicked = ImGui::InvisibleButton(id.c_str(), ImVec2(kTileW, kTileH));
  mark_widget("app:", caption);
  const bool hovered = ImGui::IsItemHovered();
  const ImVec2 a = ImGui::GetItemRectMin();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddRectFilled(a, ImVec2(a.x + kTileW, a.y + kTileH), col32(hovered ? c.accent_bg : c.panel), 10.0f);
  // The 40-pixel square is centred across the tile: with a.x at 0 it runs from 40 to 80, and from
  // 18 to 58 below the top. The icon sits inside it with a 7-pixel margin.
  const ImVec2 sq(a.x + kTileW / 2 - 20.0f, a.y + 38.0f - 20.0f);
  dl->AddRectFilled(sq, ImVec2(sq.x + 40.0f, sq.y + 40.0f), col32(c.accent), 8.0f);
  paint_icon(dl, icon_source(icon), ImVec2(sq.x + 7.0f, sq.y + 7.0f), ImVec2(sq.x + 33.0f, sq.y + 33.0f),
             Rgb{255, 255, 255});
  ImFont* font = text_styles().body ? text_styles().body : ImGui::GetFont();
  const ImVec2 size =
      font->CalcTextSizeA(kCaptionSize, kTileW, 0.0f, caption.data(), caption.data() + caption.size());
  // Placed from the measured size, so the caption is centred and its bottom edge stays 12 pixels
  // above the tile's.
  dl->AddText(font, kCaptionSize, ImVec2(a.x + (kTileW - size.x) / 2, a.y + kTileH - 12.0f - size.y),
              col32(c.text), caption.data(), caption.data() + caption.size());
  if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  return clicked;
}

void launcher_ui(App& app, DeviceWindow& win, const ThemeColors& colors) {
  const World& world = app.world;
  // The content region is relative to the window, so the window position is added to compare with
  // screen coordinates below.
  const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
  bool first = true;
  for (const LauncherTile& t : visible_launcher_tiles(has_station(world, win.device))) {
    // Wrap onto the next row when the tile would cross the right edge.
    if (!first) {
      ImGui::SameLine();
      // After SameLine the cursor stands where this tile would start, spacing included.
      if (ImGui::GetCursorScreenPos().x + kTileW > right) ImGui::NewLine();
    }
    first = false;
    if (!desktop_tile(colors, t.caption, t.icon)) continue;
    open_desktop_app(win, world, t.app);
    // The window is being drawn (and is not in the window list meanwhile): the
    // prompt's session is made here, in the window itself.
    if (t.app == DesktopApp::CommandPrompt) prompt_terminal(win);
  }
}

}  // namespace qmx
