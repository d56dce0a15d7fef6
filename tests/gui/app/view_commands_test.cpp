#include "support/scratch_dir.h"
#include "gui/app/view_commands.h"

#include <gtest/gtest.h>

#include <limits>

#include "gui/app/app.h"
#include "gui/app/app_windows.h"
#include "gui/app/time_advance.h"
#include "gui/chrome/tool.h"

namespace qmx {
namespace {

TEST(SimClock, HoursMinutesSecondsWithoutWrappingAtADay) {
  struct Case {
    uint64_t us;
    const char* text;
  };
  const Case cases[] = {
      {0, "00:00:00"},
      {999'999, "00:00:00"},
      {1'000'000, "00:00:01"},
      {3'599'999'999, "00:59:59"},
      {3'600'000'000, "01:00:00"},
      {90'061'000'000, "25:01:01"},
      {360'000'000'000, "100:00:00"},
      {std::numeric_limits<uint64_t>::max(), "5124095576:01:49"},
  };
  for (const Case& c : cases) EXPECT_EQ(format_sim_time(c.us), c.text) << c.us;
}

// A marker event that does nothing when it runs: a local packet for a
// device that does not exist.
EventKind marker() { return ev::Ipv4Local{DeviceKey{1, 99}, Ipv4Packet{}}; }

TEST(FastForward, ThirtySecondsOfEventsAndTheClockExactlyThere) {
  App app;
  app.paused = true;
  app.world.clock = 5;
  app.world.schedule(marker(), 40'000'000);
  fast_forward(app);
  EXPECT_EQ(app.world.clock, 5u + 30'000'000u);
  EXPECT_EQ(app.world.events.size(), 1u);  // 40 s ahead: not run
  EXPECT_FALSE(app.fast_forward_to);       // done within the click's frame
  // Now 10 s ahead, exactly at the target and just after it.
  app.world.schedule(marker(), 30'000'000);
  app.world.schedule(marker(), 30'000'001);
  fast_forward(app);
  EXPECT_EQ(app.world.clock, 5u + 60'000'000u);
  EXPECT_EQ(app.world.events.size(), 1u);
  EXPECT_EQ(app.world.events.peek_time(), 5u + 60'000'001u);
  EXPECT_TRUE(app.paused);
  EXPECT_FALSE(app.dirty);

  app.world.events = EventQueue{};
  app.world.clock = kLatestClock - 7;  // the end of simulated time does not wrap
  fast_forward(app);
  EXPECT_EQ(app.world.clock, kLatestClock);
  EXPECT_FALSE(app.fast_forward_to);
}

// A busy network: each frame runs one budget of events, so the window keeps
// drawing, and the clock still ends exactly 30 s on, paused or not.
TEST(FastForward, ABusyNetworkTakesSeveralFramesWithinTheBudget) {
  for (bool paused : {false, true}) {
    App app;
    app.paused = paused;
    for (std::size_t i = 0; i < 2 * kFrameEventBudget + 10; ++i) app.world.schedule(marker(), 1'000'000 + i);
    fast_forward(app);
    EXPECT_EQ(app.world.events.size(), kFrameEventBudget + 10);
    ASSERT_TRUE(app.fast_forward_to);
    EXPECT_LT(app.world.clock, kFastForwardUs);
    // The frames after the click: the forward takes their time advance.
    EXPECT_EQ(advance_time(app, 0.1), kBusyRepaintSeconds);
    EXPECT_EQ(app.world.events.size(), 10u);
    EXPECT_EQ(advance_time(app, 0.1), paused ? std::nullopt : std::optional<double>(kRealtimeRepaintSeconds));
    EXPECT_EQ(app.world.events.size(), 0u);
    EXPECT_EQ(app.world.clock, kFastForwardUs);
    EXPECT_FALSE(app.fast_forward_to);
    EXPECT_EQ(app.paused, paused);
    EXPECT_FALSE(app.dirty);
  }
}

TEST(FastForward, ASecondClickAddsThirtySecondsAndSimulationModeDropsIt) {
  App app;
  for (std::size_t i = 0; i < 2 * kFrameEventBudget + 1; ++i) app.world.schedule(marker(), 1);
  fast_forward(app);
  fast_forward(app);  // still under way: 30 s past the first target
  EXPECT_EQ(app.fast_forward_to, 2 * kFastForwardUs);
  while (app.fast_forward_to) advance_time(app, 0.0);
  EXPECT_EQ(app.world.clock, 2 * kFastForwardUs);

  for (std::size_t i = 0; i < kFrameEventBudget + 1; ++i) app.world.schedule(marker(), 1);
  fast_forward(app);
  ASSERT_TRUE(app.fast_forward_to);
  enter_simulation_mode(app);
  EXPECT_FALSE(app.fast_forward_to);
}

TEST(Location, LogicalRootAndPhysicalAncestry) {
  App app;
  EXPECT_EQ(location_text(app), "  Root \u203a");
  app.physical_mode = true;
  EXPECT_EQ(location_text(app), "  Intercity \u203a");
  ASSERT_GE(app.world.places.size(), 3u);
  const std::string closet = app.world.places.back().name;
  std::string want = "  Intercity \u203a";
  const auto chain = place_ancestry(app.world.places, closet);
  ASSERT_EQ(chain.size(), 3u);
  want += " " + chain[0] + " \u203a " + chain[1] + " \u203a " + chain[2];
  app.current_place = closet;
  EXPECT_EQ(location_text(app), want);
}

TEST(ModeSwitch, SimulationStartsFreshOnlyWhenEnteredFromRealtime) {
  App app;
  app.world.trace.next_seq = 42;
  app.simpanel.auto_play = true;
  app.simpanel.progress = 0.5f;
  app.simpanel.history.entries.push_back(Snapshot{World::create(), 3});
  enter_simulation_mode(app);
  EXPECT_TRUE(app.sim_mode);
  EXPECT_EQ(app.simpanel.first_seq, 42u);
  EXPECT_TRUE(app.simpanel.history.entries.empty());
  EXPECT_FALSE(app.simpanel.auto_play);
  EXPECT_EQ(app.simpanel.progress, 1.0f);

  // Clicked again in simulation mode: the history built since stays.
  app.simpanel.history.entries.push_back(Snapshot{World::create(), 50});
  app.world.trace.next_seq = 60;
  enter_simulation_mode(app);
  EXPECT_EQ(app.simpanel.history.entries.size(), 1u);
  EXPECT_EQ(app.simpanel.first_seq, 42u);

  app.simpanel.auto_play = true;
  enter_realtime_mode(app);
  EXPECT_FALSE(app.sim_mode);
  EXPECT_FALSE(app.simpanel.auto_play);
  EXPECT_EQ(app.simpanel.history.entries.size(), 1u);  // until the next switch in
  app.simpanel.auto_play = true;
  enter_realtime_mode(app);  // already realtime: only auto-play goes off
  EXPECT_FALSE(app.simpanel.auto_play);
}

// A cable half made when the tool changes is cancelled with its first end;
// a half-made simple PDU forgets its source; a note being typed is kept as
// typed and its editor ends.
TEST(ToolChoice, EndsHalfMadeCablesPdusAndNoteEditing) {
  App app;
  click_cable_tile(app, CableChoice::Straight, false);
  app.cable_first = PortRef{};
  app.pdu_source = DeviceKey{};
  app.drawings.notes.push_back(Note{"half typed", Point{}});
  app.editing_note = 0;
  choose_tool(app, Tool::Pan);
  EXPECT_TRUE(tool_selected(app, Tool::Pan));
  EXPECT_FALSE(app.cable_tool || app.cable_first || app.pdu_source || app.editing_note);
  EXPECT_EQ(app.drawings.notes[0].text, "half typed");
  EXPECT_TRUE(app.dirty);
  // The palette's own ways of disarming drop the first end too.
  click_cable_tile(app, CableChoice::Straight, false);
  app.cable_first = PortRef{};
  click_device_tile(app, "pc", false);
  EXPECT_FALSE(app.cable_first);
  click_cable_tile(app, CableChoice::Straight, false);
  app.cable_first = PortRef{};
  cancel_cable_tile(app);
  EXPECT_FALSE(app.cable_first);
}

TEST(ToolChoice, ClearsThePaletteAndEscGoesBackToSelect) {
  App app;
  click_cable_tile(app, CableChoice::Straight, false);
  app.cable_first = PortRef{};
  EXPECT_FALSE(tool_selected(app, Tool::Select));  // a cable type is chosen: no tool shows
  choose_tool(app, Tool::Pan);
  EXPECT_EQ(app.tool, Tool::Pan);
  EXPECT_TRUE(tool_selected(app, Tool::Pan));
  EXPECT_EQ(app.cable_tool, std::nullopt);
  app.pending_place = "pc";
  app.place_locked = true;
  app.palette_drag = "hub";
  app.copy_drag = DeviceKey{};
  choose_tool(app, Tool::Pan);  // the same tool again still resets
  EXPECT_FALSE(app.pending_place || app.place_locked || app.palette_drag || app.copy_drag);
  app.selection.notes.insert(0);
  app.port_menu_request = PortMenuRequest{};
  app.pdu_source = DeviceKey{};
  cancel_canvas_modes(app);
  EXPECT_EQ(app.tool, Tool::Select);
  EXPECT_TRUE(app.selection.empty());
  EXPECT_FALSE(app.port_menu_request || app.pdu_source);
  EXPECT_TRUE(is_drawing_tool(Tool::Freeform));
  EXPECT_FALSE(is_drawing_tool(Tool::Select));
}

class PreferencesSettle : public ::testing::Test {
 protected:
  std::filesystem::path dir = ::test::scratch_dir("prefs-settle");
  App app;
  void SetUp() override {
    std::filesystem::remove_all(dir);
    app.settings_path = dir / "settings.json";
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(PreferencesSettle, WritesOnEveryChangeAndOnlyThen) {
  EXPECT_FALSE(settle_preferences(app, false, app.prefs, false));
  EXPECT_FALSE(std::filesystem::exists(*app.settings_path));

  Prefs before = app.prefs;
  app.prefs.port_labels = PortLabelMode::Always;
  EXPECT_TRUE(settle_preferences(app, false, before, false));
  EXPECT_EQ(read_settings_file(*app.settings_path).prefs.port_labels, PortLabelMode::Always);
  before = app.prefs;
  app.prefs.model_names = false;
  app.prefs.device_names = false;
  EXPECT_TRUE(settle_preferences(app, false, before, false));
  const AppSettings s = read_settings_file(*app.settings_path);
  EXPECT_FALSE(s.prefs.model_names);
  EXPECT_FALSE(s.prefs.device_names);
}

TEST(AboutText, TheProductsPromises) {
  EXPECT_STREQ(kAboutLines[0], "Version 1.2.0");
  EXPECT_STREQ(kAboutLines[1], "A free, offline network simulator for people learning networking.");
  EXPECT_STREQ(kAboutLines[2], "No account, no telemetry, no network access.");
}

}  // namespace
}  // namespace qmx
