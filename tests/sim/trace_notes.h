// Whether a trace record carries a note, on its way in or out.
#pragma once

#include <algorithm>
#include <string_view>

#include "sim/kernel/trace.h"

namespace qmx::test {

inline bool has_note(const TraceRecord& r, std::string_view text) {
  auto match = [&](const TraceNote& n) { return n.text == text; };
  return std::any_of(r.in_notes.begin(), r.in_notes.end(), match) ||
         std::any_of(r.out_notes.begin(), r.out_notes.end(), match);
}

}  // namespace qmx::test
