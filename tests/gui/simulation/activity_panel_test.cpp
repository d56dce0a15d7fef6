// The activity panel's actions on a whole App: the author's form, items,
// the starting network and Reset Activity, and what a save keeps.
#include <gtest/gtest.h>
#include <imgui.h>

#include "gui/app/app.h"
#include "gui/app_frame.h"
#include "gui/drawing/drawings_record.h"
#include "gui/device_window/device_window.h"
#include "gui/simulation/activity_panel.h"
#include "workspace/lab_fixture.h"

namespace qmx {
namespace {

TEST(ActivityAuthor, AddCheckNamesTheFirstMissingTextAndReadsPoints) {
  App app;
  CheckForm& f = app.check_form;
  f.kind = 4;  // Cable
  f.device = "R1";
  f.port = "Gi0/0";
  Status s = add_check(app);
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error(), "Enter the other device");
  EXPECT_TRUE(app.activity.items.empty());
  f.other_device = "  S1 ";
  f.other_port = "   ";
  EXPECT_EQ(add_check(app).error(), "Enter the other port");
  f.other_port = "Fa0/1";
  f.kind = 0;
  f.value = "R1";
  ASSERT_TRUE(add_check(app).ok());  // a hostname item first
  f.kind = 4;
  ASSERT_TRUE(add_check(app).ok());
  EXPECT_TRUE(app.dirty);
  EXPECT_EQ(activity_item_label(app, 1), "2. [Cable] Cable R1 Gi0/0 \u2194 S1 Fa0/1 \u2014 1 pt");
  const std::pair<const char*, uint32_t> points[] = {{"+3", 3},   {"-3", 1},         {"0", 0},
                                                     {"abc", 1},  {"", 1},           {" 7 ", 7},
                                                     {"4294967295", 4294967295u}, {"4294967296", 1}};
  for (const auto& [text, want] : points) EXPECT_EQ(read_points(text), want) << text;
  remove_item(app, 0);
  EXPECT_EQ(activity_item_label(app, 0), "1. [Cable] Cable R1 Gi0/0 \u2194 S1 Fa0/1 \u2014 1 pt");
}

TEST(ActivityAuthor, ResetActivityGoesBackToTheStartingNetwork) {
  App app;
  test::TwoPcs lab;
  app.world = lab.w;
  use_current_network(app);
  ASSERT_TRUE(app.activity.initial.has_value());
  const uint64_t start_clock = app.world.clock;
  (void)app.world.advance(9'000'000);
  app.world.device(lab.pc0).name = "Renamed";
  app.device_windows.push_back(DeviceWindow::create(app.world, lab.pc0));
  app.check_results = std::vector<bool>{true};
  app.dirty.note_saved();
  ASSERT_TRUE(reset_activity(app).ok());
  EXPECT_EQ(app.world.clock, start_clock);
  EXPECT_EQ(app.world.device(lab.pc0).name, "PC0");
  EXPECT_TRUE(app.device_windows.empty());
  EXPECT_FALSE(app.check_results.has_value());
  EXPECT_TRUE(app.dirty);

  // An unreadable starting network changes nothing and says why.
  app.activity.initial = nlohmann::json::parse(R"({"devices": "no"})");
  app.world.device(lab.pc0).name = "Kept";
  Status s = reset_activity(app);
  EXPECT_FALSE(s.ok());
  EXPECT_FALSE(s.error().empty());
  EXPECT_EQ(app.world.device(lab.pc0).name, "Kept");
}

TEST(ActivityFile, UnreadableActivityIsSavedBackUnchangedUntilEdited) {
  App app;
  const nlohmann::json odd = nlohmann::json::parse(R"({"title": 5, "items": "x"})");
  app.extras.activity = odd;
  activity_from_extras(app);
  EXPECT_TRUE(app.activity.title.empty());
  EXPECT_EQ(extras_for_save(app).activity, odd);
  app.check_form.device = "R1";
  app.check_form.kind = 6;
  ASSERT_TRUE(add_check(app).ok());
  const auto saved = extras_for_save(app).activity;
  ASSERT_TRUE(saved.has_value());
  EXPECT_NE(*saved, odd);

  // A readable one opens the panel when it has a title or items, and an
  // empty one is saved as none, even with a starting network.
  App other;
  Activity a;
  a.items.push_back(Item{check::Saved{"R1"}, 2});
  other.extras.activity = *write_activity(a);
  activity_from_extras(other);
  EXPECT_TRUE(other.show_activity);
  EXPECT_EQ(other.activity.items.size(), 1u);
  other.activity.items.clear();
  other.activity.initial = nlohmann::json::object();
  EXPECT_FALSE(activity_to_json(other).has_value());
}

TEST(ActivityCheckResults, GradesTheLiveNetworkWithoutChangingIt) {
  App app;
  test::TwoPcs lab;
  app.world = lab.w;
  app.activity.items = {Item{check::Ping{"PC0", "10.0.0.2"}, 2}, Item{check::Hostname{"PC0", "x"}, 1}};
  const uint64_t clock = app.world.clock;
  check_results(app);
  ASSERT_TRUE(app.check_results.has_value());
  EXPECT_EQ(*app.check_results, (std::vector<bool>{true, false}));
  EXPECT_EQ(app.points_got, 2u);
  EXPECT_EQ(app.points_total, 3u);
  EXPECT_EQ(app.world.clock, clock);
  EXPECT_FALSE(app.dirty);
}

// The learner sees the title at 16 points, however long it is.
class ActivityPanelFrame : public test::AppFrameTest {};

TEST_F(ActivityPanelFrame, TitleIsSixteenPointsHigh) {
  app.show_activity = true;
  app.activity.title = "Subnetting";
  enable_widget_probe(true);
  app_frame(0.0, 0.1);
  app_frame(0.0, 0.1);
  const auto title = widget_rect("activity:title-text");
  ASSERT_TRUE(title.has_value());
  EXPECT_FLOAT_EQ(title->height(), 16.0f);
}

}  // namespace
}  // namespace qmx
