/*
 * Checks how world time in microseconds plus a device's offset in milliseconds becomes a calendar
 * time, and how typed text becomes one again. device_time_ms adds the two to a fixed base, which
 * makes a device with offset 0 start on 1 March 1993; device_civil_time breaks the sum into the
 * fields that the text methods print. In the other direction, from_fields and the parsers return
 * an empty optional for input they refuse. The functions take plain values and need no World, so
 * most tests are tables of input and expected result.
 */
#include "sim/kernel/clock.h"

#include <gtest/gtest.h>

namespace qmx {
namespace {

TEST(DeviceClock, TextsOfTheDeviceClock) {
  struct Case {
    // World time is in microseconds but the offset in milliseconds: 312'250'000 us is 312.25 s,
    // printed as 00:05:12.250.
    uint64_t world_us;
    int64_t offset_ms;
    const char* clock;
    // This form drops the milliseconds without rounding: 23:59:59.999 reads 23:59:59.
    const char* at;
    // The year is padded to four characters including the sign, so year -1 gives -001 here but
    // plain -1 in the clock text.
    const char* date_time;
    // The day takes two columns, padded with a blank ("Mar  1"), unlike in the clock text. Neither
    // year nor zone is printed.
    const char* log_stamp;
  };
  const Case cases[] = {
      // A router (offset 0) at world time 0.
      {0, 0, "00:00:00.000 UTC Mon Mar 1 1993", "at 00:00:00 UTC Mon Mar 1 1993", "1993-03-01 00:00:00",
       "Mar  1 00:00:00.000"},
      // A new server.
      {0, kServerClockOffsetMs, "00:00:00.000 UTC Wed Jan 1 2025", "at 00:00:00 UTC Wed Jan 1 2025",
       "2025-01-01 00:00:00", "Jan  1 00:00:00.000"},
      {312'250'000, 0, "00:05:12.250 UTC Mon Mar 1 1993", "at 00:05:12 UTC Mon Mar 1 1993",
       "1993-03-01 00:05:12", "Mar  1 00:05:12.250"},
      {86'400'000'000, 0, "00:00:00.000 UTC Tue Mar 2 1993", "at 00:00:00 UTC Tue Mar 2 1993",
       "1993-03-02 00:00:00", "Mar  2 00:00:00.000"},
      // Sub-millisecond world time is truncated.
      {1999, 0, "00:00:00.001 UTC Mon Mar 1 1993", "at 00:00:00 UTC Mon Mar 1 1993", "1993-03-01 00:00:00",
       "Mar  1 00:00:00.001"},
      // A clock set behind 1970 breaks down by floor division.
      {0, -kDeviceClockBaseMs - 1, "23:59:59.999 UTC Wed Dec 31 1969", "at 23:59:59 UTC Wed Dec 31 1969",
       "1969-12-31 23:59:59", "Dec 31 23:59:59.999"},
      {0, -kDeviceClockBaseMs - 62'167'219'200'000 - 86'400'000, "00:00:00.000 UTC Fri Dec 31 -1",
       "at 00:00:00 UTC Fri Dec 31 -1", "-001-12-31 00:00:00", "Dec 31 00:00:00.000"},
      // 2024 is a leap year.
      {0, 1'709'164'800'000 - kDeviceClockBaseMs + 13 * 3'600'000, "13:00:00.000 UTC Thu Feb 29 2024",
       "at 13:00:00 UTC Thu Feb 29 2024", "2024-02-29 13:00:00", "Feb 29 13:00:00.000"},
  };
  for (const Case& c : cases) {
    const CivilTime t = device_civil_time(c.world_us, c.offset_ms);
    EXPECT_EQ(t.clock_text(), c.clock);
    EXPECT_EQ(t.device_time_text(), c.at);
    EXPECT_EQ(t.date_time_text(), c.date_time);
    EXPECT_EQ(t.log_stamp_text(), c.log_stamp);
    // Converting back must give the very millisecond that was broken down, also for the rows
    // before 1970.
    EXPECT_EQ(t.to_unix_ms(), device_time_ms(c.world_us, c.offset_ms)) << c.clock;
  }
  // Weekdays count from Thursday, the day of 1 January 1970. 1 March 1993 is day 8460, and 8460
  // mod 7 is 4, a Monday.
  EXPECT_EQ(device_civil_time(0, 0).weekday, 4);
}

TEST(DeviceClock, OffsetMakesTheClockReadTheSetTime) {
  // 1'735'689'600'000 is 1 January 2025, 00:00 UTC, the time a new server shows at world time 0.
  EXPECT_EQ(device_clock_offset_for(0, 1'735'689'600'000), kServerClockOffsetMs);
  // Not a whole number of milliseconds on purpose: computing the offset and reading the clock must
  // truncate the 999 us alike, or the clock would read one millisecond off.
  const uint64_t now = 123'456'789'999;
  const int64_t offset = device_clock_offset_for(now, 1'000);
  EXPECT_EQ(device_time_ms(now, offset), 1'000);
  // One second after 1970 lies before the 1993 base, so the offset has to be negative.
  EXPECT_LT(offset, 0);
}

// Negative times need floor division: -1 is the last millisecond of 1969, day -1, not day 0 with a
// negative rest. Near INT64_MIN the floored day count times 86'400'000 alone passes the range, so
// converting back must not form that product in 64 bits.
TEST(DeviceClock, CivilTimeRoundTripsAcrossEras) {
  for (int64_t t : {INT64_C(0), INT64_C(-1), INT64_C(951'782'400'000), INT64_C(-62'135'596'800'001),
                    INT64_C(4'102'444'799'999), INT64_C(253'402'300'800'000), INT64_C(-12'219'292'800'000)}) {
    EXPECT_EQ(CivilTime::from_unix_ms(t).to_unix_ms(), t) << t;
  }
  // 2000-02-29 (a leap day of a century divisible by 400).
  const CivilTime leap = CivilTime::from_unix_ms(951'782'400'000);
  EXPECT_EQ(leap.date_time_text(), "2000-02-29 00:00:00");
  // The extremes of the time range break down without overflow.
  EXPECT_EQ(CivilTime::from_unix_ms(INT64_MIN).to_unix_ms(), INT64_MIN);
  EXPECT_EQ(CivilTime::from_unix_ms(INT64_MAX).to_unix_ms(), INT64_MAX);
}

// Beyond real calendar dates, the rows fix the accepted years: 1970 and 2099 pass while 1969 and
// 2100 are refused, although from_unix_ms handles such years. Second 60 is refused too.
TEST(DeviceClock, FromFieldsChecksTheCalendar) {
  struct Case {
    int64_t year;
    uint32_t month, day, hour, minute, second;
    bool ok;
  };
  const Case cases[] = {
      {2024, 2, 29, 0, 0, 0, true},   {2023, 2, 29, 0, 0, 0, false},    {2024, 4, 31, 0, 0, 0, false},
      {1969, 12, 31, 0, 0, 0, false}, {2100, 1, 1, 0, 0, 0, false},     {2024, 1, 1, 24, 0, 0, false},
      {2024, 1, 1, 0, 60, 0, false},  {2024, 1, 1, 0, 0, 60, false},    {2024, 0, 1, 0, 0, 0, false},
      {2024, 13, 1, 0, 0, 0, false},  {2024, 1, 0, 0, 0, 0, false},     {2024, 1, 32, 0, 0, 0, false},
      {1970, 1, 1, 0, 0, 0, true},    {2099, 12, 31, 23, 59, 59, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CivilTime::from_fields(c.year, c.month, c.day, c.hour, c.minute, c.second).has_value(), c.ok)
        << c.year << "-" << c.month << "-" << c.day << " " << c.hour << ":" << c.minute << ":" << c.second;
  }
  // No weekday is passed in; the "Tue" below is worked out from the date.
  const auto t = CivilTime::from_fields(2024, 3, 5, 10, 30, 0);
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(t->clock_text(), "10:30:00.000 UTC Tue Mar 5 2024");
  EXPECT_EQ(t->log_stamp_text(), "Mar  5 10:30:00.000");
}

TEST(DeviceClock, MonthNames) {
  struct Case {
    const char* text;
    // Case is ignored and a name may be cut short, as in "Janu", but every letter given must
    // match: "mayo" and "januaryy" run past the full name. "ma" and "ju" would each fit more than
    // one month.
    std::optional<uint8_t> month;
  };
  const Case cases[] = {
      {"jan", 1},
      {"Janu", 1},
      {"JANUARY", 1},
      {"sept", 9},
      {"may", 5},
      {"dec", 12},
      {"ma", std::nullopt},
      {"ju", std::nullopt},
      {"mayo", std::nullopt},
      {"janvier", std::nullopt},
      {"", std::nullopt},
      {"januaryy", std::nullopt},
      {"foo", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(month_from_name(c.text), c.month) << c.text;
}

TEST(DeviceClock, ParsesTimes) {
  EXPECT_EQ(parse_hms("10:30:00"), (Hms{10, 30, 0}));
  // parse_hms checks syntax, not ranges: 99 seconds pass, as do a leading plus and a fourth part,
  // which is ignored. Hours such as 25 are refused only when a whole date is parsed, as the next
  // test shows.
  EXPECT_EQ(parse_hms("+1:2:99:ignored"), (Hms{1, 2, 99}));
  // The largest 32-bit value still fits; one more, in the list below, is refused instead of
  // wrapping to 0.
  EXPECT_EQ(parse_hms("4294967295:0:0"), (Hms{4294967295u, 0, 0}));
  for (const char* bad : {"10:30", "10:30:", "a:b:c", "4294967296:0:0", "-1:0:0", "+:0:0", " 1:0:0", ""}) {
    EXPECT_EQ(parse_hms(bad), std::nullopt) << bad;
  }
}

TEST(DeviceClock, ParsesClockSetAndDateTexts) {
  struct Case {
    // Picks the parser. The clock set form takes day and month in either order and refuses a
    // missing or extra word; the date form wants a blank between date and time, not a T, and
    // ignores a fourth part of the date.
    bool clock_set;  // else the NTP page's date text
    const char* text;
    const char* clock;  // nullptr: refused
  };
  const Case cases[] = {
      {true, "10:30:00 5 March 2024", "10:30:00.000 UTC Tue Mar 5 2024"},
      {true, "10:30:00 Mar 5 2024", "10:30:00.000 UTC Tue Mar 5 2024"},
      {true, "  23:59:59\t31   dec +2099 ", "23:59:59.000 UTC Thu Dec 31 2099"},
      {true, "10:30:00 5 March", nullptr},
      {true, "10:30:00 5 March 2024 x", nullptr},
      {true, "13:00 5 March 2024", nullptr},
      {true, "13:00:00 32 Jan 2024", nullptr},
      {true, "13:00:00 Foo 3 2024", nullptr},
      {true, "13:00:00 29 Feb 2023", nullptr},
      {true, "13:00:00 1 Jan -2024", nullptr},
      {true, "13:00:00 1 Jan 99999999999999999999", nullptr},
      {true, "25:00:00 1 Jan 2024", nullptr},
      {false, "  2024-06-01 12:00:00  ", "12:00:00.000 UTC Sat Jun 1 2024"},
      {false, "2024-6-1 7:5:0", "07:05:00.000 UTC Sat Jun 1 2024"},
      {false, "+2024-06-01-99 12:00:00", "12:00:00.000 UTC Sat Jun 1 2024"},
      {false, "2024-06-01T12:00:00", nullptr},
      {false, "2024-06 12:00:00", nullptr},
      {false, "2024-02-30 12:00:00", nullptr},
      {false, "2024-06-01 12:00", nullptr},
      {false, "", nullptr},
  };
  for (const Case& c : cases) {
    const auto t = c.clock_set ? parse_clock_set(c.text) : parse_datetime_text(c.text);
    if (c.clock == nullptr) {
      // The text after << is evaluated only when the check fails, which is when t holds a value,
      // so the dereference never meets an empty optional.
      EXPECT_FALSE(t.has_value()) << c.text << " gave " << t->clock_text();
    } else {
      // ASSERT ends the test here, because the next line dereferences t.
      ASSERT_TRUE(t.has_value()) << c.text;
      EXPECT_EQ(t->clock_text(), c.clock) << c.text;
    }
  }
}

}  // namespace
}  // namespace qmx
