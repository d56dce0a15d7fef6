#include "shell/ios/grammar/matcher.h"

#include <gtest/gtest.h>

#include <vector>

namespace qmx {
namespace {

std::optional<std::string> noop(CommandContext&) { return std::nullopt; }

// A small table in the shape of the EXEC and interface tables.
constexpr std::string_view kRows[] = {
    "show ip route",                     // 0
    "show ip route <ip>",                // 1
    "show ip route connected",           // 2
    "show ip route static",              // 3
    "show ipv6 route",                   // 4
    "show interfaces <if>",              // 5
    "ssh <word>",                        // 6
    "enable",                            // 7
    "exit",                              // 8
    "ping <ip>",                         // 9
    "ping <v6>",                         // 10
    "ping <word>",                       // 11
    "ping ipv6 <v6>",                    // 12
    "terminal length <num:0-512>",       // 13
    "telnet <word>",                     // 14
    "traceroute <ip>",                   // 15
    "interface <if>",                    // 16
    "interface range <ifr>",             // 17
    "description <line>",                // 18
    "encapsulation dot1Q <num:1-4094>",  // 19
    "ip address <ip> <mask>",            // 20
    "area <area> range <ip> <mask>",     // 21
};

MatchResult match(std::string_view line) { return match_patterns(kRows, line); }

std::size_t row_of(const MatchResult& r) {
  const auto* m = std::get_if<CommandMatch>(&r);
  return m ? m->row : SIZE_MAX;
}

MatchError error_of(const MatchResult& r) {
  const auto* e = std::get_if<MatchError>(&r);
  return e ? *e : MatchError{MatchErrorKind::Invalid, SIZE_MAX};
}

arg::Keyword kw(const char* t) { return arg::Keyword{t}; }

TEST(Matcher, ChoosesRowsByTheAbbreviationRules) {
  struct Case {
    std::string_view line;
    std::size_t row;
  };
  const Case cases[] = {
      // Many rows share "show" and "ip": one choice, not an ambiguity.
      {"sh ip ro", 0},
      {"SHOW IP ROUTE", 0},
      // "ip" is exact for "ip" although it also abbreviates "ipv6".
      {"show ip route", 0},
      {"show ipv route", 4},
      {"sh ip route conn", 2},
      {"show ip route 10.1.2.3", 1},
      {"ena", 7},
      {"ex", 8},
      // Keyword beats argument slot; argument slots in row order.
      {"ping 10.0.0.1", 9},
      {"ping 2001:db8::1", 10},
      {"ping ipx", 11},
      {"ping ipv6 ::1", 12},
      {"term len +20", 13},
      // The table's "dot1Q" is reached only by abbreviation, in any case.
      {"encapsulation dot1q 10", 19},
      {"enc DOT1Q 10", 19},
      {"interface fa 0/1", 16},
      {"interface fa0/1", 16},
      {"int range fa0/1 - 2", 17},
      {"area 0.0.0.10 range 10.0.0.0 255.0.0.0", 21},
  };
  for (const Case& c : cases) EXPECT_EQ(row_of(match(c.line)), c.row) << c.line;
}

TEST(Matcher, ErrorsAndCaretOffsets) {
  struct Case {
    std::string_view line;
    MatchError error;
  };
  const Case cases[] = {
      {"", MatchError::incomplete()},
      {" \t\u00A0", MatchError::incomplete()},
      {"show", MatchError::incomplete()},
      {"ping i", MatchError::incomplete()},
      {"show ip route 1.2.3.4 extra", MatchError::invalid(22)},
      {"terminal length 600", MatchError::invalid(16)},
      {"terminal length -1", MatchError::invalid(16)},
      {"ping ip 10.0.0.1", MatchError::invalid(8)},
      {"interface fa0/1 extra", MatchError::invalid(16)},
      {"interface fa 0/1 extra", MatchError::invalid(17)},
      {"ip address 10.0.0.1 255.0.255.0", MatchError::invalid(20)},
      {"ip address 010.0.0.1 255.0.0.0", MatchError::invalid(11)},
      {"xyzzy", MatchError::invalid(0)},
      {"  show xyz", MatchError::invalid(7)},
      {"enable now", MatchError::invalid(7)},
      // Decided at once, although "how" could never follow "ssh".
      {"s how", MatchError::ambiguous()},
      {"e", MatchError::ambiguous()},
      {"en", MatchError::ambiguous()},
      {"t", MatchError::ambiguous()},
  };
  for (const Case& c : cases) EXPECT_EQ(error_of(match(c.line)), c.error) << c.line;
}

TEST(Matcher, ValuesOnePerPatternWordInPatternOrder) {
  const auto r = match("int  ra fa 0/1 - 2 ,  gi0/1 ");
  ASSERT_EQ(row_of(r), 17u);
  const std::vector<Arg> expected = {
      kw("interface"), kw("range"),
      arg::IfRange{{IfName::make(IfKind::FastEthernet, {0, 1}), IfName::make(IfKind::FastEthernet, {0, 2}),
                    IfName::make(IfKind::GigabitEthernet, {0, 1})}}};
  EXPECT_EQ(std::get<CommandMatch>(r).args, expected);

  const auto d = match("descr   two    words  ");
  ASSERT_EQ(row_of(d), 18u);
  EXPECT_EQ(std::get<CommandMatch>(d).args, (std::vector<Arg>{kw("description"), arg::Line{"two    words"}}));

  const auto e = match("encap dot1q 10");
  EXPECT_EQ(std::get<CommandMatch>(e).args,
            (std::vector<Arg>{kw("encapsulation"), kw("dot1Q"), arg::Num{10}}));
}

TEST(Matcher, RowOrderDecidesBetweenSlotsThatBothFit) {
  constexpr std::string_view word_first[] = {"ping <word>", "ping <ip>"};
  EXPECT_EQ(row_of(match_patterns(word_first, "ping 10.0.0.1")), 0u);
  constexpr std::string_view ip_first[] = {"ping <ip>", "ping <word>"};
  EXPECT_EQ(row_of(match_patterns(ip_first, "ping 10.0.0.1")), 0u);
}

TEST(Matcher, ARowThatFinishedInAnEarlierStepStaysAhead) {
  // The two-word interface consumes the whole line one step before the
  // "<word> <word>" row does, so it wins although it comes later.
  constexpr std::string_view rows[] = {"int <word> <word>", "int <if>"};
  const auto r = match_patterns(rows, "int fa 0/1");
  EXPECT_EQ(row_of(r), 1u);
}

TEST(Matcher, CandidatesAfterSomeWordsForHelp) {
  std::vector<std::vector<PatternToken>> patterns;
  for (std::string_view row : kRows) patterns.push_back(parse_table_pattern(row));
  const std::string line = "sh ip route";
  const auto words = tokenize_line(line);
  auto out = match_command_line(patterns, words, line);
  ASSERT_TRUE(std::holds_alternative<CandidateList>(out));
  std::vector<std::size_t> rows;
  for (const MatchCandidate& c : std::get<CandidateList>(out)) rows.push_back(c.row);
  EXPECT_EQ(rows, (std::vector<std::size_t>{0, 1, 2, 3}));
  EXPECT_TRUE(is_complete(std::get<CandidateList>(out)[0], patterns));
  EXPECT_FALSE(is_complete(std::get<CandidateList>(out)[1], patterns));
}

TEST(Matcher, WordsWithoutAnyCandidateRowAreInvalidNotIncomplete) {
  EXPECT_EQ(error_of(match_patterns({}, "  shutdown")), MatchError::invalid(2));
  EXPECT_EQ(error_of(match_patterns({}, "")), MatchError::incomplete());
}

TEST(Matcher, MatchesCommandRows) {
  static constexpr CommandSpec kTable[] = {
      {"shutdown", noop, PlatformClass::All, Negatable::Yes},
      {"speed <num:10-1000>", noop, PlatformClass::All, Negatable::Yes},
  };
  const std::vector<const CommandSpec*> candidates = {&kTable[1], &kTable[0]};
  const auto r = match_in_tables(candidates, "sh");
  EXPECT_EQ(row_of(r), 1u);
  EXPECT_EQ(error_of(match_in_tables(candidates, "speed 5")), MatchError::invalid(6));
}

TEST(Matcher, PlatformAndNoFormFilterComeBeforeMatching) {
  static constexpr CommandSpec kConfig[] = {
      {"hostname <word>", noop, PlatformClass::All, Negatable::Yes},
      {"router ospf <num:1-65535>", noop, PlatformClass::Layer3, Negatable::Yes},
      {"spanning-tree mode <word>", noop, PlatformClass::Switches, Negatable::No},
  };
  static constexpr CommandSpec kMore[] = {
      {"ip routing", noop, PlatformClass::MultilayerSwitches, Negatable::Yes},
  };
  const CommandTable tables[] = {kConfig, kMore};

  const auto on_switch = candidate_rows(tables, DeviceKind::Switch, NoForm::No);
  EXPECT_EQ(on_switch, (std::vector<const CommandSpec*>{&kConfig[0], &kConfig[2]}));
  // A router-only row is invisible on a switch: the same words are invalid there.
  EXPECT_EQ(error_of(match_in_tables(on_switch, "router ospf 1")), MatchError::invalid(0));

  const auto no_on_l3 = candidate_rows(tables, DeviceKind::L3Switch, NoForm::Yes);
  EXPECT_EQ(no_on_l3, (std::vector<const CommandSpec*>{&kConfig[0], &kConfig[1], &kMore[0]}));
  EXPECT_EQ(error_of(match_in_tables(no_on_l3, "spanning-tree mode pvst")), MatchError::invalid(0));
  EXPECT_EQ(row_of(match_in_tables(no_on_l3, "ip rout")), 2u);

  EXPECT_EQ(candidate_rows(tables, DeviceKind::Firewall, NoForm::No),
            (std::vector<const CommandSpec*>{&kConfig[0]}));
}

}  // namespace
}  // namespace qmx
