/*
 * Checks how a frame's elapsed seconds become movement of the world's clock in microseconds. The
 * raw time is first clamped, then turned into a span, and advance_time runs the events due within
 * that span, up to a budget per call. The tests need no window: they call advance_time on a bare
 * App and read the clock and the event queue it leaves.
 */
#include "gui/app/time_advance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "gui/app/app.h"

namespace qmx {
namespace {

// NaN compares false with everything, so it needs its own case: it must come out as the limit, not
// pass through.
TEST(FrameTime, LimitedToATenthOfASecond) {
  EXPECT_EQ(clamp_frame_time(0.016), 0.016);
  EXPECT_EQ(clamp_frame_time(0.1), 0.1);
  EXPECT_EQ(clamp_frame_time(5.0), 0.1);
  EXPECT_EQ(clamp_frame_time(std::nan("")), 0.1);
  EXPECT_EQ(clamp_frame_time(std::numeric_limits<double>::infinity()), 0.1);
}

// Zero, negative and sub-microsecond times still give 1, so a running clock moves on every frame.
// Speed multiplies the time: 0.05 s at 2.0 is 100000. A product too large for 64 bits gives the
// largest value.
TEST(FrameTime, SpanInMicrosecondsAtLeastOne) {
  EXPECT_EQ(realtime_span_us(0.1, 1.0f), 100000u);
  EXPECT_EQ(realtime_span_us(0.0, 1.0f), 1u);
  EXPECT_EQ(realtime_span_us(-0.5, 1.0f), 1u);
  EXPECT_EQ(realtime_span_us(1e-7, 1.0f), 1u);
  EXPECT_EQ(realtime_span_us(0.05, 2.0f), 100000u);
  EXPECT_EQ(realtime_span_us(1e300, 1.0f), std::numeric_limits<uint64_t>::max());
}

// An event the world runs without effect: the step of a job that is gone.
void schedule_noop(World& w, uint64_t delay) { w.schedule(ev::JobStep{JobKey{}, 0}, delay); }

TEST(RealtimeAdvance, EmptyQueueStillMovesAndStallCountsAsATenth) {
  App app;
  EXPECT_EQ(advance_time(app, clamp_frame_time(0.02)), kRealtimeRepaintSeconds);
  EXPECT_EQ(app.world.clock, 20000u);
  advance_time(app, clamp_frame_time(5.0));  // a 5-second stall
  EXPECT_EQ(app.world.clock, 120000u);
  advance_time(app, 0.0);
  EXPECT_EQ(app.world.clock, 120001u);
}

// The target itself is included: from 0, a span of 10000 runs the first event and leaves the one
// at 10001. The zero-length call still spans 1, which just reaches it.
TEST(RealtimeAdvance, EventAtTargetRunsOneMicrosecondLaterWaits) {
  App app;
  schedule_noop(app.world, 10000);
  schedule_noop(app.world, 10001);
  advance_time(app, 0.01);
  EXPECT_EQ(app.world.clock, 10000u);
  EXPECT_EQ(app.world.events.size(), 1u);
  advance_time(app, 0.0);
  EXPECT_EQ(app.world.events.size(), 0u);
  EXPECT_EQ(app.world.clock, 10001u);
}

// The first call stops at 1000, short of its target of 100000, and the lost time is not made up:
// the second counts its 100000 from 1000, hence 101000.
TEST(RealtimeAdvance, BudgetLeavesTheRestForTheNextFrame) {
  App app;
  for (std::size_t i = 0; i < kFrameEventBudget + 5; ++i) schedule_noop(app.world, 1000);
  advance_time(app, 0.1);
  EXPECT_EQ(app.world.events.size(), 5u);
  EXPECT_EQ(app.world.clock, 1000u);  // stands at the last event that ran
  advance_time(app, 0.1);
  EXPECT_EQ(app.world.events.size(), 0u);
  EXPECT_EQ(app.world.clock, 101000u);
}

TEST(RealtimeAdvance, SimulationModeAndPauseHoldTheClock) {
  App app;
  schedule_noop(app.world, 5);
  app.sim_mode = true;
  for (int i = 0; i < 10; ++i) EXPECT_EQ(advance_time(app, 0.1), std::nullopt);
  app.paused = true;  // no effect on simulation mode
  EXPECT_EQ(advance_time(app, 0.1), std::nullopt);
  app.sim_mode = false;
  EXPECT_EQ(advance_time(app, 0.1), std::nullopt);
  EXPECT_EQ(app.world.clock, 0u);
  EXPECT_EQ(app.world.events.size(), 1u);
}

TEST(RealtimeAdvance, ClockNeverWrapsAtTheEndOfTime) {
  App app;
  app.world.clock = kLatestClock - 10;
  advance_time(app, 0.1);
  EXPECT_EQ(app.world.clock, kLatestClock);
  advance_time(app, 0.1);
  EXPECT_EQ(app.world.clock, kLatestClock);
}

}  // namespace
}  // namespace qmx
