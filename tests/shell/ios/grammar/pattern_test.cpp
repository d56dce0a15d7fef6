/*
 * Exercises the pattern language of the command tables from the smallest piece upward: single
 * tokens, whole patterns, then tables of rows, whose fault reports repeat the token errors. Two
 * further tests cover which device kinds a platform class accepts and how a typed line is cut into
 * words. The tests share only a do-nothing handler, so they can run in any order.
 */
#include "shell/ios/grammar/pattern.h"

#include <gtest/gtest.h>

#include "shell/ios/grammar/command_spec.h"
#include "shell/ios/grammar/tokenize.h"

namespace qmx {
namespace {

// Fills the handler column of the sample rows. It must be a real function, because the table check
// reports a null handler as a fault.
std::optional<std::string> noop(CommandContext&) { return std::nullopt; }

// An unknown or misspelled slot is not an error: "<IP>", "<ip" and "<name>" all come back as
// keywords. A typo in a table row therefore parses without complaint.
TEST(PatternToken, ClassifiesSlotsByExactSpellingOnly) {
  struct Case {
    std::string_view word;
    ArgKind kind;
  };
  const Case cases[] = {
      {"<ip>", ArgKind::Ip},       {"<mask>", ArgKind::Mask},    {"<wild>", ArgKind::Wild},
      {"<word>", ArgKind::Word},   {"<line>", ArgKind::Line},    {"<if>", ArgKind::If},
      {"<ifr>", ArgKind::IfRange}, {"<v6>", ArgKind::V6},        {"<v6p>", ArgKind::V6p},
      {"<mac>", ArgKind::Mac},     {"<area>", ArgKind::Area},    {"<IP>", ArgKind::Keyword},
      {"<ip", ArgKind::Keyword},   {"<name>", ArgKind::Keyword}, {"dot1Q", ArgKind::Keyword},
      {"<num", ArgKind::Keyword},
  };
  for (const Case& c : cases) {
    auto t = parse_pattern_token(c.word);
    ASSERT_TRUE(t.ok()) << c.word;
    EXPECT_EQ(t->kind, c.kind) << c.word;
    EXPECT_EQ(t->text, c.word);
  }
}

TEST(PatternToken, NumberFormBoundsAndDefects) {
  // 4294967295 is the largest 32-bit unsigned value; one more is among the refused bounds below.
  auto t = parse_pattern_token("<num:0-4294967295>");
  ASSERT_TRUE(t.ok());
  EXPECT_EQ(t->kind, ArgKind::Num);
  EXPECT_EQ(t->lo, 0u);
  EXPECT_EQ(t->hi, 4294967295u);
  auto only_zero = parse_pattern_token("<num:0-0>");
  ASSERT_TRUE(only_zero.ok());
  EXPECT_EQ(only_zero->hi, 0u);

  // Once a word starts with "<num:" it must be complete and correct. Unlike "<num", which is a
  // keyword, a missing bound, dash or closing bracket, a sign, a letter or an overflowing bound
  // makes the parse fail.
  for (std::string_view bad : {"<num:>", "<num:5>", "<num:1-4294967296>", "<num:a-5>", "<num:1-5", "<num:-5>",
                               "<num:1-+5>", "<num:"}) {
    EXPECT_FALSE(parse_pattern_token(bad).ok()) << bad;
  }
  EXPECT_EQ(parse_pattern_token("<num:15>").error(), "num range");
}

TEST(Pattern, SplitsAtAnyWhiteSpace) {
  auto p = parse_pattern("  ip\taddress  <ip> <mask> ");
  ASSERT_TRUE(p.ok());
  ASSERT_EQ(p->size(), 4u);
  EXPECT_EQ((*p)[0].text, "ip");
  EXPECT_EQ((*p)[1].text, "address");
  EXPECT_EQ((*p)[3].kind, ArgKind::Mask);
}

TEST(CommandTables, CheckReportsEveryMalformedRow) {
  static constexpr CommandSpec kGood[] = {
      {"terminal length <num:0-512>", noop, PlatformClass::All, Negatable::No},
      {"<num:1-2147483647> <line>", noop, PlatformClass::Routers, Negatable::Yes},
  };
  // Row 0 is sound, so the expected indexes start at 1: they give the position in the table, not a
  // running count of faults.
  static constexpr CommandSpec kBad[] = {
      {"shutdown", noop, PlatformClass::All, Negatable::Yes},
      {"vlan <num:1>", noop, PlatformClass::Switches, Negatable::No},
      {"   ", noop, PlatformClass::All, Negatable::No},
      {"speed <num:100-10>", noop, PlatformClass::All, Negatable::No},
      {"duplex full", nullptr, PlatformClass::All, Negatable::No},
  };
  const NamedTable good[] = {{"GOOD", kGood}};
  EXPECT_TRUE(check_command_tables(good).empty());

  const NamedTable both[] = {{"GOOD", kGood}, {"BAD", kBad}};
  const auto faults = check_command_tables(both);
  ASSERT_EQ(faults.size(), 4u);
  EXPECT_EQ(faults[0], "BAD[1] \"vlan <num:1>\": num range");
  EXPECT_EQ(faults[1], "BAD[2] \"   \": empty pattern");
  // Bounds that are readable but reversed get a longer message than bounds that cannot be read, as
  // in BAD[1].
  EXPECT_EQ(faults[2], "BAD[3] \"speed <num:100-10>\": num range: low bound above high bound");
  EXPECT_EQ(faults[3], "BAD[4] \"duplex full\": no handler");
}

TEST(PlatformClass, AcceptedDeviceKinds) {
  using K = DeviceKind;
  struct Case {
    PlatformClass c;
    std::vector<K> accepted;
  };
  const Case cases[] = {
      {PlatformClass::Routers, {K::Router}},
      {PlatformClass::Switches, {K::Switch, K::L3Switch}},
      {PlatformClass::Layer3, {K::L3Switch, K::Router}},
      {PlatformClass::Layer2Switches, {K::Switch}},
      {PlatformClass::MultilayerSwitches, {K::L3Switch}},
  };
  for (const Case& c : cases) {
    // Every device kind is tried, so a class that accepts too much fails just like one that
    // accepts too little.
    for (std::size_t k = 0; k < kDeviceKindNames.size(); ++k) {
      // The cast relies on the kinds being numbered from 0 in the order of kDeviceKindNames.
      const K kind = static_cast<K>(k);
      const bool expected = std::find(c.accepted.begin(), c.accepted.end(), kind) != c.accepted.end();
      EXPECT_EQ(platform_accepts(c.c, kind), expected)
          << platform_class_name(c.c) << " " << kDeviceKindNames[k];
    }
  }
  EXPECT_TRUE(platform_accepts(PlatformClass::All, K::Firewall));
  EXPECT_FALSE(platform_accepts(PlatformClass::Layer3, K::Firewall));
}

TEST(Tokenize, WordsAndOffsetsWithUnicodeWhiteSpace) {
  // Offsets count bytes, not characters. U+00A0 takes bytes 4 and 5, so "ip" starts at 6; U+3000
  // takes bytes 15 to 17, so "|inc" starts at 18.
  const std::string line = "  sh\u00A0ip\t route\u3000|inc x!?  ";
  const auto words = tokenize_line(line);
  ASSERT_EQ(words.size(), 5u);
  EXPECT_EQ(words[0], (LineToken{"sh", 2}));
  EXPECT_EQ(words[1], (LineToken{"ip", 6}));
  EXPECT_EQ(words[2], (LineToken{"route", 10}));
  EXPECT_EQ(words[3], (LineToken{"|inc", 18}));
  EXPECT_EQ(words[4], (LineToken{"x!?", 23}));

  EXPECT_TRUE(tokenize_line("").empty());
  EXPECT_TRUE(tokenize_line("\t\u00A0 \u2028\u0085").empty());
  // Invalid UTF-8 is part of a word, never a separator, and never read past.
  const auto odd = tokenize_line("a\xC2 b\xE2\x80");
  ASSERT_EQ(odd.size(), 2u);
  // 0xC2 announces a second byte, yet the space after it still ends the word.
  EXPECT_EQ(odd[0].text, "a\xC2");
  EXPECT_EQ(odd[1].text, "b\xE2\x80");
  // U+200B (zero width space) is not White_Space.
  EXPECT_EQ(tokenize_line("a\u200Bb").size(), 1u);
}

}  // namespace
}  // namespace qmx
