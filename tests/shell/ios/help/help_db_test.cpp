#include "shell/ios/help/help_db.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace qmx {
namespace {

std::string_view prefix_of(std::string_view key) {
  const auto colon = key.find(':');
  // "copy flash:" and "show:flash:" hold colons of their own: only a leading
  // lower-case word followed by a colon is a prefix.
  if (colon == std::string_view::npos || key.substr(0, colon).find(' ') != std::string_view::npos) return {};
  const auto head = key.substr(0, colon);
  static const std::set<std::string_view> kPrefixes = {"exec", "show",  "config", "if",   "line", "ospf",
                                                       "rip",  "eigrp", "vlan",   "dhcp", "acl",  "aaa"};
  return kPrefixes.contains(head) ? head : std::string_view{};
}

TEST(HelpTable, HoldsEachKeyOnceInLookupOrderWithWellFormedRows) {
  const auto table = help_table();
  ASSERT_EQ(table.size(), 637u);

  std::set<std::string_view> keys;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const auto& e = table[i];
    SCOPED_TRACE(std::string(e.key));
    EXPECT_TRUE(keys.insert(e.key).second) << "repeated key";
    if (i > 0) {
      EXPECT_TRUE(help_key_before(table[i - 1].key, e.key)) << "out of lookup order";
    }

    // Keys are built lower-cased with single spaces: anything else is unreachable.
    ASSERT_FALSE(e.key.empty());
    EXPECT_NE(e.key.front(), ' ');
    EXPECT_NE(e.key.back(), ' ');
    EXPECT_EQ(e.key.find("  "), std::string_view::npos);
    for (char c : e.key) EXPECT_FALSE(c >= 'A' && c <= 'Z');

    EXPECT_LE(e.text.size(), 73u);
    EXPECT_EQ(e.text.find_first_of("\r\n"), std::string_view::npos);
    if (e.text.empty()) {
      EXPECT_TRUE(e.key == "*" || e.key == "exec:show *");
    }
  }
}

TEST(HelpTable, PrefixesAreThoseTheKeyBuilderForms) {
  std::map<std::string_view, int> counts;
  for (const auto& e : help_table()) ++counts[prefix_of(e.key)];
  const std::map<std::string_view, int> expected = {
      {"", 306},  {"exec", 21},  {"show", 63}, {"config", 31}, {"if", 115}, {"line", 20}, {"ospf", 16},
      {"rip", 7}, {"eigrp", 14}, {"vlan", 4},  {"dhcp", 26},   {"acl", 6},  {"aaa", 8},
  };
  EXPECT_EQ(counts, expected);

  // A colon inside the first word marks a prefix, and it must be one the key
  // builder forms, or no mode could ever reach the key.
  for (const auto& e : help_table()) {
    if (e.key.find(':') < e.key.find(' ')) {
      EXPECT_FALSE(prefix_of(e.key).empty()) << e.key;
    }
  }
}

TEST(HelpTable, ModePrefixes) {
  const std::vector<std::pair<HelpMode, std::string_view>> cases = {
      {HelpMode::Exec, "exec"},   {HelpMode::Config, "config"}, {HelpMode::Interface, "if"},
      {HelpMode::Line, "line"},   {HelpMode::Ospf, "ospf"},     {HelpMode::Rip, "rip"},
      {HelpMode::Eigrp, "eigrp"}, {HelpMode::Vlan, "vlan"},     {HelpMode::Dhcp, "dhcp"},
      {HelpMode::Acl, "acl"},     {HelpMode::Other, "other"},   {HelpMode::Aaa, "aaa"},
  };
  for (const auto& [mode, prefix] : cases) EXPECT_EQ(help_mode_prefix(mode), prefix);

  // "other" modes have no keys of their own and fall through to shared ones.
  for (const auto& e : help_table()) EXPECT_FALSE(e.key.starts_with("other:")) << e.key;
}

TEST(HelpTextForKey, MatchesWholeKeysExactly) {
  for (const auto& e : help_table()) EXPECT_EQ(help_text_for_key(e.key), std::optional(e.text)) << e.key;

  EXPECT_EQ(help_text_for_key("exit"), std::optional<std::string_view>("Exit from the current mode"));
  EXPECT_EQ(help_text_for_key("show:flash:"),
            std::optional<std::string_view>("display information about flash: file system"));

  // An empty description is present, which is not the same as a missing key.
  EXPECT_EQ(help_text_for_key("*"), std::optional<std::string_view>(""));
  EXPECT_EQ(help_text_for_key("exec:show *"), std::optional<std::string_view>(""));

  for (std::string_view missing : {"", "EXIT", "Exit", "exi", "exit ", " exit", "ip route * * * * *",
                                   "other:exit", "show:*", "ip  route"})
    EXPECT_EQ(help_text_for_key(missing), std::nullopt) << '"' << missing << '"';
}

