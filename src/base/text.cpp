/*
 * Builds and takes apart short strings for display. Padding and cutting measure through
 * utf8_length and utf8_prefix, so their widths are code points, while case mapping, white space
 * tests and splitting look at single bytes and act on ASCII alone. The row, fixed-width and
 * zero-padding helpers are layered on pad_left and pad_right, and no state is kept between calls.
 */
#include "base/text.h"

#include "base/utf8.h"

namespace qmx {

std::string pad_right(std::string_view s, size_t width, char fill) {
  std::string out(s);
  size_t len = utf8_length(s);
  // The test also guards the unsigned subtraction, which would wrap to a huge count for a text
  // longer than `width`. An "é" is two bytes but one code point, so at width 3 it gets two fills.
  if (len < width) out.append(width - len, fill);
  return out;
}

std::string pad_left(std::string_view s, size_t width, char fill) {
  size_t len = utf8_length(s);
  std::string out;
  if (len < width) out.append(width - len, fill);
  out.append(s);
  return out;
}

std::string fit(std::string_view s, size_t width) { return pad_right(utf8_prefix(s, width), width); }

std::string columns(const std::vector<Column>& cols, const std::vector<std::string>& cells) {
  std::string out;
  for (size_t i = 0; i < cells.size(); ++i) {
    if (i >= cols.size()) {
      out.append(cells[i]);
      continue;
    }
    const Column& c = cols[i];
    out.append(c.align == Align::Left ? pad_right(cells[i], c.width) : pad_left(cells[i], c.width));
  }
  return out;
}

std::string to_lower_ascii(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    // Bytes of multi-byte characters lie outside this range whether char is signed or not, so they
    // pass through unchanged.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string to_upper_ascii(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// substr clamps the count, so an `s` shorter than `prefix` compares unequal instead of reading
// past its end; an empty prefix matches any text.
bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool is_ascii_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::vector<std::string> split_words(std::string_view s) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && is_ascii_space(s[i])) ++i;
    size_t start = i;
    while (i < s.size() && !is_ascii_space(s[i])) ++i;
    // Trailing white space leaves `start` at the end of the text, and without this test it would
    // add an empty word.
    if (i > start) words.emplace_back(s.substr(start, i - start));
  }
  return words;
}

std::string trim(std::string_view s) {
  while (!s.empty() && is_ascii_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_ascii_space(s.back())) s.remove_suffix(1);
  return std::string(s);
}

std::string join(const std::vector<std::string>& parts, std::string_view sep) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out.append(sep);
    out.append(parts[i]);
  }
  return out;
}

std::string join_first(const std::vector<std::string>& parts, std::string_view sep, size_t shown) {
  // Past this return at least one part is left over, so the subtraction below cannot wrap. Five
  // parts with `shown` 2 and ", " give "a, b, and 3 more".
  if (parts.size() <= shown) return join(parts, sep);
  std::string out;
  for (size_t i = 0; i < shown; ++i) {
    out.append(parts[i]);
    out.append(sep);
  }
  return out + "and " + grouped_digits(parts.size() - shown) + " more";
}

std::string grouped_digits(uint64_t n) {
  const std::string digits = std::to_string(n);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits still to come are a multiple of three: in "4997" that is i
    // = 1, with three left. The i > 0 test keeps "123" from starting with a comma.
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

std::string zpad(uint64_t n, size_t width) { return pad_left(std::to_string(n), width, '0'); }

std::string first_chars(std::string_view text, size_t n) { return std::string(utf8_prefix(text, n)); }

}  // namespace qmx
