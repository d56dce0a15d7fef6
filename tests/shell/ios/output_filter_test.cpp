/*
 * Tests output modifiers in their two stages: the text is parsed into a kind and a compiled
 * pattern or into an error, and the result is then applied to a list of lines. The helpers parsed
 * and error_of unwrap the parser's variant so that the cases can compare plain values. Most of the
 * applying cases share kConfig, so changing a line there changes several expected results.
 */
#include "shell/ios/output_filter.h"

#include <gtest/gtest.h>

namespace qmx {
namespace {

using Lines = std::vector<std::string>;

// A parse error is recorded as a test failure, and a valid modifier is still returned so that the
// caller can run on without reading the wrong alternative.
OutputModifier parsed(std::string_view text) {
  auto r = parse_output_modifier(text);
  EXPECT_TRUE(std::holds_alternative<OutputModifier>(r)) << text;
  if (auto* m = std::get_if<OutputModifier>(&r)) return std::move(*m);
  return OutputModifier{ModifierKind::Include, *Regex::compile("")};
}

ModifierError error_of(std::string_view text) {
  auto r = parse_output_modifier(text);
  if (auto* e = std::get_if<ModifierError>(&r)) return *e;
  ADD_FAILURE() << "parsed: " << text;
  return ModifierIncomplete{};
}

TEST(OutputModifier, KeywordsAbbreviateToAUniquePrefix) {
  EXPECT_EQ(parsed(" i x").kind, ModifierKind::Include);
  EXPECT_EQ(parsed("INC x").kind, ModifierKind::Include);
  EXPECT_EQ(parsed("b x").kind, ModifierKind::Begin);
  EXPECT_EQ(parsed("c x").kind, ModifierKind::Count);
  EXPECT_EQ(parsed("e x").kind, ModifierKind::Exclude);
  EXPECT_EQ(parsed("sec x").kind, ModifierKind::Section);
  // Blanks inside the pattern are part of it; the ends are trimmed.
  const auto m = parsed("include  line protocol  ");
  // The pattern became "line protocol": the outer blanks went and the single inner one stayed, so
  // the two blanks in the next line do not match.
  EXPECT_TRUE(m.pattern.matches("Gi0/1 is up, line protocol is up"));
  EXPECT_FALSE(m.pattern.matches("line  protocol"));
}

TEST(OutputModifier, Errors) {
  struct Case {
    std::string_view text;
    ModifierError error;
  };
  // Columns count from the start of the text, leading blanks included. An unknown keyword is
  // marked at its first letter, so " includes x" gives 1. In " inc a**" the keyword fills columns
  // 1 to 3 and a blank column 4, which gives 5.
  const Case cases[] = {
      {"", ModifierIncomplete{}},
      {"   \t", ModifierIncomplete{}},
      {" include", ModifierIncomplete{}},
      {"include   ", ModifierIncomplete{}},
      {" includes x", ModifierInvalid{1}},
      {"x y", ModifierInvalid{0}},
      {"  z", ModifierInvalid{2}},
      // The caret goes one past the keyword as typed, abbreviated or not.
      {" inc a**", ModifierInvalid{5}},
      {" include (ab", ModifierInvalid{9}},
  };
  for (const Case& c : cases) EXPECT_EQ(error_of(c.text), c.error) << c.text;
}

// Flush lines head blocks and indented ones belong to them; the empty line followed by " stray" is
// there for the section cases.
const Lines kConfig = {
    "hostname R1",
    "!",
    "interface GigabitEthernet0/0",
    " ip address 10.0.0.1 255.0.0.0",
    " no shutdown",
    "!",
    "router ospf 1",
    " network 10.0.0.0 0.255.255.255 area 0",
    "router rip",
    " version 2",
    "",
    " stray",
    "end",
};

TEST(OutputModifier, AppliesEachKind) {
  EXPECT_EQ(apply_output_modifier(parsed("include ^interface"), kConfig),
            (Lines{"interface GigabitEthernet0/0"}));
  // Five indented lines and two "!" lines go, leaving six of the thirteen.
  EXPECT_EQ(apply_output_modifier(parsed("exclude ^ |!"), kConfig),
            (Lines{"hostname R1", "interface GigabitEthernet0/0", "router ospf 1", "router rip", "", "end"}));
  EXPECT_EQ(apply_output_modifier(parsed("begin ^router"), kConfig),
            (Lines{"router ospf 1", " network 10.0.0.0 0.255.255.255 area 0", "router rip", " version 2", "",
                   " stray", "end"}));
  EXPECT_EQ(apply_output_modifier(parsed("begin nothing-here"), kConfig), Lines{});
  // Lines are counted, not occurrences: the interface, address and network lines hold several
  // zeros each and give 3.
  EXPECT_EQ(apply_output_modifier(parsed("count 0"), kConfig),
            (Lines{"Number of lines which match regexp = 3"}));
  EXPECT_EQ(apply_output_modifier(parsed("count zzz"), Lines{}),
            (Lines{"Number of lines which match regexp = 0"}));
}

// One match anywhere in a block keeps all of it: "shut" hits only " no shutdown", yet the
// interface line and its address come along. The block stops before the flush "!".
TEST(OutputModifier, SectionKeepsWholeBlocks) {
  EXPECT_EQ(apply_output_modifier(parsed("section router"), kConfig),
            (Lines{"router ospf 1", " network 10.0.0.0 0.255.255.255 area 0", "router rip", " version 2"}));
  // A match on an indented line keeps its block; an empty line heads a block.
  EXPECT_EQ(apply_output_modifier(parsed("section stray|shut"), kConfig),
            (Lines{"interface GigabitEthernet0/0", " ip address 10.0.0.1 255.0.0.0", " no shutdown", "",
                   " stray"}));
  // Indented lines before the first flush line are a block of their own.
  EXPECT_EQ(apply_output_modifier(parsed("section a"), Lines{" a", " b", "c", " d"}), (Lines{" a", " b"}));
}

}  // namespace
}  // namespace qmx
