// The help database of the IOS-style command line: the one-line description
// printed beside each word of a `?` listing, and the key builder that decides
// which description belongs to a word in its place.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qmx {

// One row of the help table. A key is an optional mode prefix and a colon,
// then lower-case words separated by one space, "*" standing for an argument.
struct HelpRow {
  std::string_view key;
  std::string_view text;

  friend constexpr bool operator==(const HelpRow&, const HelpRow&) = default;
};

// The order the table is searched in: shorter keys first, then byte order
// within one length, so a lookup compares lengths before it compares bytes.
constexpr bool help_key_before(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

// Every row of the table, in `help_key_before` order.
std::span<const HelpRow> help_table();

// The description stored for exactly this key (whole key, case-sensitive).
// An empty description is a present, empty text; none means no such key.
// Allocates nothing.
std::optional<std::string_view> help_text_for_key(std::string_view key);

// The word whose description is wanted: a keyword with its text, or an
// argument slot (whose typed text never matters).
struct HelpKeyword {
  std::string_view text;

  friend bool operator==(const HelpKeyword&, const HelpKeyword&) = default;
};
struct HelpArgument {
  friend bool operator==(const HelpArgument&, const HelpArgument&) = default;
};
using HelpCandidate = std::variant<HelpKeyword, HelpArgument>;

// The description for the candidate after the pattern words `words` (keywords
// as the pattern spells them, "*" for each argument) in the mode whose help
// prefix is `prefix` (without its colon). A keyword always gets a text
// (possibly empty); an argument gets none when no key matched, so the caller
// can fall back to the argument kind's own description.
std::optional<std::string_view> help_key_for_tokens(std::string_view prefix,
                                                    const std::vector<std::string>& words,
                                                    const HelpCandidate& candidate);

// The CLI modes as the help database groups them; the session maps its own
// modes onto these.
enum class HelpMode { Exec, Config, Interface, Line, Ospf, Rip, Eigrp, Vlan, Dhcp, Acl, Other, Aaa };

// The help-key prefix of a mode, without its colon ("exec", "config", "if"...).
std::string_view help_mode_prefix(HelpMode mode);

}  // namespace qmx
