#include "record/float_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace qmx::rec {
namespace {

// Lays out the shortest digits of a value. `sci` is std::to_chars'
// scientific text ("-1.2345e-07"), whose digits are already the shortest.
std::string layout(std::string_view sci, int plain_lo, int plain_hi) {
  std::string out;
  if (!sci.empty() && sci.front() == '-') {
    out.push_back('-');
    sci.remove_prefix(1);
  }
  const auto e_pos = sci.find('e');
  std::string_view mant = sci.substr(0, e_pos);
  const int exp = std::atoi(std::string(sci.substr(e_pos + 1)).c_str());
  std::string digits;
  for (char c : mant)
    if (c != '.') digits.push_back(c);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  if (digits == "0") return out + "0.0";

  if (exp >= plain_lo && exp <= plain_hi) {
    if (exp < 0) {
      out += "0.";
      out.append(static_cast<std::size_t>(-exp - 1), '0');
      out += digits;
    } else {
      const auto int_len = static_cast<std::size_t>(exp) + 1;
      if (digits.size() <= int_len) {
        out += digits;
        out.append(int_len - digits.size(), '0');
        out += ".0";
      } else {
        out += digits.substr(0, int_len);
        out.push_back('.');
        out += digits.substr(int_len);
      }
    }
    return out;
  }
  out.push_back(digits[0]);
  if (digits.size() > 1) {
    out.push_back('.');
    out += digits.substr(1);
  }
  out.push_back('e');
  out.push_back(exp < 0 ? '-' : '+');
  out += std::to_string(exp < 0 ? -exp : exp);
  return out;
}

template <typename F>
std::string format(F v, int plain_lo, int plain_hi) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  return layout(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)), plain_lo, plain_hi);
}

}  // namespace

std::string format_f64(double v) { return format(v, -5, 15); }
std::string format_f32(float v) { return format(v, -6, 12); }

}  // namespace qmx::rec
