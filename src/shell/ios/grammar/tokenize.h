// Splitting a typed command line into words. Every caller of the command
// language (matcher, dispatcher, help, completion) works on these words and
// their byte offsets, so the caret of an error and the rest-of-line
// arguments can point back into the line exactly as typed.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace qmx {

// One typed word: a slice of the line and the byte offset of its first byte.
struct LineToken {
  std::string_view text;
  std::size_t offset = 0;

  bool operator==(const LineToken&) const = default;
};

// The Unicode White_Space set. A user who pastes text with non-breaking or
// ideographic spaces gets the words they see.
bool is_unicode_space(char32_t cp);

// The words of `line`: maximal runs of characters that are not white space.
// There is no quoting or escaping; "|", "!" and "?" are ordinary characters.
// Invalid UTF-8 counts as ordinary (non-space) characters. The tokens point
// into `line`, which must outlive them.
std::vector<LineToken> tokenize_line(std::string_view line);

// `text` without white space (as above) at its end.
std::string_view trim_end_unicode(std::string_view text);
// `text` without white space at either end.
std::string_view trim_unicode(std::string_view text);

}  // namespace qmx
