// The --More-- pager of a console session: output longer than one screen is
// held back and released a page or a line at a time.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace qmx {

// Key codes of a --More-- prompt.
inline constexpr uint8_t kPagerNextPage = 0;
inline constexpr uint8_t kPagerNextLine = 1;

inline constexpr std::size_t kDefaultPageLines = 23;

// A line whose first byte is 0x01 continues the line before it (the byte is
// dropped); a leading one stands alone.
std::vector<std::string> join_continuation_lines(std::vector<std::string> lines);

struct OutputPager {
  std::deque<std::string> held;
  std::optional<uint16_t> terminal_length;  // set by "terminal length"
  bool paging = false;

  // The lines to show now; with paging on, what does not fit one page is
  // held (replacing anything held before).
  std::vector<std::string> paginate(std::vector<std::string> lines);
  // The answer to a --More-- prompt: a page, one line, or (any other key)
  // nothing, with the held lines dropped.
  std::vector<std::string> more(uint8_t key);

  bool has_more() const { return !held.empty(); }

  bool operator==(const OutputPager&) const = default;
};

}  // namespace qmx
