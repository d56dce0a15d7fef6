/*
 * Pins down the text helpers with literal inputs and results: padding and table rows, splitting
 * and joining, ASCII case, and number formatting. Widths count characters, not bytes, so several
 * cases use UTF-8 letters of more than one byte.
 */
#include "base/text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qmx {
namespace {

TEST(Text, PaddingCountsCodePointsAndNeverCuts) {
  EXPECT_EQ(pad_right("ab", 5), "ab   ");
  EXPECT_EQ(pad_left("ab", 5), "   ab");
  EXPECT_EQ(pad_right("caf\xC3\xA9", 6), "caf\xC3\xA9  ");  // four characters, five bytes
  EXPECT_EQ(pad_left("caf\xC3\xA9", 6), "  caf\xC3\xA9");
  EXPECT_EQ(pad_right("toolong", 3), "toolong");
  EXPECT_EQ(pad_left("toolong", 3), "toolong");
  EXPECT_EQ(pad_right("Label", 10, '.'), "Label.....");
  // Unlike the pad functions, fit gives exactly the asked width: it cuts what is longer and pads
  // what is shorter.
  EXPECT_EQ(fit("FastEthernet", 4), "Fast");
  EXPECT_EQ(fit("\xC3\xA9\xC3\xA9\xC3\xA9", 2), "\xC3\xA9\xC3\xA9");
  EXPECT_EQ(fit("ab", 4), "ab  ");
}

TEST(Text, ColumnsLayOutAShowRow) {
  const std::vector<Column> cols{{10}, {6, Align::Right}, {3}, {0}};
  // Nothing is put between columns: "12" fills its six places from the right and "up" follows at
  // once. Width 0 adds no padding to the last cell.
  EXPECT_EQ(columns(cols, {"Fa0/1", "12", "up", "last"}), "Fa0/1         12up last");
  // A long cell pushes the rest of the row to the right.
  EXPECT_EQ(columns(cols, {"GigabitEthernet0/1", "1", "x", "y"}), "GigabitEthernet0/1     1x  y");
  // Fewer cells end the row; extra cells are appended as they are.
  EXPECT_EQ(columns(cols, {"a"}), "a         ");
  EXPECT_EQ(columns({{2}}, {"a", "b", "c"}), "a bc");
}

TEST(Text, WordsAndTrim) {
  EXPECT_EQ(split_words("  show  ip\troute \r\n"), (std::vector<std::string>{"show", "ip", "route"}));
  EXPECT_TRUE(split_words(" \t\v\f ").empty());
  EXPECT_TRUE(split_words("").empty());
  // Only ASCII white space separates: a no-break space belongs to the word.
  EXPECT_EQ(split_words("a\xC2\xA0"
                        "b c"),
            (std::vector<std::string>{"a\xC2\xA0"
                                      "b",
                                      "c"}));
  EXPECT_EQ(trim("\t  hello world \n"), "hello world");
  EXPECT_EQ(trim("   "), "");
  EXPECT_EQ(join({"a", "b", "c"}, ", "), "a, b, c");
  EXPECT_EQ(join({}, ","), "");
  EXPECT_EQ(join({"only"}, ","), "only");
}

TEST(Text, CaseAndPrefix) {
  EXPECT_EQ(to_lower_ascii("ShOW Ip \xC3\x89"), "show ip \xC3\x89");  // non-ASCII untouched
  // The characters @, [, ` and { sit directly beside the letter ranges in ASCII, so a range check
  // that is off by one would change them.
  EXPECT_EQ(to_upper_ascii("conf t @[`{"), "CONF T @[`{");
  EXPECT_TRUE(starts_with("interface", "int"));
  EXPECT_TRUE(starts_with("int", ""));
  EXPECT_FALSE(starts_with("in", "int"));
  EXPECT_FALSE(starts_with("Interface", "int"));
}

TEST(Text, FirstCharsNeverSplitsACharacter) {
  EXPECT_EQ(first_chars("uplink to core", 6), "uplink");
  EXPECT_EQ(first_chars("short", 18), "short");
  EXPECT_EQ(first_chars("Café–Büro", 5), "Café–");  // é and – are two and three bytes
  EXPECT_EQ(first_chars("abc", 0), "");
}

TEST(Text, ZeroPadding) {
  EXPECT_EQ(zpad(10, 4), "0010");
  EXPECT_EQ(zpad(0, 2), "00");
  // The width is a minimum: five digits stay whole in a width of 3.
  EXPECT_EQ(zpad(12345, 3), "12345");
  EXPECT_EQ(zpad(18446744073709551615u, 0), "18446744073709551615");
}

TEST(Text, LongListsNameTheFirstFewAndCountTheRest) {
  EXPECT_EQ(join_first({"a", "b", "c"}, ", ", 3), "a, b, c");
  EXPECT_EQ(join_first({"a", "b", "c", "d"}, ", ", 3), "a, b, c, and 1 more");
  // With no item shown, the count stands alone, without a separator before it.
  EXPECT_EQ(join_first({"a", "b"}, "; ", 0), "and 2 more");
  EXPECT_EQ(join_first({}, ", ", 3), "");
  // 5000 items less the 3 shown leaves 4997, which is printed with grouped digits.
  EXPECT_EQ(join_first(std::vector<std::string>(5000, "p"), ", ", 3), "p, p, p, and 4,997 more");
  for (const auto& [n, text] : std::vector<std::pair<uint64_t, std::string>>{
           {0, "0"}, {999, "999"}, {1000, "1,000"}, {64035, "64,035"}, {1234567, "1,234,567"},
           {18446744073709551615u, "18,446,744,073,709,551,615"}})
    EXPECT_EQ(grouped_digits(n), text);
}

}  // namespace
}  // namespace qmx
