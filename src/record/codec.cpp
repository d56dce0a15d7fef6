#include "record/codec.h"

#include <cstdlib>

#include "record/float_text.h"

namespace qmx::rec {

namespace {
bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr std::string_view kNotNumberKey = "invalid value: expected key to be a number in quotes";
}  // namespace

// The key is read the way the JSON text reader reads a number standing alone:
// it must begin with a digit or a minus sign and hold nothing after the
// number. Faults found inside the number carry the count of key bytes read.
Status parse_unsigned_key(std::string_view key, const KeyWhere& where, std::uint64_t max,
                          std::string_view name, std::uint64_t& out) {
  if (key.empty() || !(is_digit(key[0]) || key[0] == '-')) return where.fail(std::string(kNotNumberKey));
  std::size_t pos = 0;
  const bool negative = key[0] == '-';
  if (negative) {
    pos = 1;
    if (pos == key.size()) return where.fail_at("EOF while parsing a value", pos);
    if (!is_digit(key[pos])) return where.fail_at("invalid number", pos + 1);
  }
  bool is_float = false;
  std::uint64_t mag = 0;
  bool overflow = false;
  if (key[pos] == '0') {
    ++pos;
    if (pos < key.size() && is_digit(key[pos])) return where.fail_at("invalid number", pos + 1);
  } else {
    while (pos < key.size() && is_digit(key[pos])) {
      const auto d = static_cast<std::uint64_t>(key[pos] - '0');
      if (mag > (UINT64_MAX - d) / 10) overflow = true;
      if (!overflow) mag = mag * 10 + d;
      ++pos;
    }
  }
  auto digits_after = [&](std::size_t& p) -> Status {
    if (p == key.size()) return where.fail_at("EOF while parsing a value", p);
    if (!is_digit(key[p])) return where.fail_at("invalid number", p + 1);
    while (p < key.size() && is_digit(key[p])) ++p;
    return {};
  };
  if (pos < key.size() && key[pos] == '.') {
    is_float = true;
    ++pos;
    Status st = digits_after(pos);
    if (!st) return st;
  }
  if (pos < key.size() && (key[pos] == 'e' || key[pos] == 'E')) {
    is_float = true;
    ++pos;
    if (pos < key.size() && (key[pos] == '+' || key[pos] == '-')) ++pos;
    Status st = digits_after(pos);
    if (!st) return st;
  }
  // A negative zero and integers beyond the 64-bit kinds are floats, as in a tree.
  if (overflow || (negative && (mag == 0 || mag > (std::uint64_t{1} << 63)))) is_float = true;
  const std::string number(key.substr(0, pos));
  if (is_float) {
    const double d = std::strtod(number.c_str(), nullptr);
    if (!std::isfinite(d)) return where.fail_at("number out of range", pos);
    return where.fail_at(
        "invalid type: floating point `" + format_f64(d) + "`, expected " + std::string(name), pos);
  }
  if (negative || mag > max)
    return where.fail_at("invalid value: integer `" + number + "`, expected " + std::string(name), pos);
  if (pos != key.size()) return where.fail(std::string(kNotNumberKey));
  out = mag;
  return {};
}

}  // namespace qmx::rec
