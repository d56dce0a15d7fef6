// "clock set" through the console: the device clock reads the typed time at
// once and runs on with simulated time; a bad line changes nothing.
#include <gtest/gtest.h>

#include "shell/session_fixture.h"
#include "sim/kernel/clock.h"

namespace qmx {
namespace {

TEST(ClockSet, SetsTheDeviceClockAndRunsOn) {
  test::ConsoleFixture f;
  f.type("");
  f.type("enable");
  f.world.clock = 5'000'000;
  for (const char* line : {"clock set 10:20:30 1 March 2024", "clock set 10:20:30 mar 1 2024"}) {
    EXPECT_EQ(f.type(line), test::Lines{});
    const CivilTime t = device_civil_time(f.world.clock, f.device().clock.offset_ms);
    EXPECT_EQ(t.date_time_text(), "2024-03-01 10:20:30") << line;
  }
  f.world.advance(61'000'000);
  EXPECT_EQ(device_civil_time(f.world.clock, f.device().clock.offset_ms).date_time_text(),
            "2024-03-01 10:21:31");
}

TEST(ClockSet, RefusesImpossibleDatesAndShapes) {
  test::ConsoleFixture f;
  f.type("");
  f.type("enable");
  for (const char* line :
       {"clock set 10:20:30 30 feb 2024", "clock set 10:20:30 1 march 1969", "clock set 10:20:30 1 march",
        "clock set 10:20:30 1 march 2024 x", "clock set 24:00:00 1 march 2024"}) {
    EXPECT_EQ(f.type(line), (test::Lines{"% Invalid input detected at '^' marker.", ""})) << line;
    EXPECT_EQ(f.device().clock.offset_ms, 0) << line;
  }
}

}  // namespace
}  // namespace qmx
