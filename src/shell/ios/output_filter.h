// The output modifiers a show command may carry after a bar: "| begin",
// "| include", "| exclude", "| section" and "| count", each with a pattern in
// the console's own regular-expression dialect.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "shell/ios/grammar/regex.h"

namespace qmx {

enum class ModifierKind : uint8_t { Begin, Count, Exclude, Include, Section };

struct ModifierInfo {
  ModifierKind kind;
  std::string_view name;
  std::string_view help;
};

// In the order the "?" help lists them.
inline constexpr std::array<ModifierInfo, 5> kOutputModifiers = {{
    {ModifierKind::Begin, "begin", "Begin with the line that matches"},
    {ModifierKind::Count, "count", "Count number of lines which match regexp"},
    {ModifierKind::Exclude, "exclude", "Exclude lines that match"},
    {ModifierKind::Include, "include", "Include lines that match"},
    {ModifierKind::Section, "section", "Filter a section of output"},
}};

inline constexpr std::string_view kModifierPatternHelp = "LINE  Regular Expression";

std::string_view modifier_name(ModifierKind kind);

struct OutputModifier {
  ModifierKind kind = ModifierKind::Include;
  Regex pattern;
};

// Why the text after the bar is no modifier.
struct ModifierIncomplete {
  bool operator==(const ModifierIncomplete&) const = default;
};
struct ModifierInvalid {
  std::size_t offset = 0;  // byte offset into the text after the bar
  bool operator==(const ModifierInvalid&) const = default;
};
using ModifierError = std::variant<ModifierIncomplete, ModifierInvalid>;

// `text` is everything after the "|". The keyword may be abbreviated to a
// unique prefix in any letter case; the pattern is the rest, trimmed.
std::variant<OutputModifier, ModifierError> parse_output_modifier(std::string_view text);

std::vector<std::string> apply_output_modifier(const OutputModifier& modifier,
                                               std::vector<std::string> lines);

}  // namespace qmx
