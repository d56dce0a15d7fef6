/*
 * Turns the text after a show command's bar into a modifier kind with a compiled pattern, then
 * applies it to the finished output. Parsing reports either an incomplete modifier or the byte
 * offset of the offending part, which the caller turns into a caret column. Filtering works on
 * whole lines and moves the kept ones, so the input vector is used up.
 */
#include "shell/ios/output_filter.h"

#include "base/text.h"
#include "base/utf8.h"
#include "shell/ios/grammar/tokenize.h"

namespace qmx {
namespace {

bool begins_with_blank(const std::string& line) {
  return !line.empty() && (line[0] == ' ' || line[0] == '\t');
}

std::vector<std::string> filter_sections(const Regex& re, std::vector<std::string> lines) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < lines.size()) {
    // A section is a line that is empty or flush left, with the indented
    // lines under it; indented lines at the very top form one of their own.
    std::size_t end = start + 1;
    while (end < lines.size() && begins_with_blank(lines[end])) ++end;
    bool hit = false;
    for (std::size_t i = start; i < end && !hit; ++i) hit = re.matches(lines[i]);
    if (hit) {
      for (std::size_t i = start; i < end; ++i) out.push_back(std::move(lines[i]));
    }
    start = end;
  }
  return out;
}

}  // namespace

std::string_view modifier_name(ModifierKind kind) {
  for (const ModifierInfo& m : kOutputModifiers) {
    if (m.kind == kind) return m.name;
  }
  return "include";
}

// The keyword is judged before the pattern: "foo" alone is invalid, while "include" alone is
// incomplete.
std::variant<OutputModifier, ModifierError> parse_output_modifier(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    const Decoded d = decode_or_replace(text.substr(start));
    if (!is_unicode_space(d.cp)) break;
    start += d.len;
  }
  if (start >= text.size()) return ModifierIncomplete{};

  std::size_t kw_end = start;
  // Stays at the end of the text when no blank follows the keyword, which leaves the pattern
  // empty.
  std::size_t rest = text.size();
  while (kw_end < text.size()) {
    const Decoded d = decode_or_replace(text.substr(kw_end));
    if (is_unicode_space(d.cp)) {
      rest = kw_end + d.len;
      break;
    }
    kw_end += d.len;
  }
  const std::string keyword = to_lower_ascii(text.substr(start, kw_end - start));
  const std::string_view pattern = rest < text.size() ? trim_unicode(text.substr(rest)) : std::string_view{};

  const ModifierInfo* found = nullptr;
  for (const ModifierInfo& m : kOutputModifiers) {
    if (!m.name.starts_with(keyword)) continue;
    // A second hit means the prefix is ambiguous. The present names all start with different
    // letters, so "i" already selects include.
    if (found != nullptr) return ModifierInvalid{start};
    found = &m;
  }
  if (found == nullptr) return ModifierInvalid{start};
  if (pattern.empty()) return ModifierIncomplete{};

  auto re = Regex::compile(pattern);
  // Points one byte past the keyword, where the pattern starts after a single blank: " include ["
  // has its keyword end at 8 and reports 9.
  if (!re) return ModifierInvalid{kw_end + 1};
  return OutputModifier{found->kind, std::move(*re)};
}

std::vector<std::string> apply_output_modifier(const OutputModifier& modifier,
                                               std::vector<std::string> lines) {
  const Regex& re = modifier.pattern;
  std::vector<std::string> out;
  switch (modifier.kind) {
    case ModifierKind::Begin: {
      // If no line matches, `first` reaches the end and the output is empty.
      std::size_t first = 0;
      while (first < lines.size() && !re.matches(lines[first])) ++first;
      for (std::size_t i = first; i < lines.size(); ++i) out.push_back(std::move(lines[i]));
      return out;
    }
    case ModifierKind::Include:
    case ModifierKind::Exclude: {
      // One test serves both kinds: a line stays when its match result equals this flag.
      const bool keep_matching = modifier.kind == ModifierKind::Include;
      for (std::string& line : lines) {
        if (re.matches(line) == keep_matching) out.push_back(std::move(line));
      }
      return out;
    }
    case ModifierKind::Count: {
      std::size_t n = 0;
      for (const std::string& line : lines) n += re.matches(line) ? 1 : 0;
      out.push_back("Number of lines which match regexp = " + std::to_string(n));
      return out;
    }
    case ModifierKind::Section:
      return filter_sections(re, std::move(lines));
  }
  return out;
}

}  // namespace qmx