struct TokenCase {
  std::string_view prefix;
  std::vector<std::string> words;
  HelpCandidate candidate;
  std::optional<std::string_view> expected;
};

HelpCandidate kw(std::string_view text) { return HelpKeyword{text}; }
const HelpCandidate kArg = HelpArgument{};

TEST(HelpKeyForTokens, FollowsTheLookupOrder) {
  using S = std::optional<std::string_view>;
  const std::vector<TokenCase> cases = {
      // The mode's own key wins; the same words elsewhere fall through to nothing.
      {"if", {"ip", "ospf", "*"}, kw("area"), S("Set the OSPF area ID")},
      {"config", {"ip", "ospf", "*"}, kw("area"), S("")},
      {"if", {"ip", "nat"}, kw("inside"), S("Inside interface for address translation")},
      {"config", {"ip", "nat"}, kw("inside"), S("Inside address translation")},

      // After `show`, at any depth and in any mode, unless a longer key matches first.
      {"exec", {"show"}, kw("route"), S("IP routing table")},
      {"exec", {"show", "ip"}, kw("route"), S("IP routing table")},
      {"if", {"show", "ip"}, kw("route"), S("IP routing table")},
      {"exec", {"show", "standby"}, kw("brief"), S("Brief summary")},
      {"exec", {"show", "ip", "ospf", "interface"}, kw("brief"), S("Brief summary")},
      {"exec", {"show", "ip"}, kw("protocols"), S("IP routing protocol process parameters and statistics")},
      {"exec", {"show", "ip", "route"}, kArg, S("Network to display information about or hostname")},
      {"exec", {"show"}, kArg, S("")},
      {"config", {"show"}, kArg, std::nullopt},
      // Only the whole word "show" starts the rule.
      {"exec", {"sho"}, kw("route"), S("")},
      {"exec", {"shows"}, kw("route"), S("")},

      // Typed case never matters.
      {"exec", {"SHOW", "Ip", "ROUTE"}, kArg, S("Network to display information about or hostname")},
      {"exec", {"Show"}, kw("ROUTE"), S("IP routing table")},
      {"if", {"IP", "OSPF", "*"}, kw("Area"), S("Set the OSPF area ID")},

      // First words: each mode's own exit before the shared one.
      {"exec", {}, kw("exit"), S("Exit from the EXEC")},
      {"exec", {}, kw("logout"), S("Exit from the EXEC")},
      {"config", {}, kw("exit"), S("Exit from configure mode")},
      {"if", {}, kw("exit"), S("Exit from interface configuration mode")},
      {"vlan", {}, kw("exit"), S("Apply changes, bump revision number, and exit mode")},
      {"other", {}, kw("exit"), S("Exit from the current mode")},
      {"other", {}, kw("no"), S("Negate a command or set its defaults")},
      {"exec", {}, kw("terminal"), S("Set terminal line parameters")},
      {"exec", {"terminal"}, kw("length"), S("Set number of lines on a screen")},
      {"exec", {"terminal", "length"}, kArg, S("Number of lines on screen (0 for no pausing)")},

      // A keyword anywhere falls back to its word alone; an argument never does.
      {"config", {"interface", "*"}, kw("exit"), S("Exit from the current mode")},
      {"config", {"interface"}, kw("nonsense"), S("")},
      {"config", {"interface"}, kArg, std::nullopt},

      // An argument as the first word.
      {"other", {}, kArg, S("")},
      {"acl", {}, kArg, S("Sequence Number")},

      // Keys are matched whole and never shortened.
      {"config", {"ip", "route", "*", "*", "*"}, kArg, S("Distance metric for this route")},
      {"config", {"ip", "route", "*", "*", "*", "*"}, kArg, std::nullopt},
      {"dhcp", {"lease", "*", "*"}, kArg, S("Minutes")},
      {"dhcp", {"lease", "*", "*", "*"}, kArg, std::nullopt},
  };
  for (const auto& c : cases) {
    std::string shown(c.prefix);
    for (const auto& w : c.words) shown.append(" ").append(w);
    if (const auto* k = std::get_if<HelpKeyword>(&c.candidate)) {
      shown.append(" ").append(k->text);
    } else {
      shown.append(" <arg>");
    }
    EXPECT_EQ(help_key_for_tokens(c.prefix, c.words, c.candidate), c.expected) << shown;
  }
}

}  // namespace
}  // namespace qmx
