// Text helpers for show outputs and command words. Widths count UTF-8 code
// points, so a name with an accent lines up like an ASCII one in a monospace
// view. Padding never cuts: a longer text is kept whole and pushes what
// follows to the right, which is how the console's tables behave; `fit` is
// the one helper that cuts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qmx {

// `s` followed (pad_right) or preceded (pad_left) by `fill` until it is
// `width` code points long.
std::string pad_right(std::string_view s, size_t width, char fill = ' ');
std::string pad_left(std::string_view s, size_t width, char fill = ' ');

// Exactly `width` code points: cut after `width`, or padded on the right.
std::string fit(std::string_view s, size_t width);

enum class Align { Left, Right };

struct Column {
  size_t width = 0;
  Align align = Align::Left;
  bool operator==(const Column&) const = default;
};

// One row: cell i padded to column i (a width of 0 leaves the cell as is,
// the usual choice for an unpadded last column). Cells beyond the columns
// are appended unpadded; missing cells end the row early.
std::string columns(const std::vector<Column>& cols, const std::vector<std::string>& cells);

std::string to_lower_ascii(std::string_view s);
std::string to_upper_ascii(std::string_view s);

bool starts_with(std::string_view s, std::string_view prefix);

// ASCII white space: space, tab, line feed, vertical tab, form feed, carriage
// return.
bool is_ascii_space(char c);
// The runs of non-white-space characters, in order; none for a blank text.
std::vector<std::string> split_words(std::string_view s);
// `s` without leading and trailing ASCII white space.
std::string trim(std::string_view s);

std::string join(const std::vector<std::string>& parts, std::string_view sep);

// The first `shown` parts joined by `sep`, then, when there are more, "and N
// more" for the rest: a list read from a file stays a short line however
// long the file made it.
std::string join_first(const std::vector<std::string>& parts, std::string_view sep, size_t shown);

// `n` in decimal with a comma between each group of three digits: "4,997".
std::string grouped_digits(uint64_t n);

// The first `n` code points of `text` (all of it when shorter): a cut that
// never splits a multi-byte character, for the show columns that print "the
// first n characters" of a description or a name.
std::string first_chars(std::string_view text, size_t n);

// `n` in decimal with leading zeros to at least `width` digits (never cut):
// zpad(10, 4) is "0010".
std::string zpad(uint64_t n, size_t width);

}  // namespace qmx
