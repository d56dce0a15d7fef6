#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

#include "base/text.h"
#include "shell/session_fixture.h"
#include "shell/ios/help/help_completions.h"

namespace qmx::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsSupersetOf;
using ::testing::Not;

std::optional<std::string> no_handler(CommandContext&) { return std::nullopt; }

// Rows of a small made-up mode, so the entry builder is tested apart from
// the shipped tables.
struct Rows {
  std::vector<CommandSpec> specs;
  std::vector<const CommandSpec*> rows;

  explicit Rows(std::initializer_list<std::string_view> patterns) {
    for (std::string_view p : patterns) specs.push_back({p, no_handler, PlatformClass::All, Negatable::No});
    for (const CommandSpec& s : specs) rows.push_back(&s);
  }
};

// Describes every keyword as "kw:<path>/<word>" and every argument as none,
// so a test sees which path words the builder handed over.
class EchoSource final : public HelpSource {
 public:
  std::optional<std::string_view> describe(const std::vector<std::string>& path,
                                           const PatternToken& word) const override {
    if (!word.is_keyword()) return std::nullopt;
    std::string& t = texts_.emplace_back("kw:");
    for (const std::string& p : path) t += p + " ";
    t += "/";
    t += word.text;
    return t;
  }

 private:
  mutable std::deque<std::string> texts_;
};

std::vector<HelpEntry> entries(const Rows& r, std::string_view text) {
  auto listed = help_completions(r.rows, text, EchoSource{});
  EXPECT_TRUE(std::holds_alternative<std::vector<HelpEntry>>(listed)) << text;
  if (auto* e = std::get_if<std::vector<HelpEntry>>(&listed)) return *e;
  return {};
}

std::vector<std::string> words_of(const std::vector<HelpEntry>& es) {
  std::vector<std::string> out;
  for (const HelpEntry& e : es) out.push_back(e.word);
  return out;
}

TEST(HelpCompletions, OffersNextWordsWithPathsDefaultsAndCr) {
  const Rows r{"set mode <num:1-8>", "set mode fast", "set Name <word>", "set",
               "clear <ip> <mask>",  "debug <line>"};
  // Keywords carry the path words before them; "set" alone is complete.
  EXPECT_THAT(entries(r, "set "), ElementsAre(HelpEntry{"Name", "kw:set /Name"},
                                              HelpEntry{"mode", "kw:set /mode"}, HelpEntry{"<cr>", ""}));
  // One row per word: the two "mode" rows give one entry.
  EXPECT_THAT(words_of(entries(r, "s")), ElementsAre("set"));
  // A number slot shows its bounds; arguments the source knows nothing about
  // take the kind's own description.
  EXPECT_THAT(entries(r, "set mode "),
              ElementsAre(HelpEntry{"<1-8>", "Number"}, HelpEntry{"fast", "kw:set mode /fast"}));
  EXPECT_THAT(entries(r, "clear 10.0.0.1 "), ElementsAre(HelpEntry{"A.B.C.D", "Network mask"}));
  // Letter case of a partial word does not matter; the keyword keeps its own.
  EXPECT_THAT(words_of(entries(r, "set NA")), ElementsAre("Name"));
  // No syntax while an argument is being typed, and no <cr> either.
  EXPECT_THAT(entries(r, "set mode 3"), ElementsAre());
  EXPECT_THAT(entries(r, "set mode 3 "), ElementsAre(HelpEntry{"<cr>", ""}));
  // A rest-of-line slot takes only finished words: "debug x y" is complete.
  EXPECT_THAT(entries(r, "debug x y "), ElementsAre(HelpEntry{"<cr>", ""}));
  EXPECT_THAT(entries(r, "debug "), ElementsAre(HelpEntry{"LINE", "Text"}));
}

