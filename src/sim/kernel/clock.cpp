/*
 * Converts between simulated microseconds, a device's millisecond time and calendar fields, and
 * prints and parses those fields. A reading runs from device_time_ms into from_unix_ms, which
 * splits off the time of day and hands the day count to civil_from_days; to_unix_ms goes back
 * through days_from_civil. The text parsers cut their input into pieces, turn these into numbers,
 * and leave range and existence checks to from_fields. No state is kept between calls, so the
 * functions can be called in any order.
 */
#include "sim/kernel/clock.h"

#include <array>
#include <cstdio>
#include <vector>

namespace qmx {
namespace {

// Indexed by the day count modulo 7, so the order must start at the weekday of day 0. The
// formatters print exactly three characters from data(), so no entry here or in kMonths may be
// shorter.
constexpr std::array<std::string_view, 7> kWeekdays = {"Thu", "Fri", "Sat", "Sun", "Mon", "Tue", "Wed"};
constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Lower case, because month_from_name lowers its input before matching; an entry's index plus 1 is
// the month number.
constexpr std::array<std::string_view, 12> kMonthNames = {"january",   "february", "march",    "april",
                                                          "may",       "june",     "july",     "august",
                                                          "september", "october",  "november", "december"};

constexpr int64_t kMsPerDay = 86'400'000;

// Floor division and the matching non-negative remainder, so that times
// before 1970 break down into the right calendar day.
int64_t floor_div(int64_t a, int64_t b) {
  int64_t q = a / b;
  // C++ division truncates toward zero: -1500 / 1000 is -1 with remainder -500. Stepping down
  // gives -2, and floor_mod gives 500, so that -2 * 1000 + 500 is -1500 again.
  if (a % b != 0 && ((a < 0) != (b < 0))) --q;
  return q;
}
int64_t floor_mod(int64_t a, int64_t b) {
  int64_t r = a % b;
  if (r != 0 && ((r < 0) != (b < 0))) r += b;
  return r;
}

// Two's-complement sums and products: huge offsets or years wrap instead of
// overflowing into undefined behaviour.
int64_t wrap_add(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}
int64_t wrap_mul(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
}

struct Ymd {
  int64_t year;
  int64_t month;
  int64_t day;
};

// Days since 1970-01-01 to a calendar date, over 400-year eras counted from
// 0000-03-01 so that the leap day falls at the end of each year.
Ymd civil_from_days(int64_t days) {
  // Shifts day 0 from 1970-01-01 to 0000-03-01. The caller has already divided milliseconds down
  // to days, so the value is far too small for this sum to overflow.
  const int64_t z = days + 719'468;
  const int64_t era = floor_div(z, 146'097);
  const int64_t doe = z - era * 146'097;
  // Takes out the leap days so that 365 divides evenly: one per four years, restored once per
  // century, with a last correction for the era's final day. For doe 146'096 that is 146'096 - 100
  // + 4 - 1 = 145'999, giving year 399; without the last term it would be 400, outside the era.
  const int64_t yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March as 0, and every five of them span 153 days. Day-of-year 60 gives mp
  // 302 / 153 = 1 and day 60 - 31 + 1 = 30, which is 30 April.
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t day = doy - (153 * mp + 2) / 5 + 1;
  const int64_t month = mp < 10 ? mp + 3 : mp - 9;
  // January and February close the March-based year, so they belong to the next calendar year.
  const int64_t year = era * 400 + yoe + (month <= 2 ? 1 : 0);
  return {year, month, day};
}

// The inverse of civil_from_days. For 1970-01-01: y is 1969, era 4, yoe 369, doy 306 and doe
// 135'080; 4 * 146'097 + 135'080 - 719'468 is 0. A day past the month's end is not refused but
// runs on into the next month, which from_fields depends on.
int64_t days_from_civil(int64_t year, int64_t month, int64_t day) {
  const int64_t y = month <= 2 ? wrap_add(year, -1) : year;
  const int64_t era = floor_div(y, 400);
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return wrap_add(wrap_add(wrap_mul(era, 146'097), doe), -719'468);
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

// Digits only, no greater than max.
std::optional<uint64_t> parse_digits(std::string_view s, uint64_t max) {
  // Refusing empty text also makes a lone sign fail in parse_u32 and parse_i64, which strip it
  // first.
  if (s.empty()) return std::nullopt;
  uint64_t v = 0;
  for (char c : s) {
    if (!is_digit(c)) return std::nullopt;
    v = v * 10 + static_cast<uint64_t>(c - '0');
    if (v > max) return std::nullopt;
  }
  return v;
}

// An optional leading "+" and digits, fitting in 32 bits.
std::optional<uint32_t> parse_u32(std::string_view s) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  auto v = parse_digits(s, UINT32_MAX);
  if (!v) return std::nullopt;
  return static_cast<uint32_t>(*v);
}

// An optional "+" or "-" and digits, fitting in 64 signed bits.
std::optional<int64_t> parse_i64(std::string_view s) {
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  // The negative side reaches one further: the magnitude of INT64_MIN is INT64_MAX + 1.
  const uint64_t limit = negative ? static_cast<uint64_t>(INT64_MAX) + 1 : static_cast<uint64_t>(INT64_MAX);
  auto v = parse_digits(s, limit);
  if (!v) return std::nullopt;
  // Negated while still unsigned, since the magnitude of INT64_MIN has no positive int64_t to
  // negate.
  return negative ? static_cast<int64_t>(0 - *v) : static_cast<int64_t>(*v);
}

// Empty parts are kept, so "10::30" gives "10", "" and "30", and the empty one later fails in
// parse_u32. The parts are views into the caller's text and must not outlive it.
std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  while (true) {
    const std::size_t at = s.find(sep);
    parts.push_back(s.substr(0, at));
    if (at == std::string_view::npos) return parts;
    s.remove_prefix(at + 1);
  }
}

// Unlike split, runs of whitespace count as one separator and never produce empty pieces.
std::vector<std::string_view> words(std::string_view s) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && is_space(s[i])) ++i;
    const std::size_t start = i;
    while (i < s.size() && !is_space(s[i])) ++i;
    if (i > start) out.push_back(s.substr(start, i - start));
  }
  return out;
}

// The arguments pass through C varargs, so their types must match the format exactly; hence the
// unsigned{} and long long conversions in the callers. snprintf returns the length it wanted, so
// longer text is cut to the 95 characters that fit.
template <typename... Args>
std::string format(const char* fmt, Args... args) {
  char buf[96];
  const int n = std::snprintf(buf, sizeof buf, fmt, args...);
  if (n < 0) return {};
  return std::string(buf,
                     static_cast<std::size_t>(n) < sizeof buf ? static_cast<std::size_t>(n) : sizeof buf - 1);
}

}  // namespace

