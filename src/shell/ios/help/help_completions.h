// What may be typed next at a point of a command line, read from the same
// rows and matcher that run the commands: the "?" listing is built from these
// entries, and Tab completes the word being typed when exactly one keyword
// fits it.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "shell/ios/grammar/command_spec.h"
#include "shell/ios/help/help_source.h"
#include "shell/ios/grammar/matcher.h"
#include "shell/ios/grammar/pattern.h"
#include "sim/devices/ifname.h"

namespace qmx {

struct Device;

// One offered choice: a keyword as the pattern spells it, an argument's
// syntax ("A.B.C.D", "<0-512>"), an interface type, or "<cr>".
struct HelpEntry {
  std::string word;
  std::string description;

  bool operator==(const HelpEntry&) const = default;
};

inline constexpr std::string_view kCrWord = "<cr>";
inline constexpr std::string_view kInterfaceWord = "<interface>";

// How an argument slot is shown when nothing more specific is known. The
// interface slots have no description: the listing puts the interface types
// in their place. A keyword gives two empty texts.
struct ArgHelp {
  std::string syntax;
  std::optional<std::string_view> description;

  bool operator==(const ArgHelp&) const = default;
};
ArgHelp arg_help_text(const PatternToken& word);

// The word and description offered for an interface kind in place of
// "<interface>"; none for kinds that cannot be configured by type name.
std::optional<HelpEntry> if_kind_typed_entry(IfKind kind);

// The interface kinds a device's "?" offers in place of "<interface>", in
// kind order: its ports' kinds, a loopback, and on a switch VLAN and
// port-channel interfaces.
std::vector<IfKind> typed_interface_kinds(const Device& d);

// The interface kind whose number `line` still lacks, as
// interface_type_awaiting_number finds it, when the device has that kind:
// a type word the device offers is unfinished rather than wrong.
std::optional<IfKind> awaited_interface_kind(const Device& d, std::span<const CommandSpec* const> rows,
                                             std::string_view line);

// The listing order: "<cr>" last, otherwise the words compared byte by byte
// with A-Z folded to a-z (a prefix before the longer word).
bool help_entry_order(const HelpEntry& a, const HelpEntry& b);

// The entries that may follow `text` among the candidate rows, or why the
// complete words before the one being typed fit no row. A word being typed
// (the text ends in a non-space) narrows the keywords to those it begins;
// while an argument is being typed no syntax is offered.
std::variant<std::vector<HelpEntry>, MatchError> help_completions(std::span<const CommandSpec* const> rows,
                                                                  std::string_view text,
                                                                  const HelpSource& source);

// A word Tab may put into the line: no "<...>" syntax, no argument
// placeholder, at least one letter.
bool is_completion_word(std::string_view word);

// `text` with its last word completed and one space added, when exactly one
// completion word fits; none otherwise.
std::optional<std::string> complete_word(std::span<const CommandSpec* const> rows, std::string_view text);

}  // namespace qmx
