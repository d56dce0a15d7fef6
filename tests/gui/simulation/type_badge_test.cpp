// The event list's Type button keeps its white name readable under the
// pointer: for every kind, the fill painted while it is hovered gives the
// name at least the contrast of the kind's own colour. Whole application
// frames on a headless toolkit; the draw list read back.
#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <map>
#include <string>

#include "gui/app/widget_probe.h"
#include "gui/app_frame.h"
#include "gui/canvas/simple_pdu.h"
#include "gui/theme/theme_colors.h"

namespace qmx {
namespace {

// The contrast ratio of two opaque colours, as accessibility guides count it.
double contrast(ImU32 a, ImU32 b) {
  auto luminance = [](ImU32 c) {
    auto lin = [](unsigned v) {
      const double s = v / 255.0;
      return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c & 0xff) + 0.7152 * lin((c >> 8) & 0xff) + 0.0722 * lin((c >> 16) & 0xff);
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class TypeBadge : public test::AppFrameTest {
 protected:
  void SetUp() override {
    AppFrameTest::SetUp();
    ImGui::GetIO().MousePos = ImVec2(-1, -1);
    enable_widget_probe(true);
    app.sim_mode = true;
  }
  void frame() { app_frame(0.0, 1.0 / 60, false); }
  // The fill painted inside the button: the commonest opaque colour there
  // other than the white of its name.
  static ImU32 fill_in(const ProbeRect& r) {
    std::map<ImU32, int> seen;
    const ImDrawData* dd = ImGui::GetDrawData();
    for (int l = 0; l < dd->CmdListsCount; ++l)
      for (const ImDrawVert& v : dd->CmdLists[l]->VtxBuffer)
        if (v.pos.x >= r.x0 && v.pos.x <= r.x1 && v.pos.y >= r.y0 && v.pos.y <= r.y1 &&
            (v.col >> IM_COL32_A_SHIFT) == 255 && v.col != IM_COL32_WHITE)
          ++seen[v.col];
    ImU32 best = 0;
    int most = 0;
    for (const auto& [c, n] : seen)
      if (n > most) most = n, best = c;
    return best;
  }
};

TEST_F(TypeBadge, HoveredNamesKeepTheirContrastForEveryKind) {
  const ImU32 white = IM_COL32_WHITE;
  for (std::size_t k = 0; k < kPduKindCount; ++k) {
    const auto kind = static_cast<PduKind>(k);
    app.world.trace.records.clear();
    TraceRecord rec;
    rec.device_name = "PC0";
    rec.kind = kind;
    app.world.trace.push(std::move(rec), 100);
    ImGui::GetIO().MousePos = ImVec2(-1, -1);
    frame();
    frame();
    const std::optional<ProbeRect> r = widget_rect("event:first-type");
    ASSERT_TRUE(r) << k;
    const Rgb own = pdu_kind_color(kind);
    const ImU32 resting = IM_COL32(own.r, own.g, own.b, 255);
    ASSERT_EQ(fill_in(*r), resting) << pdu_kind_name(kind);
    ImGui::GetIO().MousePos = ImVec2(r->cx(), r->cy());
    frame();
    frame();
    const ImU32 hovered = fill_in(*r);
    EXPECT_NE(hovered, resting) << pdu_kind_name(kind) << ": the hover shows";
    EXPECT_GE(contrast(hovered, white), contrast(resting, white)) << pdu_kind_name(kind);
    if (kind == PduKind::Arp) {
      EXPECT_GE(contrast(hovered, white), 4.0);
    }
  }
}

}  // namespace
}  // namespace qmx