// With offset 0, a world clock of 312'250'000 is 312'250 ms past the base, which reads
// 00:05:12.250 on 1 March 1993.
int64_t device_time_ms(uint64_t world_clock_us, int64_t offset_ms) {
  return wrap_add(wrap_add(static_cast<int64_t>(world_clock_us / 1000), offset_ms), kDeviceClockBaseMs);
}

// Solves device_time_ms for the offset in unsigned arithmetic, so a target before the current
// reading wraps to a negative offset. To read base + 5000 ms at world clock 2'000'000, the offset
// is 3000.
int64_t device_clock_offset_for(uint64_t world_clock_us, uint64_t t_ms) {
  return static_cast<int64_t>(t_ms - world_clock_us / 1000 - static_cast<uint64_t>(kDeviceClockBaseMs));
}

// Each step uses the floor helpers, so -1 ms becomes second -1 and day -1 with 86'399 seconds and
// 999 ms: 23:59:59.999 on Wednesday, 31 December 1969.
CivilTime CivilTime::from_unix_ms(int64_t t_ms) {
  const int64_t millis = floor_mod(t_ms, 1000);
  const int64_t s = floor_div(t_ms, 1000);
  const int64_t days = floor_div(s, 86'400);
  const int64_t secs = floor_mod(s, 86'400);
  const Ymd ymd = civil_from_days(days);
  CivilTime t;
  t.year = ymd.year;
  t.weekday = static_cast<uint8_t>(floor_mod(days, 7));
  t.month = static_cast<uint8_t>(ymd.month);
  t.day = static_cast<uint8_t>(ymd.day);
  t.hour = static_cast<uint8_t>(secs / 3600);
  t.minute = static_cast<uint8_t>(secs / 60 % 60);
  t.second = static_cast<uint8_t>(secs % 60);
  t.millis = static_cast<uint16_t>(millis);
  return t;
}

// The weekday field is not read; the date alone decides the day.
int64_t CivilTime::to_unix_ms() const {
  const int64_t days = days_from_civil(year, month, day);
  const int64_t in_day = hour * 3'600'000LL + minute * 60'000LL + second * 1000LL + millis;
  return wrap_add(wrap_mul(days, kMsPerDay), in_day);
}

std::optional<CivilTime> CivilTime::from_fields(int64_t year, uint32_t month, uint32_t day, uint32_t hour,
                                                uint32_t minute, uint32_t second) {
  // These limits come first so that the narrowing casts below lose nothing.
  if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  if (year < 1970 || year > 2099 || hour > 23 || minute > 59 || second > 59) return std::nullopt;
  CivilTime t;
  t.year = year;
  t.month = static_cast<uint8_t>(month);
  t.day = static_cast<uint8_t>(day);
  t.hour = static_cast<uint8_t>(hour);
  t.minute = static_cast<uint8_t>(minute);
  t.second = static_cast<uint8_t>(second);
  // Going through the day count and back exposes dates that do not exist
  // (31 April comes back as 1 May).
  const CivilTime back = from_unix_ms(t.to_unix_ms());
  if (back.month != t.month || back.day != t.day) return std::nullopt;
  // The round-tripped value is returned because it has the weekday filled in; t still holds the
  // default.
  return back;
}

std::string_view CivilTime::weekday_name() const { return kWeekdays[weekday % 7]; }
// Maps 1..12 to 0..11, and the modulo keeps any other value inside the table.
std::string_view CivilTime::month_name() const { return kMonths[(month + 11) % 12]; }

std::string CivilTime::clock_text() const {
  return format("%02u:%02u:%02u.%03u UTC %.*s %.*s %u %lld", unsigned{hour}, unsigned{minute},
                unsigned{second}, unsigned{millis}, 3, weekday_name().data(), 3, month_name().data(),
                unsigned{day}, static_cast<long long>(year));
}

std::string CivilTime::date_time_text() const {
  return format("%04lld-%02u-%02u %02u:%02u:%02u", static_cast<long long>(year), unsigned{month},
                unsigned{day}, unsigned{hour}, unsigned{minute}, unsigned{second});
}

std::string CivilTime::log_stamp_text() const {
  // The day is padded with a blank, not a zero, so stamps keep the same width.
  return format("%.*s %2u %02u:%02u:%02u.%03u", 3, month_name().data(), unsigned{day}, unsigned{hour},
                unsigned{minute}, unsigned{second}, unsigned{millis});
}

std::string CivilTime::device_time_text() const {
  return format("at %02u:%02u:%02u UTC %.*s %.*s %u %lld", unsigned{hour}, unsigned{minute}, unsigned{second},
                3, weekday_name().data(), 3, month_name().data(), unsigned{day},
                static_cast<long long>(year));
}

CivilTime device_civil_time(uint64_t world_clock_us, int64_t offset_ms) {
  return CivilTime::from_unix_ms(device_time_ms(world_clock_us, offset_ms));
}

std::optional<uint8_t> month_from_name(std::string_view text) {
  // Three letters are the fewest that tell all months apart, as with "jun" and "jul", so the first
  // prefix match below is the only one.
  if (text.size() < 3) return std::nullopt;
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (std::size_t i = 0; i < kMonthNames.size(); ++i) {
    if (kMonthNames[i].starts_with(lower)) return static_cast<uint8_t>(i + 1);
  }
  return std::nullopt;
}

std::optional<Hms> parse_hms(std::string_view text) {
  const auto parts = split(text, ':');
  if (parts.size() < 3) return std::nullopt;
  const auto h = parse_u32(parts[0]);
  const auto m = parse_u32(parts[1]);
  const auto s = parse_u32(parts[2]);
  if (!h || !m || !s) return std::nullopt;
  return Hms{*h, *m, *s};
}

std::optional<CivilTime> parse_clock_set(std::string_view text) {
  const auto w = words(text);
  if (w.size() != 4) return std::nullopt;
  const auto hms = parse_hms(w[0]);
  if (!hms) return std::nullopt;

  // Day and month may come in either order.
  std::optional<uint32_t> day = parse_u32(w[1]);
  std::optional<uint8_t> month = month_from_name(w[2]);
  // Both fields are read again in the other order, never just the one that failed. "Mar 5" fails
  // as day then month, and the second reading gives day 5, month 3.
  if (!day || !month) {
    day = parse_u32(w[2]);
    month = month_from_name(w[1]);
  }
  if (!day || !month) return std::nullopt;

  // A negative year parses here and is then refused by from_fields.
  const auto year = parse_i64(w[3]);
  if (!year) return std::nullopt;
  return CivilTime::from_fields(*year, *month, *day, hms->hour, hms->minute, hms->second);
}

std::optional<CivilTime> parse_datetime_text(std::string_view text) {
  // Trimming first makes the first space found the one between date and time. A second space there
  // would stay in the hour and fail as a non-digit.
  text = trim(text);
  const std::size_t space = text.find(' ');
  if (space == std::string_view::npos) return std::nullopt;
  const auto date = split(text.substr(0, space), '-');
  if (date.size() < 3) return std::nullopt;
  const auto year = parse_u32(date[0]);
  const auto month = parse_u32(date[1]);
  const auto day = parse_u32(date[2]);
  if (!year || !month || !day) return std::nullopt;
  const auto hms = parse_hms(text.substr(space + 1));
  if (!hms) return std::nullopt;
  return CivilTime::from_fields(*year, *month, *day, hms->hour, hms->minute, hms->second);
}

}  // namespace qmx
