// Deciding which command row a typed line means. Keywords may be shortened to
// any prefix and typed in any letter case; at one position a keyword beats
// an argument slot, an exact keyword beats an abbreviation, and two
// different keywords sharing the typed prefix are ambiguous. Argument slots
// validate their words by kind. The same step-by-step race, stopped before
// the word being typed, gives "?" help and Tab completion their candidates.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "shell/ios/grammar/arg.h"
#include "shell/ios/grammar/command_spec.h"
#include "shell/ios/grammar/pattern.h"
#include "shell/ios/grammar/tokenize.h"

namespace qmx {

enum class MatchErrorKind : uint8_t { Invalid, Incomplete, Ambiguous };

struct MatchError {
  MatchErrorKind kind = MatchErrorKind::Invalid;
  // For Invalid: the byte offset in the matched text of the word the caret
  // goes under.
  std::size_t offset = 0;

  static MatchError invalid(std::size_t offset) { return {MatchErrorKind::Invalid, offset}; }
  static MatchError incomplete() { return {MatchErrorKind::Incomplete, 0}; }
  static MatchError ambiguous() { return {MatchErrorKind::Ambiguous, 0}; }

  bool operator==(const MatchError&) const = default;
};

// One row still in the race.
struct MatchCandidate {
  std::size_t row = 0;    // index in the candidate list
  std::vector<Arg> args;  // one per pattern word consumed
  std::size_t next = 0;   // index of the next line word to match
  // Byte offset in the line of the first word each argument took.
  std::vector<std::size_t> offsets;

  bool operator==(const MatchCandidate&) const = default;
};

using CandidateList = std::vector<MatchCandidate>;

// The candidates (in list order) that consumed all of `words`, complete or
// still expecting pattern words; or Invalid / Ambiguous. `patterns[i]` is
// the parsed pattern of candidate row i; `line` is the text `words` point into.
std::variant<CandidateList, MatchError> match_command_line(
    std::span<const std::vector<PatternToken>> patterns, std::span<const LineToken> words,
    std::string_view line);

// Whether the candidate has consumed a whole pattern.
inline bool is_complete(const MatchCandidate& c, std::span<const std::vector<PatternToken>> patterns) {
  return c.args.size() == patterns[c.row].size();
}

struct CommandMatch {
  std::size_t row = 0;  // position of the matched row in the candidate list
  std::vector<Arg> args;
  std::vector<std::size_t> offsets;  // of each argument's first word in the line

  bool operator==(const CommandMatch&) const = default;
};

using MatchResult = std::variant<CommandMatch, MatchError>;

// The dispatcher's entry: the first complete candidate of the given rows for
// `line`, or why none fits. A line without words is Incomplete.
MatchResult match_in_tables(std::span<const CommandSpec* const> candidates, std::string_view line);
// The same over bare pattern texts (for callers that hold no rows).
MatchResult match_patterns(std::span<const std::string_view> patterns, std::string_view line);

// The interface kind whose number the line still lacks: its last word is an
// interface type word alone ("vlan", "fa") standing where some candidate row
// takes an interface. Such a line is incomplete rather than wrong, and "?"
// after it lists the number.
std::optional<IfKind> interface_type_awaiting_number(std::span<const CommandSpec* const> candidates,
                                                     std::string_view line);

}  // namespace qmx