TEST(HelpCompletions, InterfaceSlotsAndErrors) {
  const Rows r{"interface <if>", "interface range <ifr>", "show ip", "show ipx", "sort"};
  EXPECT_THAT(entries(r, "interface "),
              ElementsAre(HelpEntry{"<interface>", ""}, HelpEntry{"range", "kw:interface /range"}));
  EXPECT_THAT(words_of(entries(r, "interface g")), ElementsAre("<interface>"));
  EXPECT_THAT(words_of(entries(r, "interface r")), ElementsAre("<interface>", "range"));

  const auto error = [&](std::string_view text) {
    auto listed = help_completions(r.rows, text, NoHelpSource{});
    EXPECT_TRUE(std::holds_alternative<MatchError>(listed)) << text;
    return std::holds_alternative<MatchError>(listed) ? std::get<MatchError>(listed).kind
                                                      : MatchErrorKind::Incomplete;
  };
  EXPECT_EQ(error("s x"), MatchErrorKind::Ambiguous);
  EXPECT_EQ(error("show ip x "), MatchErrorKind::Invalid);
  EXPECT_EQ(error("nothing "), MatchErrorKind::Invalid);
  // A partial word that fits nothing is an empty listing, not an error.
  EXPECT_THAT(entries(r, "show ip q"), ElementsAre());
}

TEST(HelpCompletions, ArgumentSyntaxTable) {
  const std::vector<std::pair<std::string_view, ArgHelp>> cases = {
      {"<ip>", {"A.B.C.D", "IP address"}},
      {"<mask>", {"A.B.C.D", "Network mask"}},
      {"<wild>", {"A.B.C.D", "Wildcard bits"}},
      {"<num:0-512>", {"<0-512>", "Number"}},
      {"<word>", {"WORD", "Name or value"}},
      {"<line>", {"LINE", "Text"}},
      {"<if>", {"<interface>", std::nullopt}},
      {"<ifr>", {"<interface>", std::nullopt}},
      {"<v6>", {"X:X:X:X::X", "IPv6 address"}},
      {"<v6p>", {"X:X:X:X::X/<0-128>", "IPv6 prefix"}},
      {"<mac>", {"H.H.H", "MAC address"}},
      {"<area>", {"<0-4294967295>", "OSPF area ID as a decimal value"}},
      {"exit", {"", std::string_view{}}},
  };
  for (const auto& [word, expected] : cases)
    EXPECT_EQ(arg_help_text(*parse_pattern_token(word)), expected) << word;
}

TEST(HelpCompletions, ListingOrderFoldsCaseAndPutsCrLast) {
  std::vector<HelpEntry> es{{"<cr>", ""},    {"WORD", ""}, {"ipv6", ""},
                            {"A.B.C.D", ""}, {"ip", ""},   {"Ip", ""}};
  std::stable_sort(es.begin(), es.end(), help_entry_order);
  EXPECT_THAT(words_of(es), ElementsAre("A.B.C.D", "ip", "Ip", "ipv6", "WORD", "<cr>"));
}

