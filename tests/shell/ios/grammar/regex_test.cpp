#include "shell/ios/grammar/regex.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/sanitizers.h"

namespace qmx {
namespace {

bool m(std::string_view pattern, std::string_view line) {
  auto re = Regex::compile(pattern);
  EXPECT_TRUE(re.ok()) << pattern;
  return re.ok() && re->matches(line);
}

TEST(Regex, Dialect) {
  struct Case {
    std::string_view pattern;
    std::string_view line;
    bool match;
  };
  const Case cases[] = {
      {"x", "a x b", true},
      {"X", "a x b", false},  // case-sensitive
      {"^interface", "interface Gi0/1", true},
      {"^interface", " interface Gi0/1", false},
      {"up$", "line protocol is up", true},
      {"up$", "up and down", false},
      {"^$", "", true},
      {"^$", " ", false},
      {"a.c", "abc", true},
      {"a.c", "ac", false},
      {"ab*c", "ac", true},
      {"ab+c", "ac", false},
      {"ab+c", "abbbc", true},
      {"ab?c", "abbc", false},
      {"colou?r", "color", true},
      {"Fa|Gi", "GigabitEthernet0/1", true},
      {"^(Fa|Gi)0/1$", "Gi0/1", true},
      {"^(Fa|Gi)0/1$", "Se0/1", false},
      {"(ab)+$", "xababab", true},
      {"^(a|ab)(c|bcd)$", "abcd", true},
      {"[0-9]+/[0-9]+", "Fa0/12", true},
      {"[^0-9]", "12345", false},
      {"[^0-9]", "123a5", true},
      {"[]x]", "]", true},
      {"[^]x]", "]", false},
      {"[a-]", "-", true},
      {"\\.", "a.b", true},
      {"\\.", "ab", false},
      {"\\(", "f(x)", true},
      {"_1_", "1", true},
      {"_1_", "vlan 1 active", true},
      {"_1_", "(1)", true},
      {"_1_", "{1}", true},
      {"_1_", "a,1,b", true},
      {"_1_", "vlan 10", false},
      {"_1_", "x1", false},
      {"Gi_", "Gi", true},
      {"é.", "café!", true},  // characters, not bytes
      {"^.....$", "café!", true},
      {"(^)*x", "x", true},
      {"()", "anything", true},
      {"a|", "zzz", true},
  };
  for (const Case& c : cases) EXPECT_EQ(m(c.pattern, c.line), c.match) << c.pattern << " on " << c.line;
}

TEST(Regex, CompileErrors) {
  for (std::string_view bad :
       {"a**", "a+?", "*a", "+", "?", "(ab", "ab)", "[ab", "[", "[^", "a\\", "(|", "x|*"}) {
    EXPECT_FALSE(Regex::compile(bad).ok()) << bad;
  }
  EXPECT_FALSE(Regex::compile(std::string(1000, '(') + std::string(1000, ')')).ok());
  EXPECT_TRUE(Regex::compile(std::string(40, '(') + "a" + std::string(40, ')')).ok());
}

TEST(Regex, NestedRepeatsOnALongLineStayFast) {
  const std::string line(2000, 'a');
  EXPECT_FALSE(m("(a*)*(a|b)*b", line));
  EXPECT_TRUE(m("((a+)+)+$", line));
}

// However long the pattern and the line, one comparison takes a moment: a
// run of equal starred items costs one, and any other pairing stops at a
// fixed budget of work.
TEST(Regex, NoPatternAndLinePairTakesLong) {
  // The sanitizers' instrumented code runs some thirty times slower; the
  // bound still tells a budgeted match from one that runs away.
  const auto within = [](std::chrono::milliseconds limit, auto&& what) {
    const auto started = std::chrono::steady_clock::now();
    what();
    EXPECT_LT(std::chrono::steady_clock::now() - started, ::test::kUnderSanitizers ? limit * 30 : limit);
  };
  std::string stars;
  for (int i = 0; i < 5000; ++i) stars += "a*";
  const std::string long_line(1'000'000, 'a');
  within(std::chrono::milliseconds(100), [&] {
    EXPECT_TRUE(m(stars, long_line));
    EXPECT_FALSE(m(stars + "b", long_line));
  });

  std::string mixed;
  for (int i = 0; i < 2500; ++i) mixed += "a*b*";
  within(std::chrono::milliseconds(500), [&] { EXPECT_FALSE(m(mixed + "c", std::string(100'000, 'a'))); });
  // Within the budget the answer is exact, a long pattern included.
  EXPECT_TRUE(m(mixed + "c", std::string(200, 'a') + "c"));
  EXPECT_FALSE(m(mixed + "c", std::string(200, 'a')));
}

}  // namespace
}  // namespace qmx
