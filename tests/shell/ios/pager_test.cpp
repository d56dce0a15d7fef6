/*
 * Feeds numbered lines to the pager and checks what it shows, what it holds back and what each key
 * releases. A page is one line shorter than the terminal length, so paginate returns at most that
 * many lines and leaves the rest in held for more to hand out.
 */
#include "shell/ios/pager.h"

#include <gtest/gtest.h>

namespace qmx {
namespace {

using Lines = std::vector<std::string>;

Lines numbered(int n) {
  Lines out;
  for (int i = 1; i <= n; ++i) out.push_back("line " + std::to_string(i));
  return out;
}

TEST(OutputPager, DefaultPageHoldsTheRestUntilAKey) {
  OutputPager pager;
  pager.paging = true;
  const Lines shown = pager.paginate(numbered(30));
  ASSERT_EQ(shown.size(), 23u);
  EXPECT_EQ(shown.back(), "line 23");
  EXPECT_EQ(pager.held.size(), 7u);

  // One line leaves six held, less than a page, so the page key empties the queue.
  EXPECT_EQ(pager.more(kPagerNextLine), (Lines{"line 24"}));
  const Lines page = pager.more(kPagerNextPage);
  ASSERT_EQ(page.size(), 6u);
  EXPECT_EQ(page.back(), "line 30");
  EXPECT_FALSE(pager.has_more());

  (void)pager.paginate(numbered(30));
  // This 7 is a key, not a count: a key other than the two named ones discards everything held.
  EXPECT_TRUE(pager.more(7).empty());
  EXPECT_FALSE(pager.has_more());
}

TEST(OutputPager, PageSizeFollowsTheTerminalLength) {
  struct Case {
    std::optional<uint16_t> length;
    bool paging;
    std::size_t shown;      // of 30 lines
    std::size_t next_page;  // lines released by key 0 from what is held
  };
  // Length 10 shows 9 lines and releases 9 more. Lengths 0 and 1 leave no room for a page and turn
  // paging off, and 31 fits all 30 lines exactly.
  const Case cases[] = {
      {std::nullopt, false, 30, 0}, {uint16_t{0}, true, 30, 0}, {uint16_t{1}, true, 30, 0},
      {uint16_t{2}, true, 1, 1},    {uint16_t{10}, true, 9, 9}, {uint16_t{31}, true, 30, 0},
  };
  for (const Case& c : cases) {
    OutputPager pager;
    pager.terminal_length = c.length;
    pager.paging = c.paging;
    EXPECT_EQ(pager.paginate(numbered(30)).size(), c.shown);
    EXPECT_EQ(pager.more(kPagerNextPage).size(), c.next_page);
  }
  // Released pages of a short terminal still move on by one line.
  OutputPager tiny;
  tiny.terminal_length = 0;
  // The lines are put in held directly, because paginate holds nothing at length 0. A page of no
  // lines would never empty the queue.
  tiny.held = {"a", "b"};
  EXPECT_EQ(tiny.more(kPagerNextPage), (Lines{"a"}));
}

TEST(OutputPager, NewOutputReplacesHeldLinesOnlyWhenItOverflows) {
  OutputPager pager;
  pager.paging = true;
  pager.terminal_length = 3;
  (void)pager.paginate(numbered(5));
  // Length 3 gives pages of two, so five lines leave three held. The short output fits and leaves
  // them alone; "x", "y", "z" overflows, and its "z" replaces all three.
  EXPECT_EQ(pager.held.size(), 3u);
  EXPECT_EQ(pager.paginate({"short"}), (Lines{"short"}));
  EXPECT_EQ(pager.held.size(), 3u);
  (void)pager.paginate({"x", "y", "z"});
  EXPECT_EQ(pager.held, (std::deque<std::string>{"z"}));
}

TEST(OutputPager, ContinuationLinesJoinBeforeCounting) {
  // A leading \x01 glues a line to the one before it. With none before, only the marker is
  // removed, and a bare marker adds nothing. The literal is split before "b" because \x01b would
  // be read as one hex escape.
  EXPECT_EQ(join_continuation_lines({"\x01lead", "a",
                                     "\x01"
                                     "b",
                                     "\x01", "c"}),
            (Lines{"lead", "ab", "c"}));
  OutputPager pager;
  pager.paging = true;
  pager.terminal_length = 3;
  // Three raw lines join into two, which just fit the page.
  EXPECT_EQ(pager.paginate({"one", "\x01+", "two"}), (Lines{"one+", "two"}));
  EXPECT_FALSE(pager.has_more());
}

}  // namespace
}  // namespace qmx
