#include "shell/ios/grammar/regex.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace qmx
