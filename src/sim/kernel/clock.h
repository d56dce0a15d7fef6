// Device wall clocks. A device's clock is derived from the world's simulated
// time plus the device's own offset, counted from 1 March 1993; nothing here
// reads the computer's clock, and the calendar arithmetic is our own so that
// every platform prints the same dates.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "record/schema.h"

namespace qmx {

// 1993-03-01 00:00:00 UTC in milliseconds since 1970-01-01 00:00:00 UTC.
inline constexpr int64_t kDeviceClockBaseMs = 730'944'000'000;

// A new server's clock starts at 2025-01-01 00:00:00 UTC.
inline constexpr int64_t kServerClockOffsetMs = 1'004'745'600'000;

// A device's clock setting, saved as the device's "clock" member.
struct DeviceClock {
  int64_t offset_ms = 0;

  bool operator==(const DeviceClock&) const = default;
};

// The device's time in ms since 1970: whole simulated milliseconds (the
// microseconds truncated) plus the offset plus the base date.
int64_t device_time_ms(uint64_t world_clock_us, int64_t offset_ms);

// The offset that makes a device's clock read t_ms (ms since 1970) at this
// simulated time.
int64_t device_clock_offset_for(uint64_t world_clock_us, uint64_t t_ms);

// Calendar fields of a time, proleptic Gregorian, UTC.
struct CivilTime {
  int64_t year = 1970;
  uint8_t weekday = 0;  // days since 1970-01-01 modulo 7: 0 is Thursday
  uint8_t month = 1;    // 1..12
  uint8_t day = 1;      // 1..31
  uint8_t hour = 0;
  uint8_t minute = 0;
  uint8_t second = 0;
  uint16_t millis = 0;

  static CivilTime from_unix_ms(int64_t t_ms);
  int64_t to_unix_ms() const;
  // A checked calendar date and time: years 1970 to 2099, no 31 April or
  // 29 February of a common year; millis 0.
  static std::optional<CivilTime> from_fields(int64_t year, uint32_t month, uint32_t day, uint32_t hour,
                                              uint32_t minute, uint32_t second);

  std::string_view weekday_name() const;  // "Mon"
  std::string_view month_name() const;    // "Mar"

  // "00:05:12.250 UTC Mon Mar 1 1993" (show clock).
  std::string clock_text() const;
  // "2025-01-01 08:30:00" (the NTP service page).
  std::string date_time_text() const;
  // "Mar  1 00:05:12.250" (log timestamps).
  std::string log_stamp_text() const;
  // "at 00:05:12 UTC Mon Mar 1 1993" (login-blocking messages).
  std::string device_time_text() const;

  bool operator==(const CivilTime&) const = default;
};

// The calendar breakdown of a device's clock.
CivilTime device_civil_time(uint64_t world_clock_us, int64_t offset_ms);

// 1 for "jan", "Janu" or "JANUARY" ... 12; at least three letters, no longer
// than the month's full name.
std::optional<uint8_t> month_from_name(std::string_view text);

struct Hms {
  uint32_t hour = 0;
  uint32_t minute = 0;
  uint32_t second = 0;

  bool operator==(const Hms&) const = default;
};

// "h:m:s", unranged (CivilTime::from_fields limits the values).
std::optional<Hms> parse_hms(std::string_view text);

// The arguments of "clock set": "10:30:00 5 March 2024" or "10:30:00 Mar 5 2024".
std::optional<CivilTime> parse_clock_set(std::string_view text);

// "2024-06-01 12:00:00", as typed into a server's NTP page.
std::optional<CivilTime> parse_datetime_text(std::string_view text);

}  // namespace qmx

template <>
struct qmx::rec::Schema<qmx::DeviceClock> {
  using T = qmx::DeviceClock;
  static constexpr std::string_view name = "DeviceClock";
  static constexpr auto fields = std::make_tuple(rec::field("offset_ms", &T::offset_ms, rec::Required));
};
