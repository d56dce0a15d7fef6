// Fifty PCs placed from the palette in the real window, as a learner fills
// a lab (the tile Ctrl-clicked once, then fifty clicks on the canvas): all
// of them go to the default closet, whose grid holds twenty. In
// the physical view each stands on a spot of its own, inside the view, and
// a click on each selects that one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/chrome/palette_model.h"
#include "gui/driven_window.h"
#include "gui/physical/physical_view.h"

namespace qmx {
namespace {

using test::canvas_at;
using test::widget_at;

TEST(WindowSmoke, FiftyPcsInOneClosetEachStandApartAndAreClickable) {
  QMX_REQUIRE_X();
  constexpr int kPcs = 50;
  test::DrivenWindow d;
  App& a = d.app;
  int pc_tile = -1;
  const std::vector<const PaletteEntry*> entries = palette_entries_of(PaletteCategory::EndDevices);
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i]->id == "pc") pc_tile = static_cast<int>(i);
  ASSERT_GE(pc_tile, 0);
  const std::string tile = "palette-device:" + std::to_string(pc_tile);

  // A Ctrl-click keeps the tile armed for one PC after another, as the
  // palette's hint tells a learner placing several.
  d.script.wait_for_window()
      .frames(3)
      .xdo("Ctrl down", {"keydown", "ctrl"})
      .click("the PC tile", widget_at(tile))
      .xdo("Ctrl up", {"keyup", "ctrl"})
      .until("the PC tile locked", [&a] { return a.pending_place == std::string("pc") && a.place_locked; });
  for (int i = 0; i < kPcs; ++i) {
    const float x = 60.0f + 70.0f * static_cast<float>(i % 10),
                y = 60.0f + 70.0f * static_cast<float>(i / 10);
    d.script.click("the canvas for PC " + std::to_string(i), canvas_at(a, x, y))
        .until("PC " + std::to_string(i) + " placed",
               [&a, i] { return a.world.devices.size() == static_cast<std::size_t>(i + 1); });
  }
  std::vector<DeviceKey> pcs;
  d.script.key("Escape")
      .until("the PC tile put down", [&a] { return !a.pending_place && !a.place_locked; })
      .run([&] { pcs = a.world.devices.keys(); })
      .click("the Physical view", widget_at("view:Physical"))
      .until("the default closet", [&a] { return a.current_place == std::string("Main Wiring Closet"); })
      .frames(3)
      .expect("every PC in the closet, apart from the others",
              [&] {
                if (pcs.size() != static_cast<std::size_t>(kPcs)) return false;
                for (std::size_t i = 0; i < pcs.size(); ++i) {
                  const Device& di = a.world.device(pcs[i]);
                  if (di.location != "Main Wiring Closet" || !di.phys_pos) return false;
                  for (std::size_t j = 0; j < i; ++j)
                    if (distance(*di.phys_pos, *a.world.device(pcs[j]).phys_pos) < 1.5f) return false;
                }
                return true;
              })
      .expect("every PC drawn whole inside the view", [&] {
        const std::optional<ProbeRect> area = widget_rect("phys:area");
        if (!area) return false;
        for (DeviceKey k : pcs) {
          const std::optional<ProbeRect> r = widget_rect("phys-dev:" + a.world.device(k).name);
          if (!r || r->width() < 33.0f || r->height() < 33.0f) return false;
          if (r->x0 < area->x0 || r->x1 > area->x1 || r->y0 < area->y0 || r->y1 > area->y1) return false;
        }
        return true;
      });
  for (int i = 0; i < kPcs; ++i) {
    d.script
        .click("PC " + std::to_string(i) + " in the closet",
               [&a, &pcs, i]() -> std::optional<test::XPoint> {
                 if (pcs.size() <= static_cast<std::size_t>(i)) return std::nullopt;
                 const std::optional<ProbeRect> r = widget_rect("phys-dev:" + a.world.device(pcs[i]).name);
                 if (!r) return std::nullopt;
                 return test::XPoint{r->cx(), r->cy()};
               })
        .until("PC " + std::to_string(i) + " selected",
               [&a, &pcs, i] { return a.physical_selection == PhysicalSelection{phys::Device{pcs[i]}}; });
  }
  Status st = d.run(6000);
  ASSERT_TRUE(st.ok()) << st.error();
  EXPECT_EQ(d.script.failure(), "");
}

}  // namespace
}  // namespace qmx
