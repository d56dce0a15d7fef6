// UTF-8 helpers. Valid means the strict form: shortest encodings only, no
// surrogates (U+D800..U+DFFF), nothing above U+10FFFF. Invalid input is
// split into "maximal subparts" (the longest prefix of something that could
// have been a valid sequence, at least one byte), each standing for one
// U+FFFD: the replacement policy Unicode recommends and most tools share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"

namespace qmx {

inline constexpr char32_t kReplacementChar = 0xFFFD;

struct Decoded {
  char32_t cp = 0;
  size_t len = 0;  // bytes taken from the input
  bool operator==(const Decoded&) const = default;
};

// Decodes the code point at the start of `s`; errors on empty input and on
// an invalid sequence.
Result<Decoded> decode_next(std::string_view s);

// Never fails: an invalid start gives U+FFFD with the length of its maximal
// subpart; empty input gives length 0.
Decoded decode_or_replace(std::string_view s);

// The UTF-8 bytes of `cp`; a surrogate or a value above U+10FFFF has no
// encoding and gives the encoding of U+FFFD.
std::string encode(char32_t cp);

bool is_valid_utf8(std::string_view s);

// Code points; each maximal invalid subpart counts as one (as it would show
// once replaced).
size_t utf8_length(std::string_view s);

// `s` with every maximal invalid subpart replaced by U+FFFD.
std::string sanitize_utf8(std::string_view s);

// The longest prefix of at most `max_bytes` bytes that does not cut a
// sequence in two.
std::string_view utf8_truncate(std::string_view s, size_t max_bytes);

// The prefix holding the first `count` code points (counted as utf8_length
// counts them).
std::string_view utf8_prefix(std::string_view s, size_t count);

}  // namespace qmx
