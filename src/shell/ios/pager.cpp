/*
 * Cuts command output into screen pages. Continuation lines are joined first so that each counted
 * line is a complete one; the first page is then returned and the rest waits in `held`, from which
 * each key press takes lines at the front.
 */
#include "shell/ios/pager.h"

#include <utility>

namespace qmx {

std::vector<std::string> join_continuation_lines(std::vector<std::string> lines) {
  std::vector<std::string> out;
  out.reserve(lines.size());
  for (std::string& line : lines) {
    if (!line.empty() && line.front() == '\x01') {
      if (out.empty()) {
        out.push_back(line.substr(1));
      } else {
        out.back().append(line, 1, std::string::npos);
      }
      continue;
    }
    out.push_back(std::move(line));
  }
  return out;
}

std::vector<std::string> OutputPager::paginate(std::vector<std::string> lines) {
  lines = join_continuation_lines(std::move(lines));
  std::size_t page = kDefaultPageLines;
  // A length of 24 gives pages of 23 lines; 0 and 1 give a page of 0, which turns paging off.
  if (terminal_length) page = *terminal_length <= 1 ? 0 : *terminal_length - 1u;
  if (page == 0 || !paging || lines.size() <= page) return lines;
  held.assign(std::make_move_iterator(lines.begin() + static_cast<std::ptrdiff_t>(page)),
              std::make_move_iterator(lines.end()));
  lines.resize(page);
  return lines;
}

std::vector<std::string> OutputPager::more(uint8_t key) {
  std::size_t count = 0;
  if (key == kPagerNextPage) {
    count = kDefaultPageLines;
    // At least one line is released even for a length of 0 or 1, so the held output still drains.
    if (terminal_length) count = *terminal_length <= 1 ? 1 : *terminal_length - 1u;
  } else if (key == kPagerNextLine) {
    count = 1;
  } else {
    held.clear();
    return {};
  }
  std::vector<std::string> out;
  while (count > 0 && !held.empty()) {
    out.push_back(std::move(held.front()));
    held.pop_front();
    --count;
  }
  return out;
}

}  // namespace qmx
