// The page area drawn on a headless context: only the lines in view are laid
// out, a click on a link navigates, and page texts are shown as they stand.
#include <gtest/gtest.h>

#include "gui/app/app.h"
#include "gui/app/widget_probe.h"
#include "gui/desktop/desktop_apps.h"
#include "gui/device_window/device_window.h"
#include "gui/headless_ui.h"
#include "sim/world_fixture.h"

namespace qmx::test {
namespace {

class PageUi : public HeadlessUi {
 protected:
  App app;
  DeviceWindow win;
  void SetUp() override {
    HeadlessUi::SetUp();
    win.device = add_pc(app.world, "PC0");
    win.browser.url = "http://10.0.0.5/";
    win.browser.device = win.device;
  }
  void show(std::string page) {
    win.browser.page = std::move(page);
    ++win.browser.generation;
  }
  void draw() {
    window_frame([&] { render_page(app, win); });
  }
};

TEST_F(PageUi, OnlyTheLinesInViewAreLaidOut) {
  std::string page;
  for (int i = 0; i < 2000; ++i) page += "<p>line " + std::to_string(i) + "</p>";
  show(page);
  draw();
  const std::vector<LineLayout>& lay = win.page_view.layout;
  ASSERT_EQ(lay.size(), 2000u);
  EXPECT_GT(lay.front().height, 0.0f);
  EXPECT_EQ(lay.back().height, 0.0f);
  // The same page again is not read again: the layout stays.
  draw();
  EXPECT_GT(win.page_view.layout.front().height, 0.0f);
  show(page);
  draw();
  EXPECT_GT(win.page_view.layout.front().height, 0.0f);
}

// A megabyte of words without a tag is one text run: drawn in pieces, and
// only the pieces in view are painted.
TEST_F(PageUi, AHugeTextRunPaintsOnlyWhatShows) {
  std::string page;
  while (page.size() < 1024 * 1024) page += "word ";
  show(page);
  draw();
  draw();
  ImDrawData* dd = ImGui::GetDrawData();
  ASSERT_NE(dd, nullptr);
  EXPECT_LT(dd->TotalVtxCount, 60000);
}

TEST(PageView, LongRunsAreCutAtSpaces) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += "word" + std::to_string(i) + " ";
  text += std::string(700, 'x');
  const std::vector<PageLine> lines = display_lines({PageLine{{page_item::Link{text, "/t"}, page_item::Rule{}}}});
  ASSERT_EQ(lines.size(), 1u);
  // Nothing lost but the spaces cut at.
  std::string joined;
  for (const PageItem& item : lines[0].items) {
    const auto* l = std::get_if<page_item::Link>(&item);
    if (!l) continue;
    EXPECT_LE(l->text.size(), kTextPieceBytes);
    EXPECT_EQ(l->target, "/t");
    joined += l->text;
  }
  std::erase(joined, ' ');
  std::erase(text, ' ');
  EXPECT_EQ(joined, text);
  EXPECT_GT(lines[0].items.size(), 4u);
  EXPECT_TRUE(std::holds_alternative<page_item::Rule>(lines[0].items.back()));
}

TEST_F(PageUi, AClickOnALinkNavigates) {
  show("<p>Start <a href=/next.html>Next ##page %s</a></p>");
  enable_widget_probe(true);
  draw();
  const std::optional<ProbeRect> r = widget_rect("page-link:Next ##page %s");
  enable_widget_probe(false);
  ASSERT_TRUE(r.has_value());
  // The whole text takes its room: "##" hides nothing.
  EXPECT_NEAR(r->width(), ImGui::CalcTextSize("Next ##page %s", nullptr, false).x, 2.0f);
  click(ImVec2(r->cx(), r->cy()), [&] { draw(); });
  EXPECT_EQ(win.browser.url, "http://10.0.0.5/next.html");
  EXPECT_EQ(win.browser.status, "Connecting to 10.0.0.5…");
  EXPECT_EQ(app.world.jobs.size(), 1u);
}

TEST_F(PageUi, ButtonTextsAreShownWhole) {
  float width = 0.0f;
  window_frame([&] {
    text_button("a##b", "id");
    width = ImGui::GetItemRectSize().x;
  });
  EXPECT_NEAR(width, ImGui::CalcTextSize("a##b", nullptr, false).x + ImGui::GetStyle().FramePadding.x * 2, 0.5f);
}

}  // namespace
}  // namespace qmx::test
