// The regular expressions of the output modifiers ("| include ^interface").
// A small dialect of its own: alternation "|", groups "( )", classes "[ ]"
// with ranges and "^" negation, "." any character, "*" "+" "?" repeats,
// "\" to quote, "^" and "$" anchors, and "_" for a word separator (a blank,
// comma, parenthesis or brace, or the start or end of the line). Matching
// walks sets of positions rather than backtracking, so no pattern can run
// away on a long output line: a line and a pattern cost at most their
// lengths multiplied, and never more than a fixed budget.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace qmx {

struct RegexAlternatives;
struct RegexProgram;

struct RegexRange {
  char32_t lo = 0;
  char32_t hi = 0;
  bool operator==(const RegexRange&) const = default;
};

enum class RegexAtomKind : uint8_t { Literal, Any, Class, Separator, LineStart, LineEnd, Group };

struct RegexAtom {
  RegexAtomKind kind = RegexAtomKind::Literal;
  char32_t ch = 0;                                 // Literal
  std::vector<RegexRange> ranges;                  // Class
  bool negated = false;                            // Class
  std::shared_ptr<const RegexAlternatives> group;  // Group; shared so a compiled pattern copies cheaply
};

inline constexpr uint32_t kRegexUnbounded = UINT32_MAX;

struct RegexItem {
  RegexAtom atom;
  uint32_t min = 1;
  uint32_t max = 1;  // kRegexUnbounded for "*" and "+"
};

using RegexSequence = std::vector<RegexItem>;

struct RegexAlternatives {
  std::vector<RegexSequence> alternatives;
};

class Regex {
 public:
  // The whole pattern must be consumed; the error names what was wrong.
  static Result<Regex> compile(std::string_view pattern);

  // Whether the pattern matches anywhere in `line`.
  bool matches(std::string_view line) const;

  const RegexAlternatives& root() const { return *root_; }

 private:
  Regex(std::shared_ptr<const RegexAlternatives> root, std::shared_ptr<const RegexProgram> program)
      : root_(std::move(root)), program_(std::move(program)) {}
  std::shared_ptr<const RegexAlternatives> root_;
  // Its states point into the tree, which the same pattern keeps alive.
  std::shared_ptr<const RegexProgram> program_;
};

inline bool regex_match(const Regex& regex, std::string_view line) { return regex.matches(line); }

}  // namespace qmx
