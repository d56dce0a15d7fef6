// A place's name in the physical view stays readable over the dots of the
// devices in it: nothing is painted over its letters. Whole application
// frames on a headless toolkit; the draw list read back.
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <string>

#include "gui/app/widget_probe.h"
#include "gui/app_frame.h"
#include "gui/canvas/placing.h"
#include "gui/chrome/palette_model.h"
#include "gui/physical/physical_view.h"
#include "gui/theme/theme_colors.h"

namespace qmx {
namespace {

ImU32 opaque(Rgb c) { return IM_COL32(c.r, c.g, c.b, 255); }

class PlaceNames : public test::AppFrameTest {
 protected:
  void SetUp() override {
    AppFrameTest::SetUp();
    ImGui::GetIO().MousePos = ImVec2(-1, -1);
    enable_widget_probe(true);
  }
};

TEST_F(PlaceNames, AClosetsNameLiesOverTheDotsOfItsDevices) {
  // Devices placed on the canvas go into the building's closet, along its
  // top edge: where its name is written.
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(place_device(app, i % 2 ? "pc" : "switch-24", Point{i * 90.0f, 0}));
  app.physical_mode = true;
  app_frame(0.0, 1.0 / 60, true);
  app.current_place = "Corporate Office";
  app_frame(0.0, 1.0 / 60, true);
  app_frame(0.0, 1.0 / 60, true);
  const std::string name = "Main Wiring Closet";
  const std::optional<ProbeRect> box = widget_rect("phys-place:" + name);
  ASSERT_TRUE(box);
  // Where the name is written: 6 and 4 points into the box, at 12 points.
  const ImVec2 ts = ImGui::GetFont()->CalcTextSizeA(12.0f, 1e9f, 0.0f, name.c_str());
  const ImVec2 min(box->x0 + 6, box->y0 + 4);
  const ImVec2 max(std::min(min.x + ts.x, box->x1 - 2), min.y + ts.y);
  auto in_name = [&](ImVec2 p) { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; };

  const ThemeColors& c = theme_colors(app.dark_theme);
  const ImU32 letters = opaque(c.text);
  const ImU32 dots[] = {opaque(device_kind_color(DeviceKind::Pc)),
                        opaque(device_kind_color(DeviceKind::Switch))};
  int dot_vertices = 0, dots_after_letters = 0;
  const ImDrawData* dd = ImGui::GetDrawData();
  for (int l = 0; l < dd->CmdListsCount; ++l) {
    const ImDrawList* dl = dd->CmdLists[l];
    int first_letter = -1;
    for (int i = 0; i < dl->VtxBuffer.Size; ++i) {
      const ImDrawVert& v = dl->VtxBuffer[i];
      if (!in_name(v.pos)) continue;
      if (v.col == letters && first_letter < 0) first_letter = i;
      if (std::find(std::begin(dots), std::end(dots), v.col) == std::end(dots)) continue;
      ++dot_vertices;
      if (first_letter >= 0) ++dots_after_letters;
    }
  }
  EXPECT_GT(dot_vertices, 0) << "the devices' dots lie where the name is written";
  EXPECT_EQ(dots_after_letters, 0) << "a dot painted over the name's letters";
}

}  // namespace
}  // namespace qmx
