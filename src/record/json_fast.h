// The quick reader behind parse_sorted_doc (see json_fast.cpp).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "record/json_parse.h"

namespace qmx::rec {

// Reads `text` into `out` when it is plainly valid; false means "ask the
// general reader" (a fault, or anything it does not handle), with `out` in
// an unspecified state, unless `refused` is set: a text that holds more than
// kMaxValues values is refused here with the general reader's message, as it
// would refuse it, so that its tree is not built twice. Sorted: every
// object's members by key, the last of a repeated key kept; else in text
// order, repeats included.
bool parse_sorted_quick(std::string_view text, TextDoc& out, std::string& refused);
bool parse_plain_quick(std::string_view text, TextDoc& out, std::string& refused);

// Sorts an object's members first[0..n) by key in byte order and keeps the
// last of a repeated key, as the value tree does; gives how many are kept,
// which then lie at the front. Members of one key stay in text order, which
// their `key_end` gives.
std::size_t sort_members(TextMember* first, std::size_t n);

}  // namespace qmx::rec