TEST(CompleteWord, CompletesOnlyASingleKeyword) {
  const Rows r{"show ip", "ssh <word>", "ping <ip>", "ping ipv6 <v6>", "interface <if>", "set <word>"};
  const std::vector<std::pair<std::string_view, std::optional<std::string>>> cases = {
      {"sh", "show "},
      {"  SH", "  show "},       // leading space kept, the keyword's own spelling
      {"show  i", "show  ip "},  // inner spacing kept
      {"s", std::nullopt},       // show and ssh
      {"show ", std::nullopt},   // nothing being typed
      {"", std::nullopt},
      {"ping i", "ping ipv6 "},
      {"ping 1", std::nullopt},        // an argument is being typed
      {"interface gi", std::nullopt},  // interface types are not completed
      {"set w", std::nullopt},         // an argument slot offers no word
      {"x y", std::nullopt},           // an invalid line
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(complete_word(r.rows, text), expected) << text;
  EXPECT_TRUE(is_completion_word("X:X:X:X::X"));
  EXPECT_FALSE(is_completion_word("<0-512>"));
  EXPECT_FALSE(is_completion_word("10.0.0.1"));
}

// --- Through the console session ---

struct HelpFixture : ConsoleFixture {
  using ConsoleFixture::ConsoleFixture;
  Lines help(std::string_view line) { return s->help(world, line); }
  std::optional<std::string> tab(std::string_view line) {
    auto done = s->complete(world, line, line.size());
    if (!done) return std::nullopt;
    EXPECT_EQ(done->cursor, done->line.size());
    return done->line;
  }
};

TEST(IosHelp, ExecListings) {
  HelpFixture f;
  f.type("");
  const std::vector<std::pair<std::string_view, Lines>> cases = {
      {"terminal ",
       {"  length   Set number of lines on a screen",
        "  monitor  Copy debug output to the current terminal line"}},
      {"TERM ",
       {"  length   Set number of lines on a screen",
        "  monitor  Copy debug output to the current terminal line"}},
      {"terminal length ", {"  <0-512>  Number of lines on screen (0 for no pausing)"}},
      {"terminal length 20 ", {"  <cr>"}},
      {"sh", {"show"}},
      {"s", {"show  ssh"}},
      {"e", {"enable  exit"}},
      {"ping ",
       {"  A.B.C.D     Ping destination address or hostname", "  ipv6        IPv6 echo",
        "  WORD        Ping destination address or hostname",
        "  X:X:X:X::X  Ping destination address or hostname"}},
      {"ping 10.0.0", {"% Unrecognized command"}},
      {"show ip route  extra ", {"% Unrecognized command"}},
      {"shoe", {"% Unrecognized command"}},
      {"s ip ", {"% Ambiguous command:  \"s ip\""}},
      {"show interfaces g", {"GigabitEthernet"}},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(f.help(text), expected) << text;

  const Lines route = f.help("show ip route ");
  ASSERT_EQ(route.size(), 7u);
  EXPECT_TRUE(route[0].starts_with("  A.B.C.D    "));
  EXPECT_THAT(Lines(route.begin() + 1, route.end()),
              ElementsAre(::testing::StartsWith("  connected"), ::testing::StartsWith("  eigrp"),
                          ::testing::StartsWith("  ospf"), ::testing::StartsWith("  rip"),
                          ::testing::StartsWith("  static"), "  <cr>"));
}

TEST(IosHelp, InterfaceTypesOfTheDevice) {
  HelpFixture router;
  router.to_config();
  const Lines on_router = router.help("interface ");
  EXPECT_THAT(on_router, IsSupersetOf({"  GigabitEthernet  GigabitEthernet IEEE 802.3z",
                                       "  Loopback         Loopback interface"}));
  EXPECT_THAT(on_router, Not(Contains(::testing::HasSubstr("Vlan"))));
  EXPECT_EQ(router.help("interface f"), Lines{"% Unrecognized command"});
  EXPECT_EQ(router.help("interface LO"), Lines{"Loopback"});

  HelpFixture sw("switch-24");
  sw.to_config();
  const Lines on_switch = sw.help("interface ");
  EXPECT_THAT(on_switch,
              IsSupersetOf({::testing::StartsWith("  FastEthernet "),
                            ::testing::StartsWith("  GigabitEthernet "), ::testing::StartsWith("  Loopback "),
                            ::testing::StartsWith("  Port-channel "), ::testing::StartsWith("  Vlan ")}));
  EXPECT_THAT(on_switch, Not(Contains(::testing::HasSubstr("<interface>"))));
  EXPECT_EQ(sw.help("interface f"), Lines{"FastEthernet"});
  EXPECT_EQ(sw.help("do show interfaces p"), Lines{"Port-channel"});
}

// A type word typed alone stands where its number is missing: "?" lists
// the number, Enter says the line is incomplete. A type the device lacks
// stays wrong.
TEST(IosHelp, NumberAfterAnInterfaceType) {
  HelpFixture sw("switch-24");
  sw.to_config();
  const std::vector<std::pair<std::string_view, Lines>> cases = {
      {"interface vlan ", {"  <1-4094>  Vlan interface number"}},
      {"interface fastEthernet ", {"  <0-0>  FastEthernet interface number"}},
      {"interface fa ", {"  <0-0>  FastEthernet interface number"}},
      {"interface loopback ", {"  <0-2147483647>  Loopback interface number"}},
      {"interface port-channel ", {"  <1-64>  Port-channel interface number"}},
      {"no interface vlan ", {"  <1-4094>  Vlan interface number"}},
      {"interface range gi ", {"  <0-0>  GigabitEthernet interface number"}},
      {"do show interfaces vlan ", {"  <1-4094>  Vlan interface number"}},
      {"interface serial ", {"% Unrecognized command"}},
      {"hostname vlan ", {"  <cr>"}},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(sw.help(text), expected) << text;

  const Lines incomplete{"% Incomplete command.", ""};
  for (const std::string_view line : {"interface vlan", "no interface vlan", "interface Loopback", "do show interfaces fa"})
    EXPECT_EQ(sw.type(line), incomplete) << line;
  EXPECT_EQ(sw.prompt(), "Switch(config)#");

  HelpFixture router;
  router.to_config();
  EXPECT_EQ(router.help("interface vlan "), Lines{"% Unrecognized command"});
  EXPECT_EQ(router.help("ip route 0.0.0.0 0.0.0.0 gigabitEthernet "),
            Lines{"  <0-0>  GigabitEthernet interface number"});
  EXPECT_EQ(router.type("interface vlan"),
            (Lines{std::string(25, ' ') + "^", "% Invalid input detected at '^' marker.", ""}));
  EXPECT_EQ(router.type("interface gigabitEthernet"), incomplete);
}

TEST(IosHelp, ConfigurationModesDoAndNo) {
  HelpFixture f;
  f.to_config();
  const Lines global = f.help("");
  EXPECT_THAT(global, IsSupersetOf({::testing::MatchesRegex("  do +To run exec commands in config mode"),
                                    ::testing::MatchesRegex("  no +Negate a command or set its defaults"),
                                    ::testing::MatchesRegex("  hostname +Set system's network name")}));
  // Listed in case-insensitive order, one line per word, each word once.
  Lines sorted = global;
  std::sort(sorted.begin(), sorted.end(),
            [](const std::string& a, const std::string& b) { return to_lower_ascii(a) < to_lower_ascii(b); });
  EXPECT_EQ(global, sorted);
  EXPECT_EQ(std::adjacent_find(global.begin(), global.end()), global.end());

  EXPECT_EQ(f.help("do"), Lines{"do"});
  EXPECT_EQ(f.help("no"), Lines{"no"});
  EXPECT_THAT(f.help("no "), Contains(::testing::StartsWith("  hostname")));
  // Only negatable rows follow "no": "do" has no "no" form.
  EXPECT_THAT(f.help("no "), Not(Contains(::testing::StartsWith("  do "))));
  EXPECT_THAT(f.help("do "), Contains(::testing::StartsWith("  show ")));
  EXPECT_EQ(f.help("do sh"), Lines{"show"});
  EXPECT_EQ(f.help("do terminal "), f.help("do   TERMINAL  "));

  // A sub-mode lists its own rows only, though a global command would run.
  f.type("interface g0/0");
  const Lines iface = f.help("");
  EXPECT_THAT(iface, Contains(::testing::StartsWith("  shutdown")));
  EXPECT_THAT(iface, Not(Contains(::testing::StartsWith("  hostname"))));
  EXPECT_THAT(f.help("no "), Contains(::testing::StartsWith("  shutdown")));
  EXPECT_EQ(f.help("no shut "), Lines{"  <cr>"});
}

TEST(IosHelp, OutputModifiersAfterAShowLine) {
  HelpFixture f;
  f.type("");
  f.type("enable");
  const Lines five = {"  begin    Begin with the line that matches",
                      "  count    Count number of lines which match regexp",
                      "  exclude  Exclude lines that match", "  include  Include lines that match",
                      "  section  Filter a section of output"};
  EXPECT_EQ(f.help("show running-config | "), five);
  EXPECT_EQ(f.help("sh nonsense words |"), five);  // what lies before the bar is not matched
  EXPECT_EQ(f.help("show running-config | inc"), Lines{"include"});
  EXPECT_EQ(f.help("show running-config |E"), Lines{"exclude"});
  EXPECT_EQ(f.help("show running-config | x"), Lines{"% Unrecognized command"});
  EXPECT_EQ(f.help("show running-config | include "), Lines{"  LINE  Regular Expression"});
  EXPECT_EQ(f.help("show running-config | include a b"), Lines{"  LINE  Regular Expression"});
  // "s" is no show command: the bar is an ordinary word there.
  EXPECT_EQ(f.help("s | "), Lines{"% Ambiguous command:  \"s |\""});
  // Tab completes the modifier's name, and only a name one modifier has.
  EXPECT_EQ(f.tab("show running-config | inc"), "show running-config | include ");
  EXPECT_EQ(f.tab("show running-config |s"), "show running-config |section ");
  EXPECT_EQ(f.tab("show running-config | e"), "show running-config | exclude ");
  EXPECT_EQ(f.tab("show running-config | x"), std::nullopt);
  EXPECT_EQ(f.tab("show running-config | include "), std::nullopt);
  EXPECT_EQ(f.tab("show running-config | include a"), std::nullopt);
  // After "do" the line is the same show line, bar and all.
  f.type("configure terminal");
  EXPECT_EQ(f.help("do show running-config | "), five);
  EXPECT_EQ(f.help("do show running-config | in"), Lines{"include"});
  EXPECT_EQ(f.help("do show running-config | include "), Lines{"  LINE  Regular Expression"});
  EXPECT_EQ(f.tab("do show running-config | inc"), "do show running-config | include ");
  EXPECT_EQ(f.tab("do sh"), "do show ");
}

TEST(IosHelp, NothingBeforeLoginOrForAGoneDevice) {
  HelpFixture f;
  EXPECT_EQ(f.help(""), Lines{});
  EXPECT_EQ(f.tab("sh"), std::nullopt);
  f.type("");
  EXPECT_EQ(f.tab("sh"), "show ");
  f.world.remove_device(f.dev);
  EXPECT_EQ(f.help(""), Lines{});
  EXPECT_EQ(f.tab("sh"), std::nullopt);
}

TEST(IosComplete, ModesNoFormAndRemoteLogins) {
  HelpFixture f;
  f.type("");
  EXPECT_EQ(f.tab("sh"), "show ");
  EXPECT_EQ(f.tab("s"), std::nullopt);
  EXPECT_EQ(f.tab("terminal l"), "terminal length ");
  EXPECT_EQ(f.tab("show "), std::nullopt);
  EXPECT_EQ(f.tab("ping 10.0"), std::nullopt);
  EXPECT_EQ(f.tab("conf"), std::nullopt);  // privileged rows are not offered in user EXEC
  f.type("enable");
  EXPECT_EQ(f.tab("conf"), "configure ");
  f.type("configure terminal");
  // After "do" privileged EXEC text completes, the spacing kept as typed.
  EXPECT_EQ(f.tab("do sh"), "do show ");
  EXPECT_EQ(f.tab("DO  show ip ro"), "DO  show ip route ");
  EXPECT_EQ(f.tab("do"), std::nullopt);  // "do" is no row of the mode
  f.type("interface g0/0");
  EXPECT_EQ(f.tab("no   sh"), "no   shutdown ");
  EXPECT_EQ(f.tab("NO sh"), "NO shutdown ");
  EXPECT_EQ(f.tab("sh"), "shutdown ");
  EXPECT_EQ(f.tab("hostn"), std::nullopt);  // global rows are not candidates here

  f.s->pending = pending::Remote{};
  EXPECT_EQ(f.tab("sh"), std::nullopt);
}

}  // namespace
}  // namespace qmx::test
